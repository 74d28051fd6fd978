#!/usr/bin/env python3
"""A forwarding HTTP proxy of the tests' own on 127.0.0.1.

Names under .example are sent to 127.0.0.1 (at the URL's port, else --target-port); every
request is logged as one line "METHOD URL STATUS" in --log. With --auth USER:PASSWORD it
answers 407 to a request without those Basic credentials. --mode silent accepts connections
and never answers; --mode garbage answers bytes that are not HTTP.
"""
import argparse
import base64
import socket
import socketserver
import threading
import time
from urllib.parse import urlsplit

ARGS = None
LOG_LOCK = threading.Lock()


def log(line):
    with LOG_LOCK, open(ARGS.log, "a") as out:
        out.write(line + "\n")


def read_head(stream):
    lines = []
    while True:
        line = stream.readline(65536)
        if not line or line in (b"\r\n", b"\n"):
            return lines
        lines.append(line.decode("latin-1").rstrip("\r\n"))


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        if ARGS.mode == "silent":
            log("SILENT")
            time.sleep(3600)
            return
        if ARGS.mode == "garbage":
            log("GARBAGE")
            self.wfile.write(b"\x00\xffNOT HTTP AT ALL\x01\x02\r\n\r\n" * 20)
            return
        head = read_head(self.rfile)
        if not head:
            return
        method, url, _ = (head[0].split(" ", 2) + ["", ""])[:3]
        headers = {}
        for line in head[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        body = b""
        length = int(headers.get("content-length", "0") or 0)
        if length:
            body = self.rfile.read(length)
        if ARGS.auth:
            expected = "Basic " + base64.b64encode(ARGS.auth.encode()).decode()
            if headers.get("proxy-authorization") != expected:
                log(f"{method} {url} 407")
                page = b"<html><head><title>Proxy Authentication Required</title></head><body>407</body></html>"
                self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                 b"Proxy-Authenticate: Basic realm=\"" + ARGS.realm.encode() + b"\"\r\n"
                                 b"Content-Type: text/html\r\nContent-Length: " + str(len(page)).encode() +
                                 b"\r\nConnection: close\r\n\r\n" + page)
                return
        parts = urlsplit(url)
        host = parts.hostname or ""
        port = parts.port or (ARGS.target_port if host.endswith(".example") else 80)
        target = "127.0.0.1" if host.endswith(".example") or host.startswith("127.") else host
        log(f"{method} {url} forwarded")
        path = parts.path or "/"
        if parts.query:
            path += "?" + parts.query
        request = [f"{method} {path} HTTP/1.1"]
        for line in head[1:]:
            name = line.partition(":")[0].strip().lower()
            if name in ("proxy-authorization", "proxy-connection", "connection", "keep-alive"):
                continue
            request.append(line)
        request.append("Connection: close")
        try:
            upstream = socket.create_connection((target, port), timeout=10)
        except OSError:
            self.wfile.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        with upstream:
            upstream.sendall(("\r\n".join(request) + "\r\n\r\n").encode("latin-1") + body)
            while True:
                chunk = upstream.recv(65536)
                if not chunk:
                    break
                self.wfile.write(chunk)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--target-port", type=int, default=80)
    parser.add_argument("--auth", default="")
    parser.add_argument("--realm", default="Test Office")
    parser.add_argument("--mode", default="forward", choices=["forward", "silent", "garbage"])
    ARGS = parser.parse_args()
    open(ARGS.log, "a").close()
    with Server(("127.0.0.1", 0), Handler) as server:
        with open(ARGS.port_file + ".tmp", "w") as out:
            out.write(str(server.server_address[1]))
        import os
        os.rename(ARGS.port_file + ".tmp", ARGS.port_file)
        server.serve_forever()


if __name__ == "__main__":
    main()
