#!/usr/bin/env python3
"""A small HTTP server for the update tests.

Serves the files of one directory on 127.0.0.1 (a free port, written to
--port-file) and honours "Range: bytes=N-" with 206 answers, which Python's
own http.server does not. Leading path segments make it misbehave:

  /stall/...    never answers
  /endless/...  sends a body that never ends
  /slow/...     sends the body slowly, so a test can pause a download
  /cut/...      announces the whole body, sends half and closes
  /norange/...  ignores Range and always sends the whole file
  /hugeheader/... sends one header line that never ends
  /manyheaders/... sends header lines without end
  /big/...      announces a body of 1 GiB and sends it
  /redirect/... answers 302 with the address without "/redirect"
  /chunked/...  sends the body in chunks of 3 bytes
  /continue/... sends "100 Continue" before the answer
  /barelf/...   ends the status and header lines with a bare line feed
  /doublelength/... says the Content-Length twice in one header ("7, 7")
  /loop/...     redirects to itself, for ever
  /tofile/...   redirects to file:///etc/passwd
  /gzip/...     sends 100 MB of zeros gzipped (about 100 KB), unasked
  /badchunk/... sends a chunk size that overflows 64 bits

A request in a proxy's form ("GET http://host/path") is served as the path,
so the server stands in for a proxy too.

Modes combine: /slow/norange/Tavrelo.zip.
"""
import argparse
import gzip
import os
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MODES = {"stall", "endless", "slow", "cut", "norange", "hugeheader", "manyheaders", "big", "redirect", "chunked",
         "continue", "barelf", "doublelength", "loop", "tofile", "gzip", "badchunk"}
BOMB = []


def bomb():
    if not BOMB:
        BOMB.append(gzip.compress(b"\0" * (100 << 20), compresslevel=9))
    return BOMB[0]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        # One line per request, so a test can wait for one.
        if self.path.startswith("http://"):
            self.path = "/" + self.path.split("/", 3)[3]
            sys.stderr.write("PROXY ")
        sys.stderr.write("GET %s\n" % self.path)
        sys.stderr.flush()
        parts = [p for p in self.path.split("?")[0].split("/") if p]
        modes = set()
        while parts and parts[0] in MODES:
            modes.add(parts.pop(0))
        if "stall" in modes:
            time.sleep(3600)
            return
        if "hugeheader" in modes or "manyheaders" in modes:
            try:
                self.wfile.write(b"HTTP/1.1 200 OK\r\n")
                if "hugeheader" in modes:
                    self.wfile.write(b"X-Padding: ")
                n = 0
                while True:
                    if "hugeheader" in modes:
                        self.wfile.write(b"a" * 4096)
                    else:
                        self.wfile.write(b"X-Padding-%d: a\r\n" % n)
                        n += 1
            except OSError:
                return
        if "loop" in modes or "tofile" in modes:
            self.send_response(302)
            self.send_header("Location", self.path if "loop" in modes else "file:///etc/passwd")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "gzip" in modes:
            self.send_response(200)
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                self.wfile.write(bomb())
            except OSError:
                pass
            self.close_connection = True
            return
        if "badchunk" in modes:
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"3\r\nVer\r\n1ffffffffffffffff\r\n 7.1\r\n0\r\n\r\n")
            self.close_connection = True
            return
        if "continue" in modes:
            self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
        if "redirect" in modes:
            rest = self.path.split("/redirect", 1)[1]
            self.send_response(302)
            self.send_header("Location", rest)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "big" in modes:
            self.send_response(200)
            self.send_header("Content-Length", str(1 << 30))
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                block = b"\0" * 65536
                for _ in range((1 << 30) // 65536):
                    self.wfile.write(block)
            except OSError:
                return
            return
        if "endless" in modes:
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"Ver 7.2 " * 512)
            except OSError:
                return
        name = "/".join(parts)
        path = os.path.join(self.server.root, name)
        if not name or ".." in parts or not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        start = 0
        header = self.headers.get("Range", "")
        if header.startswith("bytes=") and header.endswith("-") and "norange" not in modes:
            start = int(header[6:-1])
            if start >= len(data):
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % len(data))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            self.send_response(200)
        body = data[start:]
        if "barelf" in modes or "doublelength" in modes:
            end = b"\n" if "barelf" in modes else b"\r\n"
            length = b"%d, %d" % (len(body), len(body)) if "doublelength" in modes else b"%d" % len(body)
            self.wfile.write(b"HTTP/1.1 200 OK" + end + b"Content-Length: " + length + end + b"Connection: close" + end + end + body)
            self.close_connection = True
            return
        if "chunked" in modes:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for offset in range(0, len(body), 3):
                piece = body[offset : offset + 3]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if "cut" in modes:
            body = body[: len(body) // 2]
        step = 16384
        try:
            for offset in range(0, len(body), step):
                self.wfile.write(body[offset : offset + step])
                if "slow" in modes:
                    self.wfile.flush()
                    time.sleep(0.05)
        except OSError:
            return
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    ThreadingHTTPServer.daemon_threads = True
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root = args.root
    temporary = args.port_file + ".tmp"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
