#!/usr/bin/env python3
"""A stand-in update service for the tests, on 127.0.0.1 and a free port (printed first).

Files below --root are served as they are. Special paths:
  /hang...                accepts and never answers
  /redirect?to=URL        302 to URL
  /r/PATH                 302 to /PATH
  /loop...                302 to /lOop..., which sends back to /loop...: for ever
  /drip/PATH              the file PATH one byte at a time, 0.2 seconds apart
  /installer?size=N&chunk=C&delay=S&length=L
                          N bytes in chunks of C with S seconds between them; the declared
                          Content-Length is L (default N, "none" for none)
Every request path and its user agent, separated by a tab, are appended to <root>/requests.log.
"""
import argparse
import http.server
import os
import ssl
import sys
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(self.server.root, "requests.log"), "a") as log:
            log.write(self.path + "\t" + self.headers.get("User-Agent", "") + "\n")
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path.startswith("/hang"):
            time.sleep(60)
            return
        if url.path.startswith("/r/"):
            self.send_response(302)
            self.send_header("Location", self.path[2:])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path.lower().startswith("/loop"):
            # /loop... -> /lOop... -> /loop...: two addresses that send to each other.
            other = "/lOop" if self.path.startswith("/loop") else "/loop"
            self.send_response(302)
            self.send_header("Location", other + self.path[5:])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path.startswith("/drip/"):
            try:
                with open(os.path.join(self.server.root, url.path[len("/drip/"):]), "rb") as f:
                    body = f.read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                for k in range(len(body)):
                    self.wfile.write(body[k:k + 1])
                    self.wfile.flush()
                    time.sleep(0.2)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if url.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", query["to"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path == "/installer":
            size = int(query.get("size", "1000"))
            chunk = int(query.get("chunk", "65536"))
            delay = float(query.get("delay", "0"))
            length = query.get("length", str(size))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if length != "none":
                self.send_header("Content-Length", length)
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            sent = 0
            try:
                while sent < size:
                    n = min(chunk, size - sent)
                    self.wfile.write(bytes((sent + k) % 251 for k in range(n)))
                    self.wfile.flush()
                    sent += n
                    if delay and sent < size:
                        time.sleep(delay)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        super().do_GET()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    args = ap.parse_args()
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0),
        lambda *a, **kw: Handler(*a, directory=args.root, **kw))
    server.daemon_threads = True
    server.root = args.root
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
