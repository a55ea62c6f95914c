# Loopback HTTP proxies (tinyproxy) for the proxy tests: one open to all, one
# that demands basic credentials. Sourced by scripts/test.sh after https.sh,
# whose ports they may tunnel to; started for the run and stopped with it.
#
# Exports:
#   VYR3_PROXY_PORT, VYR3_PROXY_LOG_WIN
#                          the open proxy on 127.0.0.1 and its log (one line
#                          per request, "CONNECT host:port" or "GET <url>")
#   VYR3_AUTH_PROXY_PORT, VYR3_AUTH_PROXY_LOG_WIN
#                          the proxy that demands VYR3_PROXY_USER and
#                          VYR3_PROXY_PASSWORD
# The proxy tests change the browser settings of a Wine prefix of their own
# (wine-test-proxy beside the test prefix, run by scripts/wine-run-proxy), so
# no other test sees a proxy; the test CA is trusted there too.
# Wine's WinHTTP tunnels to a proxy only when the proxy's host name differs
# from the server's: the proxies are named 127.0.0.1, the servers localhost.

proxy_start_one() {  # name, extra configuration line
  local name=$1 extra=$2 dir="$BUILD_ROOT/services/$1" port
  rm -rf "$dir" && mkdir -p "$dir"
  port=$(https_free_port)
  cat > "$dir/tinyproxy.conf" <<EOC
Port $port
Listen 127.0.0.1
Allow 127.0.0.1
Timeout 30
MaxClients 32
LogFile "$dir/proxy.log"
LogLevel Connect
ConnectPort $VYR3_HTTPS_PORT
ConnectPort $VYR3_SCRIPTED_PORT
$extra
EOC
  tinyproxy -d -c "$dir/tinyproxy.conf" >/dev/null 2>&1 &
  SESSION_PIDS+=($!)
  https_wait_for_port "$port"
  PROXY_STARTED_PORT=$port
  PROXY_STARTED_LOG=$(https_windows_path "$dir/proxy.log")
}

start_proxy() {
  export VYR3_PROXY_USER=reader VYR3_PROXY_PASSWORD=PenProxy7
  proxy_start_one proxy ""
  export VYR3_PROXY_PORT=$PROXY_STARTED_PORT VYR3_PROXY_LOG_WIN=$PROXY_STARTED_LOG
  proxy_start_one auth-proxy "BasicAuth $VYR3_PROXY_USER $VYR3_PROXY_PASSWORD"
  export VYR3_AUTH_PROXY_PORT=$PROXY_STARTED_PORT VYR3_AUTH_PROXY_LOG_WIN=$PROXY_STARTED_LOG
  local prefix="${WINEPREFIX:?}-proxy"
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix https_trust_test_ca
    WINEPREFIX=$prefix "${WINESERVER:?}" -k 2>/dev/null || true
  fi
}
