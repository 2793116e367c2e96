#!/usr/bin/env python3
"""A WebDAV server that misbehaves, on 127.0.0.1 at a port it prints:
   500       every request answers 500
   stall     every request is read, and never answered
   huge      every request answers 200 with an endless body
   headers   every request answers 200 with headers that never end
   redirect  every request is sent on elsewhere (the address is argv[2])
With DAV_CERT set (a PEM file holding a certificate and its key) it speaks https."""
import http.server
import os
import ssl
import socketserver
import sys
import time

mode = sys.argv[1]
target = sys.argv[2] if len(sys.argv) > 2 else ""


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        if mode == "500":
            self.send_response(500)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "stall":
            time.sleep(60)
        elif mode == "huge":
            self.send_response(207 if self.command == "PROPFIND" else 200)
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"x" * 65536)
            except OSError:
                pass
        elif mode == "headers":
            self.send_response(200)
            self.flush_headers()
            try:
                for i in range(10**7):
                    self.wfile.write(b"X-Filler-%d: %s\r\n" % (i, b"y" * 1000))
            except OSError:
                pass
        elif mode == "redirect":
            self.send_response(301)
            self.send_header("Location", target + self.path)
            self.send_header("Content-Length", "0")
            self.end_headers()

    do_GET = do_PUT = do_PROPFIND = do_MKCOL = do_MOVE = do_DELETE = answer


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
if os.environ.get("DAV_CERT"):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.environ["DAV_CERT"])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
