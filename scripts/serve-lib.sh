# Sourced by the scripts that serve a built site: `serve SERVER.py DIR` starts the server on a free
# 127.0.0.1 port, stops it when the script exits, and sets `url` to where it serves.
serve() {
  serve_log="$(mktemp)"
  python3 "$1" "$2" 0 >"$serve_log" 2>&1 &
  serve_pid=$!
  trap 'kill "$serve_pid" 2>/dev/null || true; rm -f "$serve_log"' EXIT
  url=""
  for _ in $(seq 1 100); do
    url="$(sed -n 's/^serving //p' "$serve_log")"
    [ -n "$url" ] && break
    kill -0 "$serve_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$url" ] || { echo "$(basename "$0"): the server did not start:" >&2; cat "$serve_log" >&2; exit 1; }
}
