#!/usr/bin/env python3
"""The page's server (tools/serve_web.py) under idle connections: N connections opened at once
that send nothing, then a client's request timed while they stand, the server's memory with them
open, and how long until the server has closed them all and what its memory is then.

    python3 bench/serve_idle.py [CONNECTIONS] [IDLE_SECONDS]      (defaults 2000, 5)
"""
import os
import re
import select
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def main(argv):
    count = int(argv[0]) if argv else 2000
    idle = argv[1] if len(argv) > 1 else "5"
    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        os.mkdir(site)
        with open(os.path.join(site, "index.html"), "wb") as page:
            page.write(b"<!doctype html><title>VEXAR</title>" + b" " * 20000)
        server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "serve_web.py"),
                                   site, "--port", "0", "--quiet", "--idle-seconds", idle],
                                  stdout=subprocess.PIPE, text=True)
        port = int(re.search(r":(\d+)/", server.stdout.readline()).group(1))
        print("server at start: %.1f MiB, %d threads" % (rss_mib(server.pid), threads(server.pid)),
              flush=True)
        connections = []
        start = time.monotonic()
        for _ in range(count):
            connection = socket.socket()
            connection.setblocking(False)
            connection.connect_ex(("127.0.0.1", port))
            connections.append(connection)
        writable = select.poll()
        for connection in connections:
            writable.register(connection, select.POLLOUT)
        waiting = len(connections)
        while waiting > 0:
            waiting -= len(writable.poll(10000)) or waiting
        for connection in connections:
            writable.unregister(connection)
        print("%d idle connections open in %.2f s" % (count, time.monotonic() - start))
        asked = time.monotonic()
        with socket.create_connection(("127.0.0.1", port), timeout=30) as client:
            client.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            while client.recv(65536):
                pass
        print("a client served meanwhile in %.1f ms" % ((time.monotonic() - asked) * 1000))
        time.sleep(0.5)
        print("server with them open: %.1f MiB, %d threads"
              % (rss_mib(server.pid), threads(server.pid)))
        readable = select.poll()
        by_fd = {connection.fileno(): connection for connection in connections}
        for connection in connections:
            readable.register(connection, select.POLLIN)
        open_ones = set(by_fd)
        while open_ones and time.monotonic() - start < 120:
            for fd, _ in readable.poll(1000):
                try:
                    data = by_fd[fd].recv(4096)
                except OSError:
                    data = b""
                if not data:
                    readable.unregister(fd)
                    open_ones.discard(fd)
        print("all closed by the server %.1f s after they opened (%d still open)"
              % (time.monotonic() - start, len(open_ones)))
        time.sleep(0.5)
        print("server after: %.1f MiB, %d threads" % (rss_mib(server.pid), threads(server.pid)))
        for connection in connections:
            connection.close()
        server.kill()
        server.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
