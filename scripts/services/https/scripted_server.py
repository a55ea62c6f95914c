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
"""
import argparse
import http.server
import socket
import ssl
import sys
import threading
import time

SILENT_LIMIT_S = 120


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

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
        if path.startswith('/echo'):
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
        elif path.startswith('/bytes/'):
            self.answer(200, b'x' * int(path.split('/')[2]), 'application/octet-stream')
        else:
            self.answer(404, b'<html><head><title>404 Not Found</title></head></html>\n')


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context):
        super().__init__(('127.0.0.1', 0), Handler)
        self.context = context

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
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.pki + '/server.pem', args.pki + '/server.key')
    context.load_verify_locations(args.pki + '/ca.pem')
    context.verify_mode = ssl.CERT_REQUIRED
    server = Server(context)
    with open(args.port_file, 'w') as out:
        out.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == '__main__':
    sys.exit(main())
