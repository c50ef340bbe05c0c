#!/usr/bin/env python3
"""The page's server (tools/serve_web.py) on a small site of its own: what it serves, with which
type and coding, what it refuses, a taken port, and the export.

    python3 tests/web/serve_web_test.py [-v]

Needs only Python's standard library; the requests go over raw sockets, so each path reaches the
server exactly as written (no client tidies a `/../` away).
"""
import gzip
import os
import re
import select
import shutil
import socket
import subprocess
import struct
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SERVER = os.path.join(ROOT, "tools", "serve_web.py")

# The site: each served file with its compressed copies (the server trusts the build for their
# contents; here they are marked so the test sees which one came).
SITE_FILES = {
    "index.html": b"<!doctype html><title>VEXAR</title>",
    "vexar.js": b"var Module = {};",
    "vexar.wasm": b"\0asm\1\0\0\0",
    "sw.js": b"self.addEventListener('fetch', () => {});",
    "manifest.webmanifest": b'{"name": "VEXAR"}',
    "icon-16.png": b"\x89PNG\r\n\x1a\n",
}
COMPRESSED = ["index.html", "vexar.js", "vexar.wasm", "sw.js", "manifest.webmanifest"]


def brotli_copy(body):
    return b"BR:" + body


def make_site(root):
    site = os.path.join(root, "site")
    os.mkdir(site)
    for name, body in SITE_FILES.items():
        with open(os.path.join(site, name), "wb") as stream:
            stream.write(body)
    for name in COMPRESSED:
        with open(os.path.join(site, name + ".gz"), "wb") as stream:
            stream.write(gzip.compress(SITE_FILES[name], mtime=0))
        with open(os.path.join(site, name + ".br"), "wb") as stream:
            stream.write(brotli_copy(SITE_FILES[name]))
    # What must never be served: the build tree's files beside and above the site, a hidden
    # file, a folder, a symbolic link to a file outside.
    with open(os.path.join(root, "CMakeCache.txt"), "w") as stream:
        stream.write("CMAKE_HOME_DIRECTORY=/secret\n")
    with open(os.path.join(root, "outside.html"), "w") as stream:
        stream.write("outside")
    with open(os.path.join(site, "CMakeCache.txt"), "w") as stream:
        stream.write("CMAKE_HOME_DIRECTORY=/secret\n")
    with open(os.path.join(site, ".hidden.js"), "w") as stream:
        stream.write("hidden")
    os.mkdir(os.path.join(site, "CMakeFiles"))
    with open(os.path.join(site, "CMakeFiles", "inner.js"), "w") as stream:
        stream.write("inner")
    os.symlink(os.path.join(root, "outside.html"), os.path.join(site, "linked.html"))
    os.symlink(os.path.join(root, "outside.html"), os.path.join(site, "vexar.js.br.html"))
    return site


def start_server(site, *extra, quiet=True):
    process = subprocess.Popen(
        [sys.executable, SERVER, site, "--port", "0", *(["--quiet"] if quiet else []), *extra],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not match:
        process.kill()
        raise AssertionError("the server did not start: %r %r" % (line, process.stderr.read()))
    return process, int(match.group(1))


class Response:
    def __init__(self, raw):
        head, _, self.body = raw.partition(b"\r\n\r\n")
        lines = head.decode("iso-8859-1").split("\r\n")
        self.status = int(lines[0].split()[1])
        self.headers = {}
        for line in lines[1:]:
            key, _, value = line.partition(":")
            self.headers[key.strip().lower()] = value.strip()


def request(port, target, method="GET", headers=()):
    """Sends one request exactly as written and reads the whole answer."""
    lines = ["%s %s HTTP/1.1" % (method, target), "Host: 127.0.0.1", "Connection: close"]
    lines += ["%s: %s" % header for header in headers]
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        chunks = []
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            chunks.append(chunk)
    return Response(b"".join(chunks))


class ServingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.site = make_site(cls.folder.name)
        cls.server, cls.port = start_server(cls.site)

    @classmethod
    def tearDownClass(cls):
        cls.server.kill()
        cls.server.wait()
        cls.server.stdout.close()
        cls.server.stderr.close()
        cls.folder.cleanup()

    def test_the_game_files_with_their_types(self):
        cases = [
            ("/", "index.html", "text/html; charset=utf-8"),
            ("/index.html", "index.html", "text/html; charset=utf-8"),
            ("/?mute", "index.html", "text/html; charset=utf-8"),
            ("/index.html#start", "index.html", "text/html; charset=utf-8"),
            ("/vexar.js", "vexar.js", "text/javascript; charset=utf-8"),
            ("/%76exar.js", "vexar.js", "text/javascript; charset=utf-8"),
            ("/vexar.wasm", "vexar.wasm", "application/wasm"),
            ("/sw.js", "sw.js", "text/javascript; charset=utf-8"),
            ("/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json"),
            ("/icon-16.png", "icon-16.png", "image/png"),
            ("http://127.0.0.1/vexar.wasm", "vexar.wasm", "application/wasm"),
        ]
        for target, name, content_type in cases:
            with self.subTest(target=target):
                answer = request(self.port, target)
                self.assertEqual(answer.status, 200)
                self.assertEqual(answer.body, SITE_FILES[name])
                self.assertEqual(answer.headers["content-type"], content_type)
                self.assertEqual(answer.headers["x-content-type-options"], "nosniff")
                self.assertNotIn("content-encoding", answer.headers)

    def test_nothing_else(self):
        targets = [
            "/CMakeCache.txt", "/../CMakeCache.txt", "/../outside.html", "/%2e%2e/outside.html",
            "/%2E%2E/CMakeCache.txt", "/%2e%2e%2foutside.html", "/..%2Foutside.html",
            "/..%5coutside.html", "/..\\outside.html", "//outside.html", "/" + "%2F" + "etc/passwd",
            "/etc/passwd", "/" + os.path.join(self.folder.name, "outside.html"),
            "http://127.0.0.1/../outside.html", "/linked.html", "/vexar.js.br.html",
            "/.hidden.js", "/CMakeFiles/", "/CMakeFiles/inner.js", "/CMakeFiles", "/site/",
            "/vexar.js.br", "/vexar.wasm.gz", "/index.html/", "/index.html/.", "/./index.html",
            "/vexar.js%00", "/%ff", "/%", "*", "index.html",
        ]
        for target in targets:
            with self.subTest(target=target):
                answer = request(self.port, target)
                self.assertIn(answer.status, (400, 404))
                self.assertNotIn(b"secret", answer.body)
                self.assertNotIn(b"outside", answer.body)
                self.assertNotIn(b"<a href", answer.body)  # no folder listing

    def test_precompressed_copies_when_accepted(self):
        cases = [
            ("br", "br"),
            ("gzip", "gzip"),
            ("gzip, deflate, br", "br"),
            ("gzip;q=1.0, br;q=0.5", "br"),  # both accepted: the smaller one
            ("br;q=0, gzip", "gzip"),
            ("BR", "br"),
            ("*", "br"),
            ("*, br;q=0", "gzip"),
            ("identity", None),
            ("deflate", None),
            ("", None),
        ]
        for accept, coding in cases:
            with self.subTest(accept=accept):
                answer = request(self.port, "/vexar.wasm", headers=[("Accept-Encoding", accept)])
                self.assertEqual(answer.status, 200)
                self.assertEqual(answer.headers["content-type"], "application/wasm")
                self.assertEqual(answer.headers.get("content-encoding"), coding)
                self.assertEqual(answer.headers["vary"], "Accept-Encoding")
                body = answer.body
                if coding == "gzip":
                    body = gzip.decompress(body)
                elif coding == "br":
                    self.assertTrue(body.startswith(b"BR:"))
                    body = body[3:]
                self.assertEqual(body, SITE_FILES["vexar.wasm"])
                self.assertEqual(int(answer.headers["content-length"]), len(answer.body))
        # A file without compressed copies goes as it is.
        answer = request(self.port, "/icon-16.png", headers=[("Accept-Encoding", "br, gzip")])
        self.assertNotIn("content-encoding", answer.headers)
        self.assertEqual(answer.body, SITE_FILES["icon-16.png"])

    def test_head_revalidation_and_other_methods(self):
        head = request(self.port, "/vexar.js", method="HEAD",
                       headers=[("Accept-Encoding", "gzip")])
        self.assertEqual(head.status, 200)
        self.assertEqual(head.body, b"")
        self.assertEqual(head.headers["content-encoding"], "gzip")
        etag = head.headers["etag"]
        again = request(self.port, "/vexar.js", headers=[("Accept-Encoding", "gzip"),
                                                         ("If-None-Match", etag)])
        self.assertEqual(again.status, 304)
        self.assertEqual(again.body, b"")
        # The tag belongs to the coding: a client that takes another gets the body.
        other = request(self.port, "/vexar.js", headers=[("If-None-Match", etag)])
        self.assertEqual(other.status, 200)
        self.assertEqual(other.body, SITE_FILES["vexar.js"])
        for method in ["POST", "PUT", "DELETE", "OPTIONS"]:
            with self.subTest(method=method):
                answer = request(self.port, "/index.html", method=method)
                self.assertEqual(answer.status, 405)
                self.assertEqual(answer.headers["allow"], "GET, HEAD")

    def test_the_page_has_a_content_security_policy(self):
        policy = request(self.port, "/").headers["content-security-policy"]
        self.assertIn("default-src 'self'", policy)
        self.assertIn("'wasm-unsafe-eval'", policy)
        # The page carries the same policy as a <meta>, for a host that sends none (an export):
        # all of it but frame-ancestors, which only a header can carry.
        with open(os.path.join(ROOT, "backends", "web", "page", "index.html")) as page:
            meta = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"',
                             page.read())
        self.assertIsNotNone(meta)
        self.assertEqual(meta.group(1) + "; frame-ancestors 'none'", policy)


def stop(process):
    process.kill()
    process.wait()
    process.stdout.close()
    process.stderr.close()


def closed_by_server(connection, deadline):
    """Whether the server closes `connection` before `deadline` (time.monotonic), reading
    whatever comes before."""
    connection.setblocking(False)
    readable = select.poll()  # not select(): the descriptors here pass 1024
    readable.register(connection, select.POLLIN)
    while time.monotonic() < deadline:
        if readable.poll(max(0, int((deadline - time.monotonic()) * 1000))):
            try:
                if connection.recv(4096) == b"":
                    return True
            except BlockingIOError:
                continue
            except ConnectionResetError:
                return True
    return False


class ConnectionsTest(unittest.TestCase):
    """Connections that send nothing: closed after the idle time, and never in the way of a
    client that asks for something."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.site = make_site(self.folder.name)
        self.idle = []

    def tearDown(self):
        for connection in self.idle:
            connection.close()
        self.folder.cleanup()

    def open_idle(self, port, count):
        """`count` connections opened all at once, without waiting for each to be taken; every
        third has sent half a request line."""
        for n in range(count):
            connection = socket.socket()
            connection.setblocking(False)
            connection.connect_ex(("127.0.0.1", port))
            self.idle.append(connection)
        for n, connection in enumerate(self.idle):
            if n % 3 == 0:
                writable = select.poll()
                writable.register(connection, select.POLLOUT)
                writable.poll(10000)
                try:
                    connection.send(b"GET / HT")
                except OSError:
                    pass

    def test_a_client_is_served_while_many_connections_stand_idle(self):
        server, port = start_server(self.site, "--idle-seconds", "60")
        try:
            self.open_idle(port, 1000)
            # Served while all of them are open (they would be closed only after a minute).
            response = request(port, "/")
            self.assertEqual(response.status, 200)
            self.assertEqual(response.body, SITE_FILES["index.html"])
        finally:
            stop(server)

    def test_idle_connections_are_closed_after_the_idle_time(self):
        server, port = start_server(self.site, "--idle-seconds", "1")
        try:
            self.open_idle(port, 200)
            deadline = time.monotonic() + 20
            still_open = [n for n, connection in enumerate(self.idle)
                          if not closed_by_server(connection, deadline)]
            self.assertEqual(still_open, [])
            # A kept-alive connection that goes quiet after its answer is closed too.
            with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
                connection.sendall(b"GET /sw.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                self.assertTrue(closed_by_server_after_answer(connection, time.monotonic() + 20))
        finally:
            stop(server)

    def test_the_request_log_escapes_control_characters(self):
        server, port = start_server(self.site, quiet=False)
        try:
            request(port, "/\x1b[2J\x1b[31mred\x07")
            with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
                connection.sendall(b"GET\x1b[2J / HTTP/1.1\r\n\r\n")
                connection.recv(4096)
            logged = b""
            deadline = time.monotonic() + 10
            while logged.count(b"\n") < 2 and time.monotonic() < deadline:
                ready, _, _ = select.select([server.stderr], [], [], 1)
                if ready:
                    logged += os.read(server.stderr.fileno(), 4096)
            lines = logged.decode().splitlines()
        finally:
            stop(server)
        self.assertEqual(len(lines), 2, lines)
        self.assertIn('"GET /\\x1b[2J\\x1b[31mred\\x07" 404', lines[0])
        self.assertIn("GET\\x1b[2J", lines[1])
        for line in lines:
            self.assertNotIn("\x1b", line)
            self.assertNotIn("\x07", line)

    def test_a_dropped_connection_is_no_traceback(self):
        # A browser that goes away mid-request (a reload, a closed tab) resets its connection:
        # the log says nothing of it, and the next request is logged as ever.
        server, port = start_server(self.site, quiet=False)
        try:
            for _ in range(3):
                connection = socket.create_connection(("127.0.0.1", port), timeout=10)
                connection.sendall(b"GET / HT")
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                      struct.pack("ii", 1, 0))
                connection.close()  # a reset, not a close
            request(port, "/sw.js")
            logged = b""
            # Until the request's line, and a second more for anything a late thread says.
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                ready, _, _ = select.select([server.stderr], [], [], 0.2)
                if ready:
                    logged += os.read(server.stderr.fileno(), 4096)
                if b"/sw.js" in logged:
                    deadline = min(deadline, time.monotonic() + 1)
        finally:
            stop(server)
        self.assertIn(b'"GET /sw.js" 200', logged)
        self.assertNotIn(b"Traceback", logged)
        self.assertNotIn(b"Error", logged)


def closed_by_server_after_answer(connection, deadline):
    """Reads the answer on a kept-alive connection, then whether the server closes it."""
    connection.settimeout(max(0.1, deadline - time.monotonic()))
    received = b""
    while b"\r\n\r\n" not in received:
        chunk = connection.recv(4096)
        if not chunk:
            return False  # closed before it answered
        received += chunk
    return received.startswith(b"HTTP/1.1 200") and closed_by_server(connection, deadline)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.site = make_site(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def run_server(self, *arguments):
        return subprocess.run([sys.executable, SERVER, *arguments], capture_output=True,
                              text=True, timeout=30)

    def test_a_taken_port_is_one_line(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            # The next port taken too: the line suggests only a port it found free.
            with socket.socket() as next_taken:
                try:
                    next_taken.bind(("127.0.0.1", port + 1))
                    next_taken.listen()
                except OSError:
                    pass  # someone else has it: taken all the same
                result = self.run_server(self.site, "--port", str(port))
        self.assertEqual(result.returncode, 1)
        match = re.fullmatch(r"web: port %d is in use; try \./web --port (\d+)\n" % port,
                             result.stderr)
        self.assertIsNotNone(match, result.stderr)
        self.assertGreater(int(match.group(1)), port + 1)
        self.assertEqual(result.stdout, "")

    @unittest.skipUnless(shutil.which("emcc"), "./web needs Emscripten")
    def test_web_says_a_taken_port_before_it_builds(self):
        build = os.path.join(self.folder.name, "never-built")
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            result = subprocess.run([os.path.join(ROOT, "web"), "--port", str(port)],
                                    capture_output=True, text=True, timeout=60,
                                    env={**os.environ, "VEXAR_WEB_BUILD_DIR": build})
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"^web: port %d is in use; try \./web --port \d+\n$" % port)
        self.assertFalse(os.path.exists(build))

    def test_a_missing_site_is_one_line(self):
        result = self.run_server(os.path.join(self.folder.name, "nowhere"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(result.stderr.splitlines()), 1)
        self.assertIn("nowhere", result.stderr)

    def test_another_host(self):
        process, port = start_server(self.site, "--host", "127.0.0.1")
        try:
            self.assertEqual(request(port, "/").status, 200)
        finally:
            process.kill()
            process.wait()
            process.stdout.close()
            process.stderr.close()

    def test_export_writes_exactly_the_site(self):
        target = os.path.join(self.folder.name, "export")
        result = self.run_server(self.site, "--export", target)
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = set(SITE_FILES) | {name + suffix for name in COMPRESSED
                                      for suffix in (".br", ".gz")}
        self.assertEqual(set(os.listdir(target)), expected)
        for name, body in SITE_FILES.items():
            with open(os.path.join(target, name), "rb") as stream:
                self.assertEqual(stream.read(), body)
        with open(os.path.join(target, "vexar.js.gz"), "rb") as stream:
            self.assertEqual(gzip.decompress(stream.read()), SITE_FILES["vexar.js"])
        # Again into the same folder: the same files, written anew.
        self.assertEqual(self.run_server(self.site, "--export", target).returncode, 0)
        # A folder with anything else in it is left alone.
        with open(os.path.join(target, "notes.txt"), "w") as stream:
            stream.write("mine")
        refused = self.run_server(self.site, "--export", target)
        self.assertEqual(refused.returncode, 1)
        self.assertIn("notes.txt", refused.stderr)
        with open(os.path.join(target, "notes.txt")) as stream:
            self.assertEqual(stream.read(), "mine")


if __name__ == "__main__":
    unittest.main()
