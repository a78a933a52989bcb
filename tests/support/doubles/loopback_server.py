#!/usr/bin/env python3
"""A loopback HTTPS server standing in for the catalog and mirror hosts.

Started by TestSupport::LoopbackHttpsServer (LoopbackHttpsServer.h). It
listens on 127.0.0.1 with three certificates: one for the right name, one
for another host name from the same authority, and one from an authority
the client does not trust; the first line it writes on stdout is
"PORTS <right> <wrong-name> <untrusted>".

Every request reads the route table afresh from a JSON file that the test
writes (and replaces whole); it maps hex-encoded request paths to a list of
responses, the n-th request of a path getting the n-th one (the last one
repeats). Each response has:
  status       the HTTP status
  body         hex of the body (or "file": hex of a file path to send)
  location     hex of a Location header (for redirects)
  length       a Content-Length to declare instead of the body's (-1: none)
  chunk, delay_ms  send the body in pieces of `chunk` bytes, pausing between
  stall_after  after this many body bytes stop sending, note it in the log
               and wait for the client to go (-1: never)
Paths without a route get 404. Requests and stalls are appended to the log
file as tab-separated lines: "REQUEST <method> <path> <user agent>" and
"STALL <path> <bytes sent>".
"""

import http.server
import json
import os
import select
import socketserver
import ssl
import sys
import threading
import time

FILE_PIECE = 1 << 20
STALL_LIMIT_SECONDS = 300


class Routes:
    def __init__(self, table_path, log_path):
        self.table_path = table_path
        self.log_path = log_path
        self.lock = threading.Lock()
        self.generation = None
        self.counts = {}

    def response_for(self, path):
        with open(self.table_path, "r", encoding="ascii") as table_file:
            table = json.load(table_file)
        key = path.encode("latin-1").hex()
        with self.lock:
            if table.get("generation") != self.generation:
                self.generation = table.get("generation")
                self.counts = {}
            responses = table.get("routes", {}).get(key)
            if not responses:
                return None
            index = self.counts.get(key, 0)
            self.counts[key] = index + 1
        return responses[min(index, len(responses) - 1)]

    def log(self, *fields):
        line = "\t".join(str(f).replace("\t", " ").replace("\n", " ").replace("\r", " ") for f in fields)
        with self.lock:
            with open(self.log_path, "a", encoding="utf-8", errors="replace") as log_file:
                log_file.write(line + "\n")
                log_file.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer()

    def do_HEAD(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def do_PUT(self):
        self.answer()

    def answer(self):
        routes = self.server.routes
        routes.log("REQUEST", self.command, self.path, self.headers.get("User-Agent", ""))
        self.close_connection = True
        response = routes.response_for(self.path)
        if response is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        self.send_response(response.get("status", 200))
        body = bytes.fromhex(response.get("body", ""))
        file_path = response.get("file")
        size = os.path.getsize(bytes.fromhex(file_path)) if file_path else len(body)
        length = response.get("length", -1)
        self.send_header("Content-Length", str(length if length >= 0 else size))
        if response.get("location"):
            self.send_header("Location", bytes.fromhex(response["location"]).decode("latin-1"))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command == "HEAD":
            return
        try:
            if file_path:
                self.send_file(bytes.fromhex(file_path))
            else:
                self.send_body(body, response)
        except OSError:
            pass

    def send_file(self, path):
        with open(path, "rb") as source:
            while True:
                piece = source.read(FILE_PIECE)
                if not piece:
                    return
                self.wfile.write(piece)

    def send_body(self, body, response):
        stall_after = response.get("stall_after", -1)
        if stall_after >= 0:
            self.wfile.write(body[:stall_after])
            self.wfile.flush()
            self.server.routes.log("STALL", self.path, min(stall_after, len(body)))
            self.wait_for_client_to_go()
            return
        chunk = response.get("chunk", 0)
        if chunk <= 0:
            self.wfile.write(body)
            return
        delay = response.get("delay_ms", 0) / 1000.0
        for start in range(0, len(body), chunk):
            self.wfile.write(body[start:start + chunk])
            self.wfile.flush()
            if start + chunk < len(body):
                time.sleep(delay)

    def wait_for_client_to_go(self):
        deadline = time.monotonic() + STALL_LIMIT_SECONDS
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if not readable:
                continue
            try:
                if not self.connection.recv(1):
                    return
            except ssl.SSLWantReadError:
                continue
            except OSError:
                return


class TlsServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, context, routes):
        super().__init__(("127.0.0.1", 0), Handler)
        self.context = context
        self.routes = routes

    # The handshake runs on the request's own thread, so a client that
    # refuses the certificate cannot hold up the others.
    def finish_request(self, request, client_address):
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            request.close()
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def context_for(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


def main():
    folder, table_path, log_path = sys.argv[1:4]
    routes = Routes(table_path, log_path)
    servers = []
    for name in ("right", "wrong", "untrusted"):
        context = context_for(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
        servers.append(TlsServer(context, routes))
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORTS " + " ".join(str(server.server_address[1]) for server in servers), flush=True)
    # The driver ends the server by its pid; until then the serving threads work.
    threading.Event().wait()


if __name__ == "__main__":
    main()
