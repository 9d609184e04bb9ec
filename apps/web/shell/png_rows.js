// The game's PNG atlases decoded a band of rows at a time, as the GPU takes them: the file is
// inflated by the browser as a stream (a little ahead of what is wanted), and each band is
// unfiltered and premultiplied (rounded as the game's own decoder does) into one small reused
// array. No whole picture is ever held: a decoded 2048-pixel-wide atlas is 10 MB or more, and the
// page would hold it until the garbage collector came by. The baker writes 8-bit RGBA without
// interlacing; anything else is not taken here (the page decodes it another way). The page has
// checked each file against the build's integrity list; the checks here keep a damaged or foreign
// file from being read out of bounds all the same.
'use strict';

const PngRows = (() => {
  const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const MAX_SIDE = 4096;
  const AHEAD = 1 << 20;   // inflated bytes waiting at most
  const SLICE = 16 << 10;  // compressed bytes inflated in one step (about ten times that out)

  const u32 = (b, at) => ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
  // A large array's memory goes now rather than at the collector's next pass.
  const free = (view) => { try { if (view && view.buffer.transfer) view.buffer.transfer(0); } catch (e) { /* collector */ } };

  // The picture's size and its compressed rows, or null when this is not a PNG taken here.
  function chunksOf(bytes) {
    if (bytes.length < 8 || SIGNATURE.some((v, i) => bytes[i] !== v)) return null;
    let width = 0, height = 0;
    const data = [];
    for (let at = 8; at + 12 <= bytes.length;) {
      const length = u32(bytes, at);
      const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      if (length > bytes.length - at - 12) return null;
      const body = bytes.subarray(at + 8, at + 8 + length);
      if (type === 'IHDR') {
        if (length !== 13) return null;
        width = u32(body, 0);
        height = u32(body, 4);
        // 8 bits, RGBA, deflate, adaptive filters, no interlace
        if (body[8] !== 8 || body[9] !== 6 || body[10] !== 0 || body[11] !== 0 || body[12] !== 0) return null;
        if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return null;
      } else if (type === 'IDAT') {
        if (!width) return null;
        data.push(body);
      } else if (type === 'IEND') {
        return width && data.length ? { width, height, data } : null;
      }
      at += 12 + length;
    }
    return null;
  }

  class Rows {
    constructor(png) {
      this.width = png.width;
      this.height = png.height;
      this.stride = png.width * 4;
      this.row = 0;                 // rows handed out so far
      this.error = '';
      this.pieces = [];             // inflated, not yet used
      this.waiting = 0;             // their bytes
      this.used = 0;                // bytes of the first piece already used
      this.ended = false;
      this.reading = false;
      this.prev = new Uint8Array(this.stride);   // the row above, unfiltered, not premultiplied
      this.cur = new Uint8Array(this.stride);
      this.line = new Uint8Array(this.stride + 1);
      this.band = null;
      // The compressed rows go to the inflater a small slice at a time, as it is read: handed a
      // whole file, it inflates all of it in one go (a long task, and every row at once).
      const parts = png.data;
      let part = 0, at = 0;
      const source = new ReadableStream({
        pull(c) {
          while (part < parts.length && at >= parts[part].length) { part++; at = 0; }
          if (part >= parts.length) { c.close(); return; }
          const n = Math.min(SLICE, parts[part].length - at);
          c.enqueue(parts[part].slice(at, at + n));
          at += n;
        },
      }, { highWaterMark: 0 });
      this.reader = source.pipeThrough(new DecompressionStream('deflate')).getReader();
      this.pull();
    }

    // Keeps about AHEAD bytes inflated ahead of the rows wanted.
    pull() {
      if (this.reading || this.ended || this.error || this.waiting >= AHEAD) return;
      this.reading = true;
      this.reader.read().then(({ done, value }) => {
        this.reading = false;
        if (done) this.ended = true;
        else if (value.length) {
          this.pieces.push(value);
          this.waiting += value.length;
        }
        this.pull();
      }, (e) => {
        this.reading = false;
        this.error = 'its compressed rows are damaged (' + e.message + ')';
      });
    }

    // Rows that can be decoded now without waiting for the inflater.
    ready() {
      const whole = Math.floor(this.waiting / (this.stride + 1));
      return Math.min(whole, this.height - this.row);
    }

    // The next `count` rows as premultiplied RGBA (a view valid until the next call), or null
    // when fewer are inflated yet (or on a fault: see `error`).
    next(count) {
      count = Math.min(count, this.height - this.row);
      if (this.error || count <= 0) return null;
      if (this.ready() < count) {
        if (this.ended) this.error = 'its rows end early (damaged file)';
        this.pull();
        return null;
      }
      const stride = this.stride;
      if (!this.band || this.band.length < count * stride) this.band = new Uint8Array(count * stride);
      const band = this.band.subarray(0, count * stride);
      for (let r = 0; r < count; ++r) {
        this.take(this.line);
        if (!this.unfilter(this.line, band, r * stride)) {
          this.error = 'a row has an unknown filter (damaged file)';
          return null;
        }
      }
      premultiply(band);
      this.row += count;
      if (this.row < this.height) this.pull();
      else this.closeStream();
      return band;
    }

    take(out) {
      let at = 0;
      while (at < out.length) {
        const piece = this.pieces[0];
        const n = Math.min(piece.length - this.used, out.length - at);
        out.set(piece.subarray(this.used, this.used + n), at);
        at += n;
        this.used += n;
        if (this.used === piece.length) {
          this.pieces.shift();
          free(piece);
          this.used = 0;
        }
      }
      this.waiting -= out.length;
    }

    // One filtered line into `band` at `to`; the unfiltered row is kept (in `prev`, the two row
    // arrays swapped) for the next. (`prev` starts as zeros, the row above the first; the first
    // pixel's four bytes have no left neighbour, and the loops after them have no tests.)
    unfilter(line, band, to) {
      const stride = this.stride, up = this.prev, cur = this.cur;
      switch (line[0]) {
        case 0:
          cur.set(line.subarray(1));
          break;
        case 1:
          for (let x = 0; x < 4; ++x) cur[x] = line[x + 1];
          for (let x = 4; x < stride; ++x) cur[x] = (line[x + 1] + cur[x - 4]) & 255;
          break;
        case 2:
          for (let x = 0; x < stride; ++x) cur[x] = (line[x + 1] + up[x]) & 255;
          break;
        case 3:
          for (let x = 0; x < 4; ++x) cur[x] = (line[x + 1] + (up[x] >> 1)) & 255;
          for (let x = 4; x < stride; ++x) cur[x] = (line[x + 1] + ((cur[x - 4] + up[x]) >> 1)) & 255;
          break;
        case 4:
          for (let x = 0; x < 4; ++x) cur[x] = (line[x + 1] + up[x]) & 255;
          for (let x = 4; x < stride; ++x) {
            const a = cur[x - 4], b = up[x], c = up[x - 4];
            const p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
            cur[x] = (line[x + 1] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 255;
          }
          break;
        default:
          return false;
      }
      band.set(cur, to);
      this.prev = cur;
      this.cur = up;
      return true;
    }

    closeStream() {
      for (const p of this.pieces) free(p);
      this.pieces = [];
      this.waiting = 0;
      this.ended = true;
      this.reader.cancel().catch(() => {});
      this.prev = this.cur = this.line = null;
    }

    // Everything goes: at the end (the rows are on the GPU) or before (no longer wanted).
    cancel() {
      if (this.prev) this.closeStream();
      this.band = null;
    }
  }

  // round(c * a / 255), as the game's decoder has it.
  function premultiply(px) {
    for (let i = 3; i < px.length; i += 4) {
      const a = px[i];
      if (a === 255) continue;
      if (a === 0) {
        px[i - 3] = px[i - 2] = px[i - 1] = 0;
        continue;
      }
      let t = px[i - 3] * a + 128;
      px[i - 3] = (t + (t >> 8)) >> 8;
      t = px[i - 2] * a + 128;
      px[i - 2] = (t + (t >> 8)) >> 8;
      t = px[i - 1] * a + 128;
      px[i - 1] = (t + (t >> 8)) >> 8;
    }
  }

  return {
    // A band source for this file, or null when it is not a PNG taken here (or the browser has no
    // DecompressionStream).
    open(bytes) {
      if (typeof DecompressionStream !== 'function' || typeof ReadableStream !== 'function') return null;
      const png = chunksOf(bytes);
      return png ? new Rows(png) : null;
    },
  };
})();

if (typeof module === 'object' && module.exports) module.exports = { PngRows };
