// The page's band-at-a-time PNG decoder (shell/png_rows.js) on made-up pictures: every row filter,
// bands that split the inflated stream anywhere, premultiplied as the game's decoder rounds (the
// glyphs' grey coverage as it is, one byte a pixel), and
// damaged or foreign files refused with a reason, never read out of bounds. Its inflater against
// zlib's on every kind of deflate block, and on the build's own atlases when given their folder
// (node png_rows_test.js build/web/apps/web/site/assets/art).
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { PngRows } = require('../shell/png_rows.js');

// The decoder lets its arrays go by transferring them to nothing; where this node lacks that, a
// stand-in that detaches them all the same, so that a band handed out and then let go shows here.
if (!ArrayBuffer.prototype.transfer) {
  ArrayBuffer.prototype.transfer = function (length) {
    structuredClone(this, { transfer: [this] });
    return new ArrayBuffer(length || 0);
  };
}

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (const b of buf) {
    c = (crc ^ b) & 0xff;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

const paeth = (a, b, c) => {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
};

// The filtered rows of straight RGBA `px` (or grey, one byte a pixel), row y filtered with
// filters[y % filters.length].
function rawOf(width, height, px, filters, n = 4) {
  const stride = width * n, raw = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; ++y) {
    const f = filters[y % filters.length];
    raw[y * (stride + 1)] = f;
    for (let x = 0; x < stride; ++x) {
      const v = px[y * stride + x], left = x >= n ? px[y * stride + x - n] : 0;
      const up = y ? px[(y - 1) * stride + x] : 0, corner = x >= n && y ? px[(y - 1) * stride + x - n] : 0;
      const pred = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][f];
      raw[y * (stride + 1) + 1 + x] = (v - pred) & 255;
    }
  }
  return raw;
}

// A PNG of those rows (or of `deflated`, as it is), its stream in `parts` IDAT chunks, after a
// chunk the decoder skips.
function png(width, height, px, filters, { colorType = 6, deflated, options, parts = 2, before = [] } = {}) {
  const raw = rawOf(width, height, px, filters, colorType === 0 ? 1 : 4);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = colorType;
  const z = deflated || zlib.deflateSync(raw, options);
  const idat = [chunk('tEXt', Buffer.from('Comment\0before the rows')), ...before];
  for (let i = 0; i < parts; ++i)
    idat.push(chunk('IDAT', z.subarray(Math.floor((i * z.length) / parts), Math.floor(((i + 1) * z.length) / parts))));
  return new Uint8Array(Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
                                       ...idat, chunk('IEND', Buffer.alloc(0))]));
}

function premultiplied(px) {
  const out = Uint8Array.from(px);
  for (let i = 0; i < out.length; i += 4)
    for (let k = 0; k < 3; ++k) out[i + k] = Math.round(px[i + k] * px[i + 3] / 255);
  return out;
}

// All the rows, `count` at a time (into the caller's array where `into` is given).
function decode(rows, count, into) {
  const out = [];
  while (rows.row < rows.height && !rows.error) {
    const before = rows.row;
    const band = rows.next(count, into ? new Uint8Array(count * rows.stride + 8) : undefined);
    if (!band) break;
    assert.strictEqual(band.length, (rows.row - before) * rows.stride, 'a band of the wrong size');
    out.push(Uint8Array.from(band));
  }
  return { pixels: out.length ? Buffer.concat(out) : Buffer.alloc(0), error: rows.error, row: rows.row };
}

// The whole stream inflated in reads of uneven sizes, as the rows of different atlases take it.
function inflateAll(z, length) {
  const inflater = PngRows.inflate(new Uint8Array(z));
  const out = Buffer.alloc(length);
  for (let at = 0, k = 1; at < length;) {
    k = (k * 7919) % 20011;
    const n = Math.min(length - at, k + 1);
    if (!inflater.read(out.subarray(at, at + n))) return { error: inflater.error };
    at += n;
  }
  return { out, finished: inflater.finish(), error: inflater.error };
}

function inflaterCases() {
  let seed = 3;
  const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  const noise = Buffer.alloc(150000);
  for (let i = 0; i < noise.length; ++i) noise[i] = random();
  const runs = Buffer.alloc(200000);   // long matches, some overlapping themselves
  for (let i = 0; i < runs.length; ++i) runs[i] = (i >> 9) % 3 ? (i >> 12) & 7 : random() & 3;
  const text = fs.readFileSync(path.join(__dirname, '..', 'shell', 'png_rows.js'));
  const C = zlib.constants;
  // stored blocks, fixed and dynamic codes, Huffman only, runs, a small window, 1 byte, nothing
  for (const [name, data] of [['noise', noise], ['runs', runs], ['text', text], ['one byte', Buffer.from([7])], ['nothing', Buffer.alloc(0)]]) {
    for (const options of [{ level: 0 }, { level: 1 }, { level: 9 }, { strategy: C.Z_FIXED }, { strategy: C.Z_HUFFMAN_ONLY },
                           { strategy: C.Z_RLE }, { windowBits: 9, memLevel: 1 }]) {
      const got = inflateAll(zlib.deflateSync(data, options), data.length);
      assert.strictEqual(got.error, '', `${name} ${JSON.stringify(options)}: ${got.error}`);
      assert(got.out.equals(data), `${name} ${JSON.stringify(options)}: inflated differently from zlib`);
      assert(got.finished, `${name} ${JSON.stringify(options)}: the checksum was refused`);
    }
  }
  // A changed byte in the rows is caught by the checksum at the latest; a cut stream ends early.
  const z = Buffer.from(zlib.deflateSync(text, { level: 1 }));
  const changed = Buffer.from(z);
  changed[z.length >> 1] ^= 0x10;
  const bad = inflateAll(changed, text.length);
  assert(bad.error !== '' || !bad.finished, 'a changed stream inflated without a fault');
  assert.match(inflateAll(z.subarray(0, z.length - 100), text.length).error, /end early/);
  assert.match(inflateAll(z.subarray(0, z.length - 2), text.length).error || 'no fault', /end early/);
  const stored = Buffer.from(zlib.deflateSync(text, { level: 0 }));
  stored[5] ^= 0xff;   // LEN no longer matches NLEN
  assert.match(inflateAll(stored, text.length).error, /stored block/);
  assert.match(inflateAll(Buffer.from([0x78, 0x9c, 0x07, 0, 0, 0, 0, 1]), 4).error, /block type/);
  // A fixed-code block whose first symbol is a match (length 3, distance 1): nothing to copy yet.
  const bits = [1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0];   // last, fixed, code 257, distance code 0
  const block = Buffer.alloc(4);
  bits.forEach((b, i) => { block[i >> 3] |= b << (i & 7); });
  assert.match(inflateAll(Buffer.concat([Buffer.from([0x78, 0x9c]), block]), 3).error, /before the start/);
  assert.match(inflateAll(Buffer.from('no zlib stream'), 4).error, /no zlib stream/);
}

// The build's atlases: the same premultiplied pixels as zlib's inflate and a plain unfilter give.
function atlasCases(dir) {
  const files = fs.readdirSync(dir).filter((f) => /^atlas_\d+\.png$/.test(f));
  assert(files.length > 0, `no atlases in ${dir}`);
  for (const f of files) {
    const file = fs.readFileSync(path.join(dir, f));
    const n = file[25] === 0 ? 1 : 4;   // the glyphs' coverage is grey
    const width = file.readUInt32BE(16), height = file.readUInt32BE(20), stride = width * n;
    const idat = [];
    for (let at = 8; at < file.length;) {
      const n = file.readUInt32BE(at);
      if (file.toString('latin1', at + 4, at + 8) === 'IDAT') idat.push(file.subarray(at + 8, at + 8 + n));
      at += 12 + n;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const px = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
      const f0 = raw[y * (stride + 1)];
      for (let x = 0; x < stride; ++x) {
        const a = x >= n ? px[y * stride + x - n] : 0, b = y ? px[(y - 1) * stride + x] : 0;
        const c = x >= n && y ? px[(y - 1) * stride + x - n] : 0;
        px[y * stride + x] = raw[y * (stride + 1) + 1 + x] + [0, a, b, (a + b) >> 1, paeth(a, b, c)][f0];
      }
    }
    const rows = PngRows.open(new Uint8Array(file));
    assert.strictEqual(rows.channels, n, `${f}: ${rows.channels} channels`);
    const got = decode(rows, 64, true);
    assert.strictEqual(got.error, '', `${f}: ${got.error}`);
    assert(Buffer.from(n === 4 ? premultiplied(px) : px).equals(got.pixels), `${f}: other pixels than zlib's rows give`);
  }
  return files.length;
}

function main() {
  let seed = 7;
  const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  const width = 37, height = 29;
  const px = new Uint8Array(width * height * 4);
  for (let i = 0; i < px.length; ++i) px[i] = random();
  for (let i = 3; i < px.length; i += 64) px[i] = 0;     // some clear pixels
  for (let i = 7; i < px.length; i += 52) px[i] = 255;   // some opaque ones

  // Every filter, alone and mixed, in bands of 1, 5 and 64 rows, into its own array or the
  // caller's, the stream in one IDAT chunk or several, deflated every way.
  const C = zlib.constants;
  for (const filters of [[0], [1], [2], [3], [4], [0, 1, 2, 3, 4], [4, 3, 2, 1, 0, 2]])
    for (const [count, into, parts, options] of [[1, false, 2], [5, true, 1], [64, false, 3, { level: 0 }], [64, true, 2, { strategy: C.Z_FIXED }]]) {
      const rows = PngRows.open(png(width, height, px, filters, { parts, options }));
      assert(rows, 'refused a plain RGBA PNG');
      const got = decode(rows, count, into);
      assert.strictEqual(got.error, '', `filters ${filters}: ${got.error}`);
      assert.deepStrictEqual(new Uint8Array(got.pixels), premultiplied(px), `filters ${filters}, ${count} rows a band`);
    }

  let got;
  // The glyphs' coverage, grey: every filter (each looks one byte back, not four), any band, its
  // values as they are (white ink is premultiplied already), one byte a pixel.
  const grey = px.subarray(0, width * height);
  for (const filters of [[0, 1, 2, 3, 4], [1], [3], [4, 2]])
    for (const [count, into, parts] of [[1, false, 1], [5, true, 2], [64, false, 3]]) {
      const rows = PngRows.open(png(width, height, grey, filters, { colorType: 0, parts }));
      assert(rows, 'refused a grey PNG');
      assert.strictEqual(rows.channels, 1);
      assert.strictEqual(rows.stride, width);
      const got = decode(rows, count, into);
      assert.strictEqual(got.error, '', `grey, filters ${filters}: ${got.error}`);
      assert.deepStrictEqual(new Uint8Array(got.pixels), grey, `grey, filters ${filters}, ${count} rows a band`);
    }
  const greyRaw = rawOf(width, height, grey, [1], 1);
  got = decode(PngRows.open(png(width, height, grey, [0], { colorType: 0, deflated: zlib.deflateSync(greyRaw.subarray(0, greyRaw.length - 9)) })), 8);
  assert.match(got.error, /end early|damaged/);
  const greyBad = png(width, height, grey, [2], { colorType: 0 });
  greyBad[greyBad.length - 20] ^= 4;
  assert.match(PngRows.open(greyBad).error, /IDAT chunk fails its CRC/);
  // A colour key makes grey no coverage: left to the game's decoder, which says why.
  assert.strictEqual(PngRows.open(png(width, height, grey, [0], { colorType: 0, before: [chunk('tRNS', Buffer.from([0, 9]))] })), null,
                     'took grey with a colour key');

  // Not taken here: another colour type, no signature, a chunk longer than the file.
  assert.strictEqual(PngRows.open(png(width, height, px, [0], { colorType: 2 })), null, 'took an RGB PNG');
  const good = png(width, height, px, [0, 4]);
  assert.strictEqual(PngRows.open(good.subarray(1)), null, 'took a file without the signature');
  const long = Uint8Array.from(good);
  long[33 + 3] = 0xff; long[33 + 2] = 0xff;   // the first IDAT's length
  assert.strictEqual(PngRows.open(long), null, 'took a chunk longer than the file');

  // Damaged rows: an unknown filter, a stream cut short, a stream that is no deflate.
  const stride = width * 4, raw = rawOf(width, height, px, [0]);
  const badFilter = Buffer.from(raw); badFilter[3 * (stride + 1)] = 9;
  got = decode(PngRows.open(png(width, height, px, [0], { deflated: zlib.deflateSync(badFilter) })), 4);
  assert.match(got.error, /unknown filter/);
  got = decode(PngRows.open(png(width, height, px, [0], { deflated: zlib.deflateSync(raw.subarray(0, raw.length - stride)) })), 4);
  assert.match(got.error, /end early|damaged/);
  got = decode(PngRows.open(png(width, height, px, [0], { deflated: Buffer.from('not a deflate stream at all') })), 4);
  assert.notStrictEqual(got.error, '', 'a damaged stream decoded');
  // What the game's decoder refuses too: more rows than the picture, a chunk that fails its CRC, the
  // rows split by another chunk.
  got = decode(PngRows.open(png(width, height, px, [0], { deflated: zlib.deflateSync(Buffer.concat([raw, raw.subarray(0, 99)])) })), 8);
  assert.match(got.error, /more than the picture/);
  const badCrc = Uint8Array.from(good);
  badCrc[badCrc.length - 20] ^= 4;   // in the last IDAT
  assert.match(PngRows.open(badCrc).error, /IDAT chunk fails its CRC/);
  const parts = png(width, height, px, [0], { parts: 2 });
  const firstIdat = 8 + 25 + 12 + Buffer.from(parts.buffer).readUInt32BE(33);   // after IHDR and tEXt
  const split = Buffer.concat([parts.subarray(0, firstIdat + 12 + Buffer.from(parts.buffer).readUInt32BE(firstIdat)),
                               chunk('tEXt', Buffer.from('Comment\0amid the rows')),
                               parts.subarray(firstIdat + 12 + Buffer.from(parts.buffer).readUInt32BE(firstIdat))]);
  assert.match(PngRows.open(new Uint8Array(split)).error, /split/);
  // The last band is held back when the stream's checksum is wrong: the atlas never counts as whole.
  const wrongSum = Buffer.from(zlib.deflateSync(raw));
  wrongSum[wrongSum.length - 1] ^= 1;
  got = decode(PngRows.open(png(width, height, px, [0], { deflated: wrongSum })), 8);
  assert.match(got.error, /checksum/);
  assert(got.row < height, 'all the rows were handed out of a stream with a wrong checksum');

  inflaterCases();
  const dir = process.argv[2];
  const atlases = dir ? atlasCases(dir) : 0;
  console.log(`png_rows: all cases passed${dir ? ` (and ${atlases} atlases of the build)` : ''}`);
}

try {
  main();
} catch (e) {
  console.error(e);
  process.exit(1);
}
