#!/usr/bin/env python3
"""HTTPS test server for answers a good server never gives. It demands a
client certificate from the test CA, listens on 127.0.0.1 on a free port
and writes that port to the file named by --port-file.

Paths:
  /echo...          200, the body is the request line as received
  /html200...       200 with an HTML error page
  /status/<code>... that status with a small HTML page naming it
  /cut...           announces 100000 bytes, sends 10000, closes
  /silent...        accepts the request and never answers
  /bytes/<n>...     200 with n bytes of "x"
  /slow/<n>...      200 with n bytes of "x", sent 8192 at a time every 20 ms
  /empty...         200 with an empty body
  /announce/<length>/<n>  200 announcing <length> bytes (beyond 4 GiB too),
                    sends n bytes of "x", closes
  /bigpart/<total>  a file of <total> bytes of "x" of which only ranges are
                    served: "Range: bytes=<a>-" gets the 206 answer for the
                    rest (a small rest, for files beyond 4 GiB)

Paths that serve a file <path> of the folder nginx serves (VYR3_HTTPS_ROOT),
each with the answer a broken server or network gives:
  /file/<path>                 200 with the file, as nginx would
  /typed/<type>/<path>         200 with the file and Content-Type <type>,
                               "_" standing for "/" (text_html)
  /cutafter/<n>/<path>         announces the file's length, sends its first n
                               bytes, closes
  /stall/<n>/<ms>/<path>       announces the file's length, sends its first n
                               bytes, sends nothing for <ms> milliseconds
                               ("forever": until the client goes away), closes
  /chunkedcut/<n>/<path>       chunked transfer of the file that closes after
                               n bytes, inside a chunk
  /headcut/<n>/<path>          sends the first n bytes of the response head
                               for the file, closes
  /redirect/<code>/<rest>      status <code> with Location: /<rest> on this
                               server (/redirect/302/file/a.txt)
  /pause/<n>/<ms>/<path>       sends the file's first n bytes, then nothing for
                               <ms> milliseconds, then the rest
  /ranged/<k>/<n>/<path>       a server that serves ranges: an ETag and
                               Last-Modified from the file, "Range: bytes=<a>-"
                               answered with 206 when If-Range still matches;
                               the first k answers for the path close after n
                               bytes of their body
  /norange/<k>/<n>/<path>      the same with ETag and Last-Modified, but every
                               Range is ignored (200 with the whole file)
  /sequence/<steps>/<path>     one answer after the other for the path, the
                               last one again for every request after them;
                               steps, separated by ",": serve (as ranged,
                               without cuts), cut<n> (the same, closing after
                               n bytes of body), a status code (a small page),
                               drop (closes without an answer), and for a
                               Range request 206 answers that do not fit it:
                               wrongstart (starts a byte early), short (ends
                               a byte early), long (names a larger total)
  /datasequence/<steps>/<path> the same for a book's data file (.bda,
                               .bda.zip); its header is served as by serve
Every request of those four is written to the request log (--request-log) as
"<path> <Range header or ->".

A fixture the Windows side cannot make:
  /fullpen/<name>              makes a fresh folder below the server's scratch
                               folder (--scratch) whose VYR/<name> is a
                               symbolic link to /dev/full, so that every write
                               to that file fails as on a full disk; the body
                               is the folder's host path. The folder made
                               before is removed.
"""
import argparse
import collections
import email.utils
import http.server
import itertools
import os
import re
import shutil
import socket
import ssl
import sys
import threading
import time

SILENT_LIMIT_S = 120
# The answers that serve a file, with the number of their own path segments.
FILE_ANSWERS = {'file': 0, 'typed': 1, 'cutafter': 1, 'stall': 2, 'chunkedcut': 1, 'headcut': 1, 'pause': 2,
                'ranged': 2, 'norange': 2, 'sequence': 1, 'datasequence': 1}
MISFIT_RANGES = ('wrongstart', 'short', 'long')
PLAIN_NAME = re.compile(r'^[A-Za-z0-9_-][A-Za-z0-9._-]*$')


def split_path(path, fields):
    """The first `fields` segments after the leading name, and the rest."""
    parts = path.split('?')[0].split('#')[0].split('/', fields + 2)
    if len(parts) < fields + 3:
        return None
    return parts[2:fields + 2], parts[fields + 2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def served_path(self, relative):
        """The full path of a file below the served folder; None when there is none."""
        root = os.path.realpath(self.server.root)
        full = os.path.realpath(os.path.join(root, relative))
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def served_file(self, relative):
        """The bytes of a file below the served folder; None when there is none."""
        full = self.served_path(relative)
        if full is None:
            return None
        with open(full, 'rb') as f:
            return f.read()

    def logged_answer_number(self):
        """Logs the request; the number of answers given before for its path."""
        with self.server.lock:
            self.server.request_log.write('%s %s\n' % (self.path, self.headers.get('Range') or '-'))
            self.server.request_log.flush()
            answered = self.server.answers[self.path]
            self.server.answers[self.path] = answered + 1
        return answered

    def sequence_answer(self, relative, body, steps):
        """The step of this request for the path: see /sequence/ above."""
        answered = self.logged_answer_number()
        step = steps[min(answered, len(steps) - 1)]
        match = re.match(r'^bytes=(\d+)-$', self.headers.get('Range') or '')
        if step == 'drop':
            self.cut()
        elif re.match(r'^\d{3}$', step):
            self.answer(int(step), ('<html><head><title>%s</title></head></html>\n' % step).encode('ascii'))
        elif step in MISFIT_RANGES and match and 0 < int(match.group(1)) < len(body):
            first = int(match.group(1))
            last, total = len(body) - 1, len(body)
            if step == 'wrongstart':
                first -= 1
            elif step == 'short':
                last -= 1
            else:
                total += 1000
            self.send_response(206)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Content-Length', str(last - first + 1))
            self.send_header('Content-Range', 'bytes %d-%d/%d' % (first, last, total))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.write(body[first:last + 1])
        else:
            cut = re.match(r'^cut(\d+)$', step)
            self.range_answer(relative, body, 1 if cut else 0, int(cut.group(1)) if cut else 0, True, answered=0)

    def range_answer(self, relative, body, cuts, limit, honour_ranges, answered=None):
        """A file with validators; ranges served when honour_ranges; the first
        `cuts` answers for the path close after `limit` bytes of body."""
        stat = os.stat(self.served_path(relative))
        etag = '"%x-%x"' % (stat.st_size, stat.st_mtime_ns)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        asked = self.headers.get('Range')
        if answered is None:
            answered = self.logged_answer_number()
        first = 0
        match = re.match(r'^bytes=(\d+)-$', asked or '')
        if_range = self.headers.get('If-Range')
        if honour_ranges and match and (if_range is None or if_range in (etag, modified)):
            first = int(match.group(1))
            if first >= len(body):
                self.send_response(416)
                self.send_header('Content-Range', 'bytes */%d' % len(body))
                self.send_header('Content-Length', '0')
                self.send_header('Connection', 'close')
                self.end_headers()
                return
        self.send_response(206 if first > 0 else 200)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(len(body) - first))
        if first > 0:
            self.send_header('Content-Range', 'bytes %d-%d/%d' % (first, len(body) - 1, len(body)))
        self.send_header('ETag', etag)
        self.send_header('Last-Modified', modified)
        self.send_header('Accept-Ranges', 'bytes' if honour_ranges else 'none')
        self.send_header('Connection', 'close')
        self.end_headers()
        if answered < cuts:
            self.wfile.write(body[first:first + limit])
            self.cut()
        else:
            self.wfile.write(body[first:])

    def head(self, length, content_type='application/octet-stream'):
        self.send_response(200)
        self.send_header('Content-Type', content_type)
        if length is not None:
            self.send_header('Content-Length', str(length))
        self.send_header('Connection', 'close')
        self.end_headers()

    def cut(self):
        self.wfile.flush()
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)

    def wait_for_client(self, seconds):
        """Sends nothing until the client closes or the time is up."""
        self.connection.settimeout(seconds)
        try:
            while self.connection.recv(1024):
                pass
        except OSError:
            pass

    def full_pen(self, name):
        if not PLAIN_NAME.match(name):
            self.answer(400, b'<html><head><title>400 Bad Request</title></head></html>\n')
            return
        # Wine cannot delete a link to a device: the pen made before goes now.
        shutil.rmtree(self.server.scratch, ignore_errors=True)
        folder = os.path.join(self.server.scratch, 'pen-%d' % next(self.server.pens))
        os.makedirs(os.path.join(folder, 'VYR'))
        os.symlink('/dev/full', os.path.join(folder, 'VYR', name))
        self.answer(200, folder.encode('utf-8'), 'text/plain')

    def file_answer(self, name, fields):
        """Answers a path that names a served file, or 404 when it names none."""
        split = split_path(self.path, fields)
        body = self.served_file(split[1]) if split else None
        if body is None:
            self.answer(404, b'<html><head><title>404 Not Found</title></head></html>\n')
            return
        args = split[0]
        if name == 'file':
            self.answer(200, body, 'application/octet-stream')
        elif name == 'typed':
            self.answer(200, body, args[0].replace('_', '/'))
        elif name == 'cutafter':
            self.head(len(body))
            self.wfile.write(body[:int(args[0])])
            self.cut()
        elif name == 'stall':
            self.head(len(body))
            self.wfile.write(body[:int(args[0])])
            self.wfile.flush()
            self.wait_for_client(SILENT_LIMIT_S if args[1] == 'forever' else int(args[1]) / 1000.0)
            self.close_connection = True
        elif name == 'pause':
            self.head(len(body))
            self.wfile.write(body[:int(args[0])])
            self.wfile.flush()
            time.sleep(int(args[1]) / 1000.0)
            self.wfile.write(body[int(args[0]):])
        elif name == 'chunkedcut':
            self.send_response(200)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Transfer-Encoding', 'chunked')
            self.end_headers()
            limit = int(args[0])
            for start in range(0, len(body), 4096):
                piece = body[start:start + 4096]
                self.wfile.write(b'%x\r\n' % len(piece))
                if start + len(piece) > limit:
                    self.wfile.write(piece[:limit - start])
                    self.cut()
                    return
                self.wfile.write(piece + b'\r\n')
            self.wfile.write(b'0\r\n\r\n')
        elif name in ('ranged', 'norange'):
            self.range_answer(split[1], body, int(args[0]), int(args[1]), name == 'ranged')
        elif name == 'datasequence' and not split[1].endswith(('.bda', '.bda.zip')):
            self.range_answer(split[1], body, 0, 0, True)
        elif name in ('sequence', 'datasequence'):
            self.sequence_answer(split[1], body, args[0].split(','))
        elif name == 'headcut':
            head = ('HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n'
                    % len(body)).encode('ascii')
            self.wfile.write(head[:int(args[0])])
            self.cut()

    def answer(self, status, body, content_type='text/html'):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        # Every request gets a connection (and a client certificate check) of its own.
        self.close_connection = True
        path = self.path
        name = path.split('?')[0].split('/')[1] if path.startswith('/') else ''
        if name in FILE_ANSWERS:
            self.file_answer(name, FILE_ANSWERS[name])
        elif path.startswith('/echo'):
            self.answer(200, self.requestline.encode('utf-8'), 'text/plain')
        elif path.startswith('/html200'):
            self.answer(200, b'<!DOCTYPE html>\n<html><body>Something went wrong</body></html>\n')
        elif path.startswith('/status/'):
            code = int(path.split('/')[2].split('?')[0])
            reason = http.server.BaseHTTPRequestHandler.responses.get(code, ('Error',))[0]
            title = '%d %s' % (code, reason)
            self.answer(code, ('<html><head><title>%s</title></head><body><h1>%s</h1></body></html>\n'
                               % (title, title)).encode('ascii'))
        elif path.startswith('/cut'):
            self.send_response(200)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Content-Length', '100000')
            self.end_headers()
            self.wfile.write(b'x' * 10000)
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif path.startswith('/silent'):
            self.connection.settimeout(SILENT_LIMIT_S)
            try:
                while self.connection.recv(1024):
                    pass
            except OSError:
                pass
            self.close_connection = True
        elif path.startswith('/slow/'):
            size = int(path.split('/')[2])
            self.send_response(200)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Content-Length', str(size))
            self.send_header('Connection', 'close')
            self.end_headers()
            while size > 0:
                piece = min(size, 8192)
                self.wfile.write(b'x' * piece)
                self.wfile.flush()
                size -= piece
                time.sleep(0.02)
        elif path.startswith('/empty'):
            self.answer(200, b'', 'application/octet-stream')
        elif path.startswith('/fullpen/'):
            self.full_pen(path.split('?')[0].split('/')[2])
        elif path.startswith('/redirect/'):
            code, rest = split_path(path, 1)
            self.send_response(int(code[0]))
            self.send_header('Location', '/' + rest)
            self.send_header('Content-Length', '0')
            self.send_header('Connection', 'close')
            self.end_headers()
        elif path.startswith('/announce/'):
            length, sent = (int(x) for x in path.split('?')[0].split('/')[2:4])
            self.head(length)
            self.wfile.write(b'x' * sent)
            self.cut()
        elif path.startswith('/bigpart/'):
            total = int(path.split('?')[0].split('/')[2])
            match = re.match(r'^bytes=(\d+)-$', self.headers.get('Range') or '')
            if not match or not 0 <= total - int(match.group(1)) <= (1 << 20):
                self.answer(416, b'')
                return
            first = int(match.group(1))
            self.send_response(206)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Content-Length', str(total - first))
            self.send_header('Content-Range', 'bytes %d-%d/%d' % (first, total - 1, total))
            self.send_header('ETag', '"big"')
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.write(b'x' * (total - first))
        elif path.startswith('/bytes/'):
            self.answer(200, b'x' * int(path.split('/')[2]), 'application/octet-stream')
        else:
            self.answer(404, b'<html><head><title>404 Not Found</title></head></html>\n')


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context, root, scratch, request_log):
        super().__init__(('127.0.0.1', 0), Handler)
        self.context = context
        self.root = root
        self.scratch = scratch
        self.pens = itertools.count()
        self.lock = threading.Lock()
        self.answers = collections.Counter()
        self.request_log = request_log

    # The TLS handshake runs on the request's own thread, so a client that
    # stalls in it cannot block the others.
    def finish_request(self, request, client_address):
        try:
            request.settimeout(30)
            tls = self.context.wrap_socket(request, server_side=True)
            tls.settimeout(None)
        except (OSError, ssl.SSLError):
            return
        try:
            self.RequestHandlerClass(tls, client_address, self)
        except (OSError, ssl.SSLError):
            pass
        finally:
            try:
                tls.close()
            except OSError:
                pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--pki', required=True)
    parser.add_argument('--port-file', required=True)
    parser.add_argument('--root', default=os.environ.get('VYR3_HTTPS_ROOT', '.'),
                        help='the folder nginx serves (default: $VYR3_HTTPS_ROOT)')
    parser.add_argument('--scratch', help='where fixtures are made (default: full-pens beside the port file)')
    parser.add_argument('--request-log', help='where requests for ranges are written (default: beside the port file)')
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.pki + '/server.pem', args.pki + '/server.key')
    context.load_verify_locations(args.pki + '/ca.pem')
    context.verify_mode = ssl.CERT_REQUIRED
    scratch = args.scratch or os.path.join(os.path.dirname(os.path.abspath(args.port_file)), 'full-pens')
    log_path = args.request_log or os.path.join(os.path.dirname(os.path.abspath(args.port_file)), 'requests.log')
    server = Server(context, args.root, scratch, open(log_path, 'a', encoding='utf-8'))
    with open(args.port_file, 'w') as out:
        out.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == '__main__':
    sys.exit(main())
