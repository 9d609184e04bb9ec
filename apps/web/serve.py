#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 only. Usage: serve.py SITE_DIR [PORT] (PORT 0: a free one).
Prints "serving http://127.0.0.1:PORT/" once it listens."""
import functools
import gzip
import http.server
import io
import os
import sys

# Text and the art library shrink well; pictures and sounds are compressed already.
COMPRESSIBLE = {".wasm", ".js", ".json", ".html", ".webmanifest", ".qlib", ".svg", ".css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
        ".ogg": "audio/ogg",
        ".qlib": "application/octet-stream",
        ".astcz": "application/octet-stream",
    }

    _gzipped = {}   # path -> (mtime, bytes)

    def send_head(self):
        path = self.translate_path(self.path)
        if (os.path.splitext(path)[1] not in COMPRESSIBLE or not os.path.isfile(path)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        mtime = os.path.getmtime(path)
        cached = self._gzipped.get(path)
        if not cached or cached[0] != mtime:
            with open(path, "rb") as f:
                cached = (mtime, gzip.compress(f.read(), 6))
            self._gzipped[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)

    def end_headers(self):
        # Always revalidate: a rebuilt game shows on the next reload (offline play is the service
        # worker's job, not the HTTP cache's).
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    except ValueError:
        print(f"serve.py: bad port {sys.argv[2]!r}", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=sys.argv[1])
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        print(f"serve.py: cannot listen on 127.0.0.1:{port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
