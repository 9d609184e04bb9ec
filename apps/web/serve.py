#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 only. Usage: serve.py SITE_DIR [PORT] (PORT 0: a free one).
Prints "serving http://127.0.0.1:PORT/" once it listens."""
import functools
import gzip
import http.server
import io
import os
import sys

# Text, the code and the art library shrink well; pictures and sounds are compressed already.
COMPRESSIBLE = {".wasm", ".js", ".json", ".html", ".webmanifest", ".qlib", ".svg", ".css", ".txt"}


def accepted(header):
    """The content codings an Accept-Encoding header allows ("br;q=0" refuses br)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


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
        ".txt": "text/plain; charset=utf-8",
        ".html": "text/html; charset=utf-8",
    }

    _gzipped = {}   # path -> (mtime, bytes), for a file the build left no .gz beside

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()   # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if os.path.splitext(path)[1] not in COMPRESSIBLE or not os.path.isfile(path):
            return super().send_head()
        codings = accepted(self.headers.get("Accept-Encoding"))
        # The build's own compressed forms first (brotli, then gzip); gzip made here for a file
        # without them; else the file as it is. Each answer says it depends on Accept-Encoding.
        for coding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if coding in codings and os.path.isfile(path + suffix):
                with open(path + suffix, "rb") as f:
                    return self.answer(path, f.read(), coding)
        if "gzip" in codings and not os.path.isfile(path + ".gz") and not os.path.isfile(path + ".br"):
            mtime = os.path.getmtime(path)
            cached = self._gzipped.get(path)
            if not cached or cached[0] != mtime:
                with open(path, "rb") as f:
                    cached = (mtime, gzip.compress(f.read(), 6))
                self._gzipped[path] = cached
            return self.answer(path, cached[1], "gzip")
        with open(path, "rb") as f:
            return self.answer(path, f.read(), None)

    def answer(self, path, body, coding):
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding:
            self.send_header("Content-Encoding", coding)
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
