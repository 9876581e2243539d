#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1, cross-origin isolated (the page shares the module's
memory with its worker, which needs SharedArrayBuffer).
    serve.py SITE_DIR PORT     serve it (PORT 0: any free port); the address is the last line
                               printed before serving
    serve.py --check PORT      only whether PORT is one to serve on: if not, why, and status 2
Only the site's own files are served: no listing of a folder, nothing outside the site that a
link or a ".." leads to (404), no NUL in a path (400). One thread serves every connection, from
an event loop, so a client that is slow to send its request, or sends nothing, keeps no other
waiting. A connection is closed `connection_time_limit_s` seconds after it was accepted, whatever
it is doing, and at most `max_connections` are held at once: a new one closes the oldest. Nothing
is logged, and a fault of one connection ends only that connection."""
import asyncio
import email.utils
import http.server
import io
import os
import re
import socket
import sys
import urllib.parse
from http import HTTPStatus

max_connections = 128  # well within the 1024 descriptors that a process may have by default
connection_time_limit_s = 10
max_head_bytes = 65536  # a request's line and header fields
chunk_bytes = 65536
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
    """Answers one request whose head has been read whole: nothing here reads or writes a
    socket. The answer's head is written into memory, and a file to send after it is kept open
    as `body`."""
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
        ".json": "application/json",
    }
    server_version = "quorlane-serve"

    def __init__(self, head, site_root):
        """`head`: the request's head, or None where it was longer than `max_head_bytes`."""
        self.site_root = site_root
        self.directory = site_root
        self.client_address = (host, 0)
        self.head = head
        self.rfile = io.BytesIO(head or b"")
        self.wfile = io.BytesIO()
        self.body = None

    def answer(self):
        """The answer's head, and the file whose bytes follow it (or None)."""
        if self.head is None:
            # As the standard library refuses a request line that is too long.
            self.requestline = self.request_version = self.command = ""
            self.send_error(HTTPStatus.REQUEST_HEADER_FIELDS_TOO_LARGE)
        else:
            self.handle_one_request()
        return self.wfile.getvalue(), self.body

    def do_GET(self):
        self.body = self.send_head()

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
        root = self.site_root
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


async def read_head(reader):
    """A request's head: its lines up to the blank one that ends it, or to the end of what the
    client sends; None where it grows longer than `max_head_bytes`."""
    head = bytearray()
    while len(head) <= max_head_bytes:
        try:
            line = await reader.readline()
        except ValueError:  # a line longer than the reader's limit
            return None
        head += line
        if line in (b"\r\n", b"\n", b""):
            return bytes(head)
    return None


class SiteServer:
    def __init__(self, site):
        self.site_root = os.path.realpath(site)
        # The tasks that serve the connections held now, oldest first.
        self.connections = {}

    async def serve_connection(self, reader, writer):
        """Reads one request, answers it and closes, all within `connection_time_limit_s` of
        the connection's acceptance; where `max_connections` are held already, the oldest is
        closed first."""
        if len(self.connections) >= max_connections:
            oldest = next(iter(self.connections))
            del self.connections[oldest]
            oldest.cancel()
        task = asyncio.current_task()
        self.connections[task] = None
        try:
            async with asyncio.timeout(connection_time_limit_s):
                await self.answer(reader, writer)
                writer.close()
                await writer.wait_closed()
        except (Exception, asyncio.CancelledError):
            pass
        finally:
            self.connections.pop(task, None)
            # At once, whatever is still unsent: a client that reads nothing keeps nothing.
            writer.transport.abort()

    async def answer(self, reader, writer):
        reply, body = SiteHandler(await read_head(reader), self.site_root).answer()
        writer.write(reply)
        if body is not None:
            with body:
                while chunk := body.read(chunk_bytes):
                    writer.write(chunk)
                    await writer.drain()
        await writer.drain()
        # The answer is all there is: the client is told so, and what it still sends is read and
        # dropped until it closes its end, since a connection closed with bytes unread is reset
        # and the client may lose the answer.
        writer.write_eof()
        while await reader.read(chunk_bytes):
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


async def serve(site, port):
    server = SiteServer(site)
    asyncio.get_running_loop().set_exception_handler(lambda loop, context: None)
    try:
        listener = await asyncio.start_server(server.serve_connection, host, int(port),
                                              backlog=listen_backlog, limit=max_head_bytes)
    except OSError as error:
        print(f"serve.py: {cannot_serve(port, error)}", file=sys.stderr)
        return usage_status
    print(f"http://{host}:{listener.sockets[0].getsockname()[1]}/", flush=True)
    async with listener:
        await listener.serve_forever()
    return 0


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
    try:
        return asyncio.run(serve(site, port))
    except KeyboardInterrupt:
        return interrupted_status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
