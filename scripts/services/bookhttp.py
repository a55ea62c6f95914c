#!/usr/bin/env python3
"""Plain-HTTP server on loopback for the book plug-in's tests.

Serves files below ROOT. Each test owns one folder there and steers the
answers with files beside the served ones:
  <file>.reply  lines key=value: status=<code>, length=none (no
                Content-Length) or length=<n> (announce n bytes, send the file),
                send=<n> (send only the body's first n bytes), stall=<ms> or
                stall=forever (after the body, keep the connection open and
                silent that long, or until the client goes away), from=<k>
                (the other lines count from the file's k-th request on;
                earlier requests get the file as it is)
  <file>.hold   while it exists, the answer waits (up to a minute)
  aliases       lines "<requested name> <file>": a request for that exact
                name (letter case counts) gets that file of the test folder;
                names that differ only in case, which a Windows test cannot
                create side by side, can so be served different files
Every request is appended to <test folder>/requests.log.
"""
import collections
import http.server
import os
import select
import sys
import threading
import time
import urllib.parse

ROOT = os.path.realpath(sys.argv[1])
PORT_FILE = sys.argv[2]
STALL_FOREVER_S = 600
REQUEST_COUNTS = collections.Counter()
COUNTS_LOCK = threading.Lock()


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


def read_aliases(test_folder):
    aliases = {}
    try:
        with open(os.path.join(test_folder, "aliases"), encoding="utf-8") as f:
            for line in f:
                requested, _, served = line.strip().partition(" ")
                if requested and served and "/" not in served:
                    aliases[requested] = served
    except (FileNotFoundError, NotADirectoryError):
        pass
    return aliases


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
        served = read_aliases(test_folder).get(inside)
        if served is not None:
            path = os.path.realpath(os.path.join(test_folder, served))
        if os.path.isdir(test_folder):
            with open(os.path.join(test_folder, "requests.log"), "a", encoding="utf-8") as log:
                log.write(inside + "\n")
        deadline = time.monotonic() + 60
        while os.path.exists(path + ".hold") and time.monotonic() < deadline:
            time.sleep(0.02)
        with COUNTS_LOCK:
            REQUEST_COUNTS[path] += 1
            count = REQUEST_COUNTS[path]
        reply = read_reply(path)
        if count < int(reply.get("from", "1")):
            reply = {}
        body = None
        if os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
        status = int(reply.get("status", "200" if body is not None else "404"))
        self.answer(status, body if body is not None else b"<html>no such file</html>", reply.get("length"),
                    reply.get("send"))
        if "stall" in reply:
            self.stall(reply["stall"])

    def stall(self, how_long):
        # Silent, with the connection open, until the time is up or the client leaves.
        deadline = time.monotonic() + (STALL_FOREVER_S if how_long == "forever" else int(how_long) / 1000)
        connection = self.connection
        try:
            while time.monotonic() < deadline:
                readable, _, _ = select.select([connection], [], [], min(0.5, max(0, deadline - time.monotonic())))
                if readable and not connection.recv(4096):
                    return
        except OSError:
            pass

    def answer(self, status, body, length=None, send=None):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length != "none":
            self.send_header("Content-Length", length if length else str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(body if send is None else body[:int(send)])
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
