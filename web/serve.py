#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1, cross-origin isolated (the page shares the module's
memory with its worker, which needs SharedArrayBuffer).
    serve.py SITE_DIR PORT     serve it (PORT 0: any free port); the address is the last line
                               printed before serving
    serve.py --check PORT      only whether PORT is one to serve on: if not, why, and status 2
Only the site's own files are served: no listing of a folder, nothing outside the site that a
link or a ".." leads to (404), no NUL in a path (400). At most `max_connections` connections are
served at once, each on a thread of its own; more wait to be accepted. A connection that sends
or takes nothing for `idle_timeout_s` seconds is closed. Nothing is logged, and a fault of one
connection ends only that connection."""
import email.utils
import http.server
import os
import re
import socket
import sys
import threading
import urllib.parse
from http import HTTPStatus

max_connections = 32
idle_timeout_s = 5
listen_backlog = 64
usage_status = 2
interrupted_status = 130
host = "127.0.0.1"


def port_problem(text):
    """Why `text` is not a port to serve on, or None."""
    if re.fullmatch(r"0|[1-9][0-9]{0,4}", text) is None or int(text) > 65535:
        return (f"{text!r} is not a port; use a whole number from 1 to 65535, "
                "or 0 for any free port")
    return None


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
        ".json": "application/json",
    }
    server_version = "quorlane-serve"
    timeout = idle_timeout_s  # on each connection's socket

    def version_string(self):
        return self.server_version

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def site_path(self, name):
        """The real path of `name` (a path of the URL) where it stands inside the site, or None:
        links and ".." are resolved first."""
        root = self.server.site_root
        real = os.path.realpath(os.path.join(root, name.lstrip("/")))
        return real if real == root or real.startswith(root + os.sep) else None

    def send_head(self):
        url_path = urllib.parse.urlsplit(self.path).path
        name = urllib.parse.unquote(url_path)
        if "\0" in name:
            self.send_error(HTTPStatus.BAD_REQUEST)
            return None
        target = self.site_path(name)
        if target is not None and os.path.isdir(target):
            if not url_path.endswith("/"):
                # One leading "/" only, so that the new address stays on this server.
                self.send_response(HTTPStatus.MOVED_PERMANENTLY)
                self.send_header("Location", "/" + url_path.lstrip("/") + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            target = self.site_path(os.path.join(name, "index.html"))
        try:
            if target is None or not os.path.isfile(target):
                raise FileNotFoundError
            file = open(target, "rb")
        except OSError:
            self.send_error(HTTPStatus.NOT_FOUND)
            return None
        try:
            info = os.fstat(file.fileno())
            self.send_response(HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(target))
            self.send_header("Content-Length", str(info.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
            self.end_headers()
        except BaseException:
            file.close()
            raise
        return file

    def list_directory(self, path):
        self.send_error(HTTPStatus.NOT_FOUND)
        return None

    def log_message(self, format, *args):
        pass


class SiteServer(http.server.HTTPServer):
    request_queue_size = listen_backlog

    def __init__(self, site):
        super().__init__((host, 0), SiteHandler, bind_and_activate=False)
        self.site_root = os.path.realpath(site)
        self.slots = threading.BoundedSemaphore(max_connections)

    def process_request(self, request, client_address):
        # Waits for a free slot: the connections beyond it wait in the listen backlog.
        self.slots.acquire()
        threading.Thread(target=self.serve_connection, args=(request, client_address),
                         daemon=True).start()

    def serve_connection(self, request, client_address):
        try:
            self.finish_request(request, client_address)
        except Exception:
            pass
        finally:
            self.shutdown_request(request)
            self.slots.release()

    def handle_error(self, request, client_address):
        pass


def cannot_serve(port, error):
    return f"port {port} on {host} cannot be served on: {error.strerror}"


def check_port(text):
    """Why `text` is not a port to serve on now (not a port, or in use), or None."""
    problem = port_problem(text)
    if problem is not None:
        return problem
    with socket.socket() as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind((host, int(text)))
            probe.listen()
        except OSError as error:
            return cannot_serve(text, error)
    return None


def main(argv):
    if len(argv) == 2 and argv[0] == "--check":
        problem = check_port(argv[1])
        if problem is not None:
            print(problem, file=sys.stderr)
            return usage_status
        return 0
    if len(argv) != 2:
        print("serve.py: give the site's folder and a port (serve.py SITE_DIR PORT)",
              file=sys.stderr)
        return usage_status
    site, port = argv
    problem = port_problem(port) or (None if os.path.isdir(site) else f"{site!r} is not a folder")
    if problem is not None:
        print(f"serve.py: {problem}", file=sys.stderr)
        return usage_status
    with SiteServer(site) as server:
        server.server_address = (host, int(port))
        try:
            server.server_bind()
            server.server_activate()
        except OSError as error:
            print(f"serve.py: {cannot_serve(port, error)}", file=sys.stderr)
            return usage_status
        print(f"http://{host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            return interrupted_status
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
