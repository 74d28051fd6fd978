#!/usr/bin/env python3
"""A forwarding HTTP proxy of the tests' own on 127.0.0.1.

Names under .example are sent to 127.0.0.1 (at the URL's port, else --target-port); every
request is logged as one line "METHOD URL STATUS" in --log. With --auth USER:PASSWORD it
answers 407 to a request without those Basic credentials. --mode silent accepts connections
and never answers; --mode garbage answers bytes that are not HTTP; --mode socks5 is a SOCKS5
proxy instead (with --auth, it asks for that user name and password).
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


def relay(one, other):
    """Copies bytes both ways until either side closes."""
    def pump(source, target):
        try:
            while True:
                chunk = source.recv(65536)
                if not chunk:
                    break
                target.sendall(chunk)
        except OSError:
            pass
        finally:
            try:
                target.shutdown(socket.SHUT_WR)
            except OSError:
                pass
    thread = threading.Thread(target=pump, args=(other, one), daemon=True)
    thread.start()
    pump(one, other)
    thread.join()


def read_exact(stream, count):
    data = stream.read(count)
    if len(data) != count:
        raise OSError("short read")
    return data


def handle_socks(handler):
    stream = handler.rfile
    version, count = read_exact(stream, 2)
    methods = read_exact(stream, count)
    wanted = 2 if ARGS.auth else 0
    if version != 5 or wanted not in methods:
        handler.wfile.write(b"\x05\xff")
        log("SOCKS refused method")
        return
    handler.wfile.write(bytes([5, wanted]))
    if ARGS.auth:
        _, length = read_exact(stream, 2)
        user = read_exact(stream, length).decode()
        (length,) = read_exact(stream, 1)
        password = read_exact(stream, length).decode()
        if f"{user}:{password}" != ARGS.auth:
            handler.wfile.write(b"\x01\x01")
            log("SOCKS refused credentials")
            return
        handler.wfile.write(b"\x01\x00")
    _, command, _, kind = read_exact(stream, 4)
    if kind == 1:
        host = socket.inet_ntoa(read_exact(stream, 4))
    elif kind == 3:
        (length,) = read_exact(stream, 1)
        host = read_exact(stream, length).decode()
    else:
        host = socket.inet_ntop(socket.AF_INET6, read_exact(stream, 16))
    port = int.from_bytes(read_exact(stream, 2), "big")
    log(f"SOCKS CONNECT {host}:{port}")
    target = "127.0.0.1" if host.endswith(".example") else host
    try:
        upstream = socket.create_connection((target, port), timeout=10)
    except OSError:
        handler.wfile.write(b"\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00")
        return
    handler.wfile.write(b"\x05\x00\x00\x01\x7f\x00\x00\x01" + port.to_bytes(2, "big"))
    handler.wfile.flush()
    with upstream:
        upstream.settimeout(None)
        relay(handler.connection, upstream)


def read_head(stream):
    lines = []
    while True:
        line = stream.readline(65536)
        if not line or line in (b"\r\n", b"\n"):
            return lines
        lines.append(line.decode("latin-1").rstrip("\r\n"))


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        if ARGS.mode == "socks5":
            try:
                handle_socks(self)
            except OSError:
                pass
            return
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
    parser.add_argument("--mode", default="forward", choices=["forward", "silent", "garbage", "socks5"])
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
