#!/usr/bin/env python3
"""Serves the browser build of VEXAR, and nothing else.

    tools/serve_web.py SITE_DIR [--host HOST] [--port N]    serve until Ctrl+C
    tools/serve_web.py SITE_DIR --export DIR                 copy the files to serve into DIR
    tools/serve_web.py --check-port [--host HOST] [--port N] say whether the port is free

SITE_DIR is the folder the web build makes for serving (build/web/site): the page, its script
and the game's wasm, the service worker, the manifest and the icons, each with a brotli (.br)
and a gzip (.gz) copy beside it. The server reads that folder once, at start, and answers from
memory: a request names one of those files exactly or gets 404, so no path, encoded or not,
can reach another file, a folder listing or the build tree. Only regular files count (no
symbolic links, no hidden files, no sub-folders) and only of the kinds a page needs.

When the browser accepts brotli or gzip, the precompressed copy goes out with Content-Encoding.
Everything is revalidated on each visit (ETag), which is cheap on loopback and lets a new build
replace the old one at once; the service worker keeps the page working offline.

A connection that sends nothing for IDLE_SECONDS is closed (a browser sends its next request long
before), and until it has sent something it holds no thread (see Server); the listening queue is
the system's longest, so that many connections at once wait to be taken rather than refused. The request log
prints the control characters of a request (a terminal's escapes, line breaks) escaped.
"""
import argparse
import errno
import hashlib
import http.server
import os
import selectors
import shutil
import socket
import stat
import sys
import threading
import time
import urllib.parse

# How long a connection may send nothing, between requests or in the middle of one.
IDLE_SECONDS = 5

# What may be served, by the name's ending, and as what.
CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}
# The precompressed copies, best first, as Accept-Encoding names them.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]

# The page needs its own scripts, the wasm (compiled from its bytes), the sound worklet's module
# (made from a Blob in the page) and the icons: nothing from anywhere else.
CONTENT_SECURITY_POLICY = (
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' blob:; "
    "worker-src 'self' blob:; style-src 'self' 'unsafe-inline'; img-src 'self'; "
    "connect-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'")


class SiteError(Exception):
    """The site folder cannot be served (missing, empty, unreadable)."""


class SiteFile:
    def __init__(self, name, bodies):
        self.name = name
        self.content_type = CONTENT_TYPES[os.path.splitext(name)[1]]
        self.bodies = bodies  # encoding ("identity", "br", "gzip") -> bytes
        self.etags = {
            encoding: '"%s-%s"' % (hashlib.sha256(body).hexdigest()[:20], encoding)
            for encoding, body in bodies.items()
        }


def read_regular_file(path):
    """The bytes of a regular file, refusing a symbolic link even if one is swapped in."""
    flags = os.O_RDONLY | getattr(os, "O_NOFOLLOW", 0)
    fd = os.open(path, flags)
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            raise SiteError("%s is not a regular file" % path)
        with os.fdopen(fd, "rb", closefd=False) as stream:
            return stream.read()
    finally:
        os.close(fd)


def site_names(site_dir):
    """The names of the files to serve: the regular files of the folder itself whose kind a
    page needs. Their compressed copies are not files of their own."""
    names = []
    try:
        entries = sorted(os.scandir(site_dir), key=lambda entry: entry.name)
    except OSError as error:
        raise SiteError("cannot read %s: %s" % (site_dir, error.strerror)) from error
    for entry in entries:
        if entry.name.startswith(".") or entry.is_symlink() or not entry.is_file():
            continue
        if os.path.splitext(entry.name)[1] in CONTENT_TYPES:
            names.append(entry.name)
    if "index.html" not in names:
        raise SiteError("%s holds no index.html (build it with ./web --build-only)" % site_dir)
    return names


def load_site(site_dir):
    files = {}
    for name in site_names(site_dir):
        path = os.path.join(site_dir, name)
        bodies = {"identity": read_regular_file(path)}
        for encoding, suffix in ENCODINGS:
            compressed = path + suffix
            if os.path.isfile(compressed) and not os.path.islink(compressed):
                bodies[encoding] = read_regular_file(compressed)
        files[name] = SiteFile(name, bodies)
    return files


def accepted_encodings(header):
    """The content codings an Accept-Encoding header accepts (q above 0)."""
    accepted = set()
    refused = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        coding = fields[0].strip().lower()
        if not coding:
            continue
        quality = 1.0
        for parameter in fields[1:]:
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        (accepted if quality > 0 else refused).add(coding)
    if "*" in accepted:
        accepted |= {coding for coding, _ in ENCODINGS} - refused
    return accepted


def request_name(target):
    """The site file a request target names ("" for none). Only the path counts; it is
    percent-decoded and then must be exactly "/" or "/NAME"."""
    if target.startswith("/"):
        path = target.split("?", 1)[0].split("#", 1)[0]
    elif target.lower().startswith(("http://", "https://")):
        path = urllib.parse.urlsplit(target).path
    else:
        return ""
    path = urllib.parse.unquote(path, errors="strict") if "%" in path else path
    if path == "/":
        return "index.html"
    name = path[1:]
    if not name or "/" in name or "\\" in name or "\0" in name:
        return ""
    return name


def printable(text):
    """`text` for the log: control characters (C0, DEL, C1) escaped, \\n, \\r, \\t and \\xHH,
    so that a request cannot move the terminal's cursor or split its line in two."""
    out = []
    for character in text:
        code = ord(character)
        if character == "\n":
            out.append("\\n")
        elif character == "\r":
            out.append("\\r")
        elif character == "\t":
            out.append("\\t")
        elif code < 0x20 or 0x7F <= code < 0xA0:
            out.append("\\x%02x" % code)
        else:
            out.append(character)
    return "".join(out)


class CountingWriter:
    """The connection's output, counting the bytes that go out (headers and body)."""

    def __init__(self, stream):
        self.stream = stream
        self.count = 0

    def write(self, data):
        self.count += len(data)
        return self.stream.write(data)

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "vexar-serve"
    sys_version = ""
    files = {}
    quiet = False
    # The socket's timeout: a connection idle this long is closed (the handler's setup sets it).
    timeout = IDLE_SECONDS

    def version_string(self):
        return self.server_version

    def setup(self):
        super().setup()
        self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        # One line a request, once it is answered: what was asked, the answer, the coding and
        # the bytes sent (headers included), which bench/web_cpu.mjs adds up.
        self.coding = "-"
        self.command = None
        self.status = "-"
        sent = self.wfile.count
        super().handle_one_request()
        if getattr(self, "command", None) and not self.quiet:
            sys.stderr.write('%s "%s %s" %s %s %d\n' % (
                self.log_date_time_string(), printable(self.command),
                printable(self.path[:200]),
                self.status, self.coding, self.wfile.count - sent))

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def log_request(self, code="-", size="-"):
        pass  # logged whole, above

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        try:
            name = request_name(self.path)
        except UnicodeDecodeError:
            name = ""
        site_file = self.files.get(name)
        if site_file is None:
            self.send_plain(404, "Not found\n", send_body)
            return
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        encoding = next((coding for coding, _ in ENCODINGS
                         if coding in accepted and coding in site_file.bodies), "identity")
        body = site_file.bodies[encoding]
        etag = site_file.etags[encoding]
        if etag in [tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_common_headers(site_file, etag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_common_headers(site_file, etag)
        self.send_header("Content-Type", site_file.content_type)
        if encoding != "identity":
            self.send_header("Content-Encoding", encoding)
            self.coding = encoding
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def send_common_headers(self, site_file, etag):
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Referrer-Policy", "no-referrer")
        if site_file.name.endswith(".html"):
            self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)

    def send_plain(self, code, text, send_body):
        body = text.encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def send_error(self, code, message=None, explain=None):
        # Other methods than GET and HEAD, and malformed requests: a short plain answer, never
        # a page that echoes the request back.
        self.close_connection = True
        if code == 501:  # a method the server does not know: it is one the site does not allow
            code = 405
        text = {405: "Method not allowed\n", 414: "URI too long\n", 431: "Headers too large\n"}
        code = code if code in text else 400
        body = text.get(code, "Bad request\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Content-Type-Options", "nosniff")
        if code == 405:
            self.send_header("Allow", "GET, HEAD")
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def log_error(self, format, *args):
        # A connection left idle (a browser's kept-alive one, when the page has all it needs)
        # is closed without a word: it is no error of the page's.
        if not format.startswith("Request timed out"):
            self.log_message(format, *args)

    def log_message(self, format, *args):
        if not self.quiet:
            sys.stderr.write("%s %s\n" % (self.log_date_time_string(), printable(format % args)))


class Server(http.server.ThreadingHTTPServer):
    """A thread a request: a connection gets its thread only once it has sent something. Until
    then it waits in one selector with every other new connection (a few hundred bytes each),
    and one that sends nothing for the idle time is closed there. So idle connections, however
    many, cost no thread, and a client behind them is taken at once."""
    daemon_threads = True
    # A taken port is reported, not reused from under another server.
    allow_reuse_address = False
    # The listening queue: the longest the system allows (it caps it at net.core.somaxconn).
    request_queue_size = socket.SOMAXCONN

    def __init__(self, address, handler, idle_seconds=IDLE_SECONDS):
        host = address[0]
        if ":" in host:
            self.address_family = socket.AF_INET6
        # Made first: a bind that fails closes the server from inside __init__.
        self.idle_seconds = idle_seconds
        self.arrivals = []
        self.arrivals_lock = threading.Lock()
        self.wake_reader, self.wake_writer = socket.socketpair()
        self.wake_reader.setblocking(False)
        self.wake_writer.setblocking(False)
        self.waiting_room = None
        super().__init__(address, handler)

    def process_request(self, request, client_address):
        if self.waiting_room is None:
            self.waiting_room = threading.Thread(target=self.wait_for_requests, daemon=True)
            self.waiting_room.start()
        with self.arrivals_lock:
            self.arrivals.append((request, client_address, time.monotonic()))
        try:
            self.wake_writer.send(b"!")
        except BlockingIOError:
            pass  # a wake-up is pending already

    def handle_error(self, request, client_address):
        # A browser that drops a connection (a page closed or reloaded while a file was on its
        # way) is no fault of the server's: nothing to say. Anything else is one line, not a
        # traceback in the log.
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionResetError, BrokenPipeError, ConnectionAbortedError)):
            return
        sys.stderr.write("serve_web: a request failed: %s\n"
                         % printable("%s: %s" % (type(error).__name__, error)))

    def server_close(self):
        super().server_close()
        self.wake_reader.close()
        self.wake_writer.close()

    def wait_for_requests(self):
        selector = selectors.DefaultSelector()
        selector.register(self.wake_reader, selectors.EVENT_READ)
        next_sweep = time.monotonic() + self.idle_seconds
        while True:
            for key, _ in selector.select(max(0.0, next_sweep - time.monotonic())):
                if key.fileobj is self.wake_reader:
                    try:
                        self.wake_reader.recv(4096)
                    except BlockingIOError:
                        pass
                    with self.arrivals_lock:
                        arrivals, self.arrivals = self.arrivals, []
                    for request, client_address, since in arrivals:
                        selector.register(request, selectors.EVENT_READ, (client_address, since))
                    continue
                selector.unregister(key.fileobj)
                try:
                    super().process_request(key.fileobj, key.data[0])
                except Exception:  # no thread to be had: this one connection goes
                    self.shutdown_request(key.fileobj)
            now = time.monotonic()
            if now < next_sweep:
                continue
            next_sweep = now + min(1.0, self.idle_seconds / 4)
            for key in list(selector.get_map().values()):
                if key.fileobj is not self.wake_reader and now - key.data[1] >= self.idle_seconds:
                    selector.unregister(key.fileobj)
                    self.shutdown_request(key.fileobj)


def export(site_dir, files, target):
    """Writes the files to serve, and their compressed copies, into `target`. A folder that
    holds anything else is left alone: the copy is to be exactly the site."""
    wanted = []
    for name, site_file in files.items():
        wanted.append((name, site_file.bodies["identity"]))
        for encoding, suffix in ENCODINGS:
            if encoding in site_file.bodies:
                wanted.append((name + suffix, site_file.bodies[encoding]))
    names = {name for name, _ in wanted}
    if os.path.lexists(target):
        if not os.path.isdir(target) or os.path.islink(target):
            raise SiteError("%s is not a folder" % target)
        strangers = sorted(set(os.listdir(target)) - names)
        if strangers:
            raise SiteError("%s already holds other files (%s); give an empty or new folder"
                            % (target, ", ".join(strangers[:3])))
    os.makedirs(target, exist_ok=True)
    for name, body in wanted:
        path = os.path.join(target, name)
        if os.path.islink(path):
            os.unlink(path)
        temporary = path + ".part"
        with open(temporary, "wb") as stream:
            stream.write(body)
        os.replace(temporary, path)
    return sorted(names)


def is_loopback(host):
    try:
        infos = socket.getaddrinfo(host, None)
    except OSError:
        return False
    return all(info[4][0].startswith("127.") or info[4][0] == "::1" for info in infos)


def free_port_after(host, port):
    """The first of the next few ports this host can listen on now, or None."""
    for candidate in range(port + 1, min(port + 20, 65535) + 1):
        try:
            Server((host, candidate), Handler).server_close()
        except OSError:
            continue
        return candidate
    return None


def listen_error(args, error):
    """The one line for a port the server cannot listen on. A port it suggests is one it has
    just found free."""
    host_option = "" if args.host == "127.0.0.1" else "--host %s " % args.host
    if error.errno in (errno.EADDRINUSE, errno.EACCES):
        problem = "is in use" if error.errno == errno.EADDRINUSE else "needs more rights"
        start = 8000 - 1 if error.errno == errno.EACCES and args.port < 1024 else args.port
        free = free_port_after(args.host, start)
        hint = "; try ./web %s--port %d" % (host_option, free) if free is not None else ""
        return "web: port %d %s%s" % (args.port, problem, hint)
    return "web: cannot listen on %s port %d: %s" % (args.host, args.port, error.strerror or error)


def main(argv):
    parser = argparse.ArgumentParser(
        prog="serve_web.py", description="Serves the browser build of VEXAR, and nothing else.")
    parser.add_argument("site", nargs="?",
                        help="the site folder the web build makes (build/web/site)")
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1: this machine only)")
    parser.add_argument("--port", type=int, default=8000, help="port (default 8000)")
    parser.add_argument("--export", metavar="DIR",
                        help="write the files to serve into DIR instead of serving them")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    parser.add_argument("--idle-seconds", type=float, default=IDLE_SECONDS,
                        help="close a connection that sends nothing this long (default %d)"
                        % IDLE_SECONDS)
    parser.add_argument("--check-port", action="store_true",
                        help="only say whether the port is free (exit 0) or not (exit 1)")
    args = parser.parse_args(argv)
    if not 0 <= args.port < 65536:
        print("web: --port wants a number from 1 to 65535", file=sys.stderr)
        return 2
    if args.check_port:
        try:
            Server((args.host, args.port), Handler).server_close()
        except OSError as error:
            print(listen_error(args, error), file=sys.stderr)
            return 1
        return 0
    if args.site is None:
        parser.error("the site folder is missing")

    try:
        files = load_site(args.site)
        if args.export:
            names = export(args.site, files, args.export)
            print("Wrote %d files to %s: %s" % (len(names), args.export, " ".join(names)))
            print("Serve .wasm as application/wasm; the .br and .gz copies are for a server "
                  "that sends them with Content-Encoding.")
            return 0
    except SiteError as error:
        print("web: %s" % error, file=sys.stderr)
        return 1
    except OSError as error:
        print("web: %s: %s" % (error.filename or args.export, error.strerror), file=sys.stderr)
        return 1

    # Port 0 lets the system choose (the tests do); the line below says which.
    Handler.files = files
    Handler.quiet = args.quiet
    if args.idle_seconds <= 0:
        print("web: --idle-seconds wants a number of seconds above 0", file=sys.stderr)
        return 2
    Handler.timeout = args.idle_seconds
    try:
        server = Server((args.host, args.port), Handler, args.idle_seconds)
    except OSError as error:
        print(listen_error(args, error), file=sys.stderr)
        return 1
    host = args.host if ":" not in args.host else "[%s]" % args.host
    print("Serving VEXAR on http://%s:%d/ (Ctrl+C stops)" % (host, server.server_address[1]),
          flush=True)
    if not is_loopback(args.host):
        print("web: listening on %s: other machines on the network can reach the game"
              % args.host, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
