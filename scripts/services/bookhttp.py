#!/usr/bin/env python3
"""Plain-HTTP server on loopback for the book plug-in's tests.

Serves files below ROOT. Each test owns one folder there and steers the
answers with files beside the served ones:
  <file>.reply  lines key=value: status=<code>, length=none (no
                Content-Length) or length=<n> (announce n bytes, send the file)
  <file>.hold   while it exists, the answer waits (up to a minute)
Every request is appended to <test folder>/requests.log.
"""
import http.server
import os
import sys
import time
import urllib.parse

ROOT = os.path.realpath(sys.argv[1])
PORT_FILE = sys.argv[2]


def read_reply(path):
    reply = {}
    try:
        with open(path + ".reply", encoding="utf-8") as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key:
                    reply[key] = value
    except FileNotFoundError:
        pass
    return reply


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        relative = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/")
        path = os.path.realpath(os.path.join(ROOT, relative))
        if not path.startswith(ROOT + os.sep):
            self.answer(403, b"outside the root")
            return
        test_name, _, inside = relative.partition("/")
        test_folder = os.path.join(ROOT, test_name)
        if os.path.isdir(test_folder):
            with open(os.path.join(test_folder, "requests.log"), "a", encoding="utf-8") as log:
                log.write(inside + "\n")
        deadline = time.monotonic() + 60
        while os.path.exists(path + ".hold") and time.monotonic() < deadline:
            time.sleep(0.02)
        reply = read_reply(path)
        body = None
        if os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
        status = int(reply.get("status", "200" if body is not None else "404"))
        self.answer(status, body if body is not None else b"<html>no such file</html>", reply.get("length"))

    def answer(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length != "none":
            self.send_header("Content-Length", length if length else str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
