#!/usr/bin/env python3
"""An update server for the tests: serves a folder over HTTPS on 127.0.0.1.

Every request needs HTTP Basic authentication with the user given and the
password in the environment variable UPDATE_PEER_PASSWORD. A path below
/stall/ answers with headers and a few bytes and then sends nothing more.
Prints "PORT <n>" once it listens, and ends when its standard input closes
(so it never outlives the test that started it).
"""
import argparse
import base64
import functools
import http.server
import os
import ssl
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    expected = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.headers.get("Authorization", "") != self.expected:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="update"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/stall/"):
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"[Update]\n")
            self.wfile.flush()
            time.sleep(120)
            return
        super().do_GET()

    def copyfile(self, source, outputfile):
        # In chunks with a pause between them, as over a real line: the client
        # sees the download progress.
        while True:
            chunk = source.read(64 * 1024)
            if not chunk:
                return
            outputfile.write(chunk)
            outputfile.flush()
            time.sleep(0.004)


class TlsServer(http.server.ThreadingHTTPServer):
    """Shakes hands in the request's own thread, so a client that refuses the
    certificate holds up nobody."""

    daemon_threads = True

    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def finish_request(self, request, client_address):
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except OSError:
            return
        self.RequestHandlerClass(tls, client_address, self)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--user", required=True)
    args = parser.parse_args()

    password = os.environ.get("UPDATE_PEER_PASSWORD", "")
    Handler.expected = "Basic " + base64.b64encode(f"{args.user}:{password}".encode()).decode()
    handler = functools.partial(Handler, directory=args.root)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = TlsServer(("127.0.0.1", 0), handler, context)
    def end_with_parent():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=end_with_parent, daemon=True).start()
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
