// The game's PNG atlases decoded a band of rows at a time, as the GPU takes them: the compressed
// rows are inflated here into one small ring (the browser's own inflater makes a new array for
// every piece it gives, tens of megabytes of garbage over a level's art), and each band is
// unfiltered and premultiplied (rounded as the game's own decoder does) into one reused array, or
// into the caller's. No whole picture is ever held, nothing is allocated after the start. The
// baker writes 8-bit RGBA without interlacing, and the glyphs' atlas (white ink alone) as 8-bit
// grey of its coverage, whose bands come out as that one byte a pixel (`channels` 1, for a
// one-channel texture); anything else is not taken here (the page decodes it another way). A damaged file is refused with a reason, as the game's decoder refuses it (each
// chunk's CRC, the stream's checksum, rows that fill the picture exactly), and no file is ever read
// out of bounds.
'use strict';

const PngRows = (() => {
  const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const MAX_SIDE = 4096;

  const u32 = (b, at) => ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
  // A large array goes now rather than at the collector's next pass (one the browser made, a
  // fetched file, still waits for it). Only a view of a whole buffer: a part may be the caller's.
  const free = (view) => {
    try {
      if (view && view.buffer.transfer && view.byteOffset === 0 && view.byteLength === view.buffer.byteLength) view.buffer.transfer(0);
    } catch (e) { /* left to the collector */ }
  };

  let crcTable = null;
  function crc32(b, from, to) {
    if (!crcTable) {
      crcTable = new Int32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c;
      }
    }
    let c = -1;
    for (let i = from; i < to; ++i) c = crcTable[(c ^ b[i]) & 255] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  }

  // The picture's size and where its compressed rows are, or null when this is not a PNG taken
  // here; `error` says what is wrong with a damaged one. Several IDAT chunks are moved together in
  // the file itself (it is read only here).
  function chunksOf(bytes) {
    if (bytes.length < 8 || SIGNATURE.some((v, i) => bytes[i] !== v)) return null;
    let width = 0, height = 0, channels = 0, error = '', ended = false;
    const data = [];
    for (let at = 8; at + 12 <= bytes.length;) {
      const length = u32(bytes, at);
      const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      if (length > bytes.length - at - 12) return null;
      const body = at + 8;
      if (!error && crc32(bytes, at + 4, body + length) !== u32(bytes, body + length))
        error = 'its ' + type.replace(/[^ -~]/g, '?') + ' chunk fails its CRC check (damaged file)';
      if (type === 'IHDR') {
        if (length !== 13) return null;
        width = u32(bytes, body);
        height = u32(bytes, body + 4);
        // 8 bits, RGBA or grey, deflate, adaptive filters, no interlace
        const type = bytes[body + 9];
        if (bytes[body + 8] !== 8 || (type !== 6 && type !== 0) || bytes[body + 10] !== 0 || bytes[body + 11] !== 0 ||
            bytes[body + 12] !== 0) return null;
        channels = type === 6 ? 4 : 1;
        if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return null;
      } else if (type === 'IDAT') {
        if (!width) return null;
        if (ended && !error) error = 'its rows are split by other chunks (damaged file)';
        data.push([body, length]);
      } else if (type === 'IEND') {
        if (!width || !data.length) return null;
        const start = data[0][0];
        let end = start;
        for (const [from, n] of data) {
          if (from !== end) bytes.copyWithin(end, from, from + n);
          end += n;
        }
        return { width, height, channels, bytes, start, end, error };
      } else if (type === 'tRNS' && channels === 1) return null;   // a colour key: not coverage
      else if (data.length) ended = true;
      at += 12 + length;
    }
    return null;
  }

  // --- inflate (RFC 1950/1951), from a whole stream in memory, a given number of bytes at a time --

  const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131,
                       163, 195, 227, 258];
  const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  const DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
                     3073, 4097, 6145, 8193, 12289, 16385, 24577];
  const DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
  const CLEN_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  const RING = 1 << 16, MASK = RING - 1;   // the last 32 KB are what a match may reach back to
  const HEADER = 0, STORED = 1, CODES = 2, DONE = 3;

  // A Huffman code as one table read by the next `bits` input bits (least significant first):
  // (code length << 16) | symbol, 0 where no code starts. The codes' lengths in `lengths`.
  class Code {
    constructor(size) {
      this.table = new Int32Array(size);
      this.bits = 0;
      this.count = new Uint16Array(16);
      this.next = new Uint16Array(16);
    }
    // False when the lengths are over-subscribed (a damaged stream).
    build(lengths, from, n) {
      const count = this.count, next = this.next, table = this.table;
      count.fill(0);
      let bits = 0;
      for (let i = 0; i < n; ++i) {
        const len = lengths[from + i];
        count[len]++;
        if (len > bits) bits = len;
      }
      count[0] = 0;
      let left = 1;
      for (let len = 1; len <= 15; ++len) {
        left = (left << 1) - count[len];
        if (left < 0) return false;
      }
      this.bits = bits;
      const size = 1 << bits;
      table.fill(0, 0, size);
      if (!bits) return true;
      for (let len = 1, code = 0; len <= 15; ++len) {
        next[len] = code;
        code = (code + count[len]) << 1;
      }
      for (let sym = 0; sym < n; ++sym) {
        const len = lengths[from + sym];
        if (!len) continue;
        let code = next[len]++, rev = 0;
        for (let k = 0; k < len; ++k) { rev = (rev << 1) | (code & 1); code >>= 1; }
        const entry = (len << 16) | sym;
        for (let k = rev; k < size; k += 1 << len) table[k] = entry;
      }
      return true;
    }
  }

  class Inflater {
    // The zlib stream in src[start, end).
    constructor(src, start, end) {
      this.src = src;
      this.pos = start;
      this.end = end;
      this.hold = 0;          // input bits read ahead, least significant first
      this.count = 0;         // how many
      this.ring = new Uint8Array(RING);
      this.out = 0;           // bytes inflated so far
      this.state = HEADER;
      this.last = false;      // the block being read is the stream's last
      this.left = 0;          // stored bytes left in the block
      this.copy = 0;          // bytes of a match left to copy
      this.dist = 0;
      this.a = 1;             // Adler-32 of what was read out
      this.b = 0;
      this.error = '';
      this.lit = new Code(1 << 15);
      this.dists = new Code(1 << 15);
      this.lengths = new Uint8Array(288 + 32);   // of the fixed codes, and of the code-length code
      this.codeLengths = new Uint8Array(286 + 30);
      const cmf = src[start], flg = src[start + 1];
      if (end - start < 6 || (cmf & 15) !== 8 || cmf >> 4 > 7 || ((cmf << 8) | flg) % 31 !== 0 || flg & 32) {
        this.error = 'its compressed rows are no zlib stream (damaged file)';
        return;
      }
      this.pos += 2;
    }

    bits(n) {
      while (this.count < n) {
        this.hold |= (this.pos < this.end ? this.src[this.pos] : 0) << this.count;
        this.pos++;
        this.count += 8;
      }
      const v = this.hold & ((1 << n) - 1);
      this.hold >>>= n;
      this.count -= n;
      return v;
    }

    // Reading went past the end of the stream (zeros were read in its place).
    overran() {
      return this.pos > this.end && (this.pos - this.end) * 8 > this.count;
    }

    fail(why) {
      if (!this.error) this.error = why;
      this.state = DONE;
      return false;
    }

    // A block's header, and its codes.
    header() {
      if (this.last) { this.state = DONE; return true; }
      this.last = this.bits(1) === 1;
      const type = this.bits(2);
      if (type === 0) {
        // to the byte boundary, giving back whole bytes read ahead
        this.bits(this.count & 7);
        this.pos -= this.count >> 3;
        this.hold = this.count = 0;
        const s = this.src, p = this.pos;
        if (p + 4 > this.end) return this.fail('its rows end early (damaged file)');
        const len = s[p] | (s[p + 1] << 8), nlen = s[p + 2] | (s[p + 3] << 8);
        if ((len ^ 0xffff) !== nlen) return this.fail('its compressed rows are damaged (a stored block\'s length)');
        this.pos += 4;
        this.left = len;
        this.state = STORED;
        return true;
      }
      const lengths = this.lengths;
      if (type === 1) {
        lengths.fill(8, 0, 144);
        lengths.fill(9, 144, 256);
        lengths.fill(7, 256, 280);
        lengths.fill(8, 280, 288);
        lengths.fill(5, 288, 320);
        this.lit.build(lengths, 0, 288);
        this.dists.build(lengths, 288, 32);
        this.state = CODES;
        return true;
      }
      if (type !== 2) return this.fail('its compressed rows are damaged (an unknown block type)');
      const nlit = this.bits(5) + 257, ndist = this.bits(5) + 1, nclen = this.bits(4) + 4;
      if (nlit > 286 || ndist > 30) return this.fail('its compressed rows are damaged (too many codes)');
      lengths.fill(0, 0, 19);
      for (let i = 0; i < nclen; ++i) lengths[CLEN_ORDER[i]] = this.bits(3);
      const clen = this.dists;   // (its table is free until the distance code is made)
      if (!clen.build(lengths, 0, 19)) return this.fail('its compressed rows are damaged (a bad code)');
      const n = nlit + ndist;
      const code = this.codeLengths;
      for (let i = 0; i < n;) {
        const sym = this.symbol(clen);
        if (sym < 0) return false;
        if (sym < 16) { code[i++] = sym; continue; }
        let repeat, value = 0;
        if (sym === 16) {
          if (i === 0) return this.fail('its compressed rows are damaged (a repeat with nothing before)');
          value = code[i - 1];
          repeat = 3 + this.bits(2);
        } else repeat = sym === 17 ? 3 + this.bits(3) : 11 + this.bits(7);
        if (i + repeat > n) return this.fail('its compressed rows are damaged (too many code lengths)');
        code.fill(value, i, i + repeat);
        i += repeat;
      }
      if (!code[256]) return this.fail('its compressed rows are damaged (no end of block)');
      if (!this.lit.build(code, 0, nlit) || !this.dists.build(code, nlit, ndist))
        return this.fail('its compressed rows are damaged (a bad code)');
      this.state = CODES;
      return true;
    }

    // The next symbol of `code`, or -1 (and the error) where no code matches.
    symbol(code) {
      const bits = code.bits;
      if (this.count < bits) {
        let hold = this.hold, count = this.count, pos = this.pos;
        const src = this.src, end = this.end;
        while (count < bits) { hold |= (pos < end ? src[pos] : 0) << count; pos++; count += 8; }
        this.hold = hold; this.count = count; this.pos = pos;
      }
      const e = bits ? code.table[this.hold & ((1 << bits) - 1)] : 0;
      const len = e >>> 16;
      if (!len) { this.fail('its compressed rows are damaged (an unknown code)'); return -1; }
      this.hold >>>= len;
      this.count -= len;
      return e & 0xffff;
    }

    // Inflates `n` more bytes into the ring; false on a fault (see `error`).
    produce(n) {
      const ring = this.ring, src = this.src;
      let out = this.out;
      const until = out + n;
      while (out < until) {
        if (this.copy) {
          const dist = this.dist;
          let m = Math.min(this.copy, until - out);
          this.copy -= m;
          for (; m > 0; --m, ++out) ring[out & MASK] = ring[(out - dist) & MASK];
          continue;
        }
        if (this.state === CODES) {
          const lit = this.lit, litTable = lit.table, litMask = (1 << lit.bits) - 1, litBits = lit.bits;
          const end = this.end;
          let hold = this.hold, count = this.count, pos = this.pos;
          // literals, the hot loop: the bits kept in locals
          while (out < until) {
            while (count < litBits) { hold |= (pos < end ? src[pos] : 0) << count; pos++; count += 8; }
            const e = litTable[hold & litMask];
            const len = e >>> 16;
            if (!len || (e & 0xffff) > 255) break;
            hold >>>= len;
            count -= len;
            ring[out++ & MASK] = e;
          }
          this.hold = hold; this.count = count; this.pos = pos;
          if (out >= until) break;
          const sym = this.symbol(lit);
          if (sym < 0) break;
          if (sym === 256) { this.state = HEADER; continue; }
          const at = sym - 257;
          if (at >= 29) { this.fail('its compressed rows are damaged (an unknown length)'); break; }
          const length = LENGTH_BASE[at] + this.bits(LENGTH_EXTRA[at]);
          const d = this.symbol(this.dists);
          if (d < 0) break;
          if (d >= 30) { this.fail('its compressed rows are damaged (an unknown distance)'); break; }
          const dist = DIST_BASE[d] + this.bits(DIST_EXTRA[d]);
          if (dist > out) { this.fail('its compressed rows are damaged (a match before the start)'); break; }
          this.copy = length;
          this.dist = dist;
          continue;
        }
        if (this.state === STORED) {
          const m = Math.min(this.left, until - out, this.end - this.pos);
          if (this.left && m <= 0) { this.fail('its rows end early (damaged file)'); break; }
          for (let i = 0; i < m; ++i) ring[out++ & MASK] = src[this.pos++];
          this.left -= m;
          if (!this.left) this.state = HEADER;
          continue;
        }
        if (this.state === HEADER) {
          if (!this.header()) break;
          continue;
        }
        this.fail('its rows end early (damaged file)');
        break;
      }
      this.out = out;
      if (!this.error && this.overran()) this.fail('its rows end early (damaged file)');
      return !this.error;
    }

    // The next out.length inflated bytes into `out`; false on a fault.
    read(out) {
      const n = out.length, from = this.out;
      if (this.error || !this.produce(n)) return false;
      const ring = this.ring;
      let a = this.a, b = this.b;
      for (let i = 0; i < n;) {
        const stop = Math.min(n, i + 3800);   // sums stay exact before the modulo
        for (; i < stop; ++i) {
          const v = ring[(from + i) & MASK];
          out[i] = v;
          a += v;
          b += a;
        }
        a %= 65521;
        b %= 65521;
      }
      this.a = a;
      this.b = b;
      return true;
    }

    // After the last row: the stream's end, and its checksum.
    finish() {
      const more = 'its compressed rows hold more than the picture (damaged file)';
      while (!this.error && this.state !== DONE) {
        if (this.copy || this.state === STORED && this.left) return this.fail(more);
        if (this.state === HEADER) { if (!this.header()) return false; continue; }
        if (this.state === STORED) { this.state = HEADER; continue; }
        const sym = this.symbol(this.lit);
        if (sym < 0) return false;
        if (sym !== 256) return this.fail(more);
        this.state = HEADER;
      }
      if (this.error) return false;
      this.bits(this.count & 7);
      let sum = 0;
      for (let i = 0; i < 4; ++i) sum = sum * 256 + this.bits(8);
      if (this.overran()) return this.fail('its rows end early (damaged file)');
      if (sum !== this.b * 65536 + this.a) return this.fail('its compressed rows are damaged (the checksum differs)');
      return true;
    }
  }

  class Rows {
    constructor(png) {
      this.width = png.width;
      this.height = png.height;
      this.channels = png.channels;   // 4: premultiplied RGBA; 1: coverage of white ink
      this.stride = png.width * png.channels;
      this.row = 0;                 // rows handed out so far
      this.inflater = new Inflater(png.bytes, png.start, png.end);
      this.error = png.error || this.inflater.error;
      this.prev = new Uint8Array(this.stride);   // the row above, unfiltered, not premultiplied
      this.cur = new Uint8Array(this.stride);
      this.line = new Uint8Array(this.stride + 1);
      this.band = null;
    }

    // The next `count` rows as premultiplied RGBA (or coverage, one byte a pixel), in `into` (a
    // Uint8Array of at least that many rows) or else in a view valid until the next call; null at
    // the end or on a fault (`error`).
    next(count, into) {
      count = Math.min(count, this.height - this.row);
      if (this.error || count <= 0 || !this.inflater) return null;
      const stride = this.stride;
      let band;
      if (into) {
        if (into.length < count * stride) { this.error = 'a band does not fit its array'; return null; }
        band = into.subarray(0, count * stride);
      } else {
        if (!this.band || this.band.length < count * stride) this.band = new Uint8Array(count * stride);
        band = this.band.subarray(0, count * stride);
      }
      for (let r = 0; r < count; ++r) {
        if (!this.inflater.read(this.line)) {
          this.error = this.inflater.error;
          return null;
        }
        if (!this.unfilter(this.line, band, r * stride)) {
          this.error = 'a row has an unknown filter (damaged file)';
          return null;
        }
      }
      if (this.channels === 4) premultiply(band);
      if (this.row + count === this.height && !this.inflater.finish()) {
        this.error = this.inflater.error;
        return null;
      }
      this.row += count;
      if (this.row === this.height) this.release();
      return band;
    }

    // One filtered line into `band` at `to`; the unfiltered row is kept (in `prev`, the two row
    // arrays swapped) for the next. (`prev` starts as zeros, the row above the first; the first
    // pixel's bytes have no left neighbour, and the loops after them have no tests.)
    unfilter(line, band, to) {
      const stride = this.stride, up = this.prev, cur = this.cur, n = this.channels;
      switch (line[0]) {
        case 0:
          cur.set(line.subarray(1));
          break;
        case 1:
          for (let x = 0; x < n; ++x) cur[x] = line[x + 1];
          for (let x = n; x < stride; ++x) cur[x] = (line[x + 1] + cur[x - n]) & 255;
          break;
        case 2:
          for (let x = 0; x < stride; ++x) cur[x] = (line[x + 1] + up[x]) & 255;
          break;
        case 3:
          for (let x = 0; x < n; ++x) cur[x] = (line[x + 1] + (up[x] >> 1)) & 255;
          for (let x = n; x < stride; ++x) cur[x] = (line[x + 1] + ((cur[x - n] + up[x]) >> 1)) & 255;
          break;
        case 4:
          for (let x = 0; x < n; ++x) cur[x] = (line[x + 1] + up[x]) & 255;
          for (let x = n; x < stride; ++x) {
            const a = cur[x - n], b = up[x], c = up[x - n];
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

    // The file and the inflater's arrays go once the last row is out.
    release() {
      const f = this.inflater;
      if (f) for (const view of [f.src, f.ring, f.lit.table, f.dists.table]) free(view);
      for (const view of [this.prev, this.cur, this.line]) free(view);
      this.inflater = null;
      this.prev = this.cur = this.line = null;
    }

    // Everything goes, the last band too: at the end (the rows are on the GPU) or before (no
    // longer wanted).
    cancel() {
      this.release();
      free(this.band);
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
    // A band source for this file (which it reads, and may rearrange, as it goes), or null when it
    // is not a PNG taken here.
    open(bytes) {
      const png = chunksOf(bytes);
      return png ? new Rows(png) : null;
    },
    // The inflater alone, for the tests: inflate(zlibStream).read(array) fills the array.
    inflate(bytes) { return new Inflater(bytes, 0, bytes.length); },
  };
})();

if (typeof module === 'object' && module.exports) module.exports = { PngRows };
