# HTTPS test servers that demand a client certificate, for every test that
# talks to "the server". Sourced by scripts/test.sh; start_https starts them
# for the run (stopped with it through SESSION_PIDS).
#
# Exports (Wine passes them on to the Windows test programs):
#   VYR3_HTTPS_PORT        nginx on https://localhost:<port>/, serving the
#                          fixture folder below (ssl_verify_client on)
#   VYR3_HTTPS_ROOT        that folder as a Unix path (set it before the run
#                          to serve another folder; default
#                          $BUILD_ROOT/https-root, created empty if missing)
#   VYR3_HTTPS_ROOT_WIN    the same folder as a Windows path (Z:\...)
#                          Under /throttled/ nginx serves the same files at
#                          2 MB/s: a transfer that lasts long enough to be
#                          cancelled or cut by a test. Under /paced/<KiB>/
#                          the same files at <KiB> KiB/s per connection.
#   VYR3_HTTPS_ACCESS_LOG_WIN
#                          nginx's access log (a line per request, with its
#                          status and the bytes of body sent)
#   VYR3_SCRIPTED_PORT     the scriptable server (scripts/services/https/
#                          scripted_server.py): error pages, 404/500, a cut
#                          body, a server that never answers
#   VYR3_SCRIPTED_LOG_WIN  its log of requests for ranges
#   VYR3_TEST_PKI, VYR3_TEST_PKI_WIN
#                          folder with ca.pem, client.p12 (the client
#                          certificate, accepted by both servers) and
#                          stranger.p12 (one from a CA they do not trust)
#   VYR3_CLIENT_P12_PASSWORD  password of both PKCS#12 files (the tool's
#                          default certificate password)
# The test CA is added to the root store of the run's own Wine prefix, so the
# product keeps the platform's server-certificate checks.

https_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

https_wait_for_port() {  # port
  local deadline=$((SECONDS + 20))
  until python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $1), 1)" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { log "no server on port $1"; return 1; }
    sleep 0.1
  done
}

https_windows_path() { printf 'Z:%s' "${1//\//\\}"; }

https_trust_test_ca() {
  local reg="$VYR3_TEST_PKI/trust-ca.reg" thumbprint
  thumbprint=$(python3 "$ROOT/scripts/services/https/trust_ca.py" "$VYR3_TEST_PKI/ca.pem" "$reg")
  [ -f "$WINEPREFIX/.vyr3-user-trusted-$thumbprint" ] && return 0
  "$WINE64" reg import "$(https_windows_path "$reg")" >/dev/null 2>&1 || { log "could not trust the test CA"; return 1; }
  touch "$WINEPREFIX/.vyr3-user-trusted-$thumbprint"
}

start_https() {
  local services="$BUILD_ROOT/services"
  export VYR3_CLIENT_P12_PASSWORD=Kelmor
  export VYR3_TEST_PKI="$BUILD_ROOT/test-pki"
  # Made again when the script that makes it changed.
  if [ ! -f "$VYR3_TEST_PKI/ready" ] || [ "$ROOT/scripts/services/https/make_pki.sh" -nt "$VYR3_TEST_PKI/ready" ]; then
    log "making the test certificates"
    rm -rf "$VYR3_TEST_PKI"
    bash "$ROOT/scripts/services/https/make_pki.sh" "$VYR3_TEST_PKI" "$VYR3_CLIENT_P12_PASSWORD"
  fi
  export VYR3_TEST_PKI_WIN=$(https_windows_path "$VYR3_TEST_PKI")
  https_trust_test_ca

  export VYR3_HTTPS_ROOT=${VYR3_HTTPS_ROOT:-$BUILD_ROOT/https-root}
  mkdir -p "$VYR3_HTTPS_ROOT" "$services/nginx/tmp"
  export VYR3_HTTPS_ROOT_WIN=$(https_windows_path "$VYR3_HTTPS_ROOT")
  export VYR3_HTTPS_PORT=$(https_free_port)
  local conf="$services/nginx/nginx.conf" tmp="$services/nginx/tmp"
  cat > "$conf" <<EON
daemon off;
master_process off;
worker_processes 1;
pid $services/nginx/nginx.pid;
error_log $services/nginx/error.log;
events { worker_connections 64; }
http {
  access_log $services/nginx/access.log;
  client_body_temp_path $tmp/body;
  proxy_temp_path $tmp/proxy;
  fastcgi_temp_path $tmp/fastcgi;
  uwsgi_temp_path $tmp/uwsgi;
  scgi_temp_path $tmp/scgi;
  default_type application/octet-stream;
  # A connection per request, so every request shows its own client certificate.
  keepalive_timeout 0;
  server {
    listen 127.0.0.1:$VYR3_HTTPS_PORT ssl;
    server_name localhost;
    ssl_certificate $VYR3_TEST_PKI/server.pem;
    ssl_certificate_key $VYR3_TEST_PKI/server.key;
    ssl_client_certificate $VYR3_TEST_PKI/ca.pem;
    ssl_verify_client on;
    root $VYR3_HTTPS_ROOT;
    location /throttled/ {
      alias $VYR3_HTTPS_ROOT/;
      limit_rate 2m;
    }
    location ~ ^/paced/(?<kib>[0-9]+)/(?<file>.*)\$ {
      alias $VYR3_HTTPS_ROOT/\$file;
      limit_rate \${kib}k;
    }
  }
}
EON
  : > "$services/nginx/access.log"
  export VYR3_HTTPS_ACCESS_LOG_WIN=$(https_windows_path "$services/nginx/access.log")
  nginx -c "$conf" -e "$services/nginx/error.log" &
  SESSION_PIDS+=($!)
  https_wait_for_port "$VYR3_HTTPS_PORT"

  local portFile="$services/scripted.port"
  rm -f "$portFile"
  : > "$services/scripted-requests.log"
  export VYR3_SCRIPTED_LOG_WIN=$(https_windows_path "$services/scripted-requests.log")
  python3 "$ROOT/scripts/services/https/scripted_server.py" --pki "$VYR3_TEST_PKI" --port-file "$portFile" \
    --request-log "$services/scripted-requests.log" &
  SESSION_PIDS+=($!)
  local deadline=$((SECONDS + 20))
  until [ -s "$portFile" ]; do
    [ $SECONDS -lt $deadline ] || { log "the scripted server did not start"; return 1; }
    sleep 0.1
  done
  export VYR3_SCRIPTED_PORT=$(cat "$portFile")
  https_wait_for_port "$VYR3_SCRIPTED_PORT"
}
