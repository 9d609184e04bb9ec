#!/usr/bin/env python3
"""The game's own server (apps/web/serve.py) that also notes when it sent how many bytes, so that a
benchmark can ask what went out between two moments, whoever asked for it (the page, its workers,
its service worker). Usage: counting_server.py DIR [PORT]; GET /__sent?from=MS&to=MS (epoch ms)
answers the bytes sent (headers and bodies, as they went on the wire) in that span."""
import functools
import http.server
import importlib.util
import os
import sys
import threading
import time
import urllib.parse

_spec = importlib.util.spec_from_file_location(
    "serve", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "apps", "web", "serve.py"))
serve = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(serve)

_lock = threading.Lock()
_sent = []   # (epoch ms, bytes)


class _Counted:
    def __init__(self, inner):
        self._inner = inner

    def write(self, data):
        n = self._inner.write(data)
        with _lock:
            _sent.append((time.time() * 1000, len(data)))
        return n

    def __getattr__(self, name):
        return getattr(self._inner, name)


class Handler(serve.Handler):
    def setup(self):
        super().setup()
        self.wfile = _Counted(self.wfile)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/__sent":
            return super().do_GET()
        q = urllib.parse.parse_qs(url.query)
        lo, hi = float(q.get("from", ["0"])[0]), float(q.get("to", ["1e20"])[0])
        with _lock:
            total = sum(n for t, n in _sent if lo <= t <= hi)
        body = str(total).encode()
        self.wfile = self.wfile._inner   # the answer itself is not counted
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=sys.argv[1]))
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
