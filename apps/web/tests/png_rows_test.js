// The page's band-at-a-time PNG decoder (shell/png_rows.js) on made-up pictures: every row filter,
// bands that split the inflated stream anywhere, premultiplied as the game's decoder rounds, and
// damaged or foreign files refused with a reason, never read out of bounds.
'use strict';

const assert = require('assert');
const zlib = require('zlib');
const { PngRows } = require('../shell/png_rows.js');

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

// The filtered rows of straight RGBA `px`, row y filtered with filters[y % filters.length].
function rawOf(width, height, px, filters) {
  const stride = width * 4, raw = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; ++y) {
    const f = filters[y % filters.length];
    raw[y * (stride + 1)] = f;
    for (let x = 0; x < stride; ++x) {
      const v = px[y * stride + x], left = x >= 4 ? px[y * stride + x - 4] : 0;
      const up = y ? px[(y - 1) * stride + x] : 0, corner = x >= 4 && y ? px[(y - 1) * stride + x - 4] : 0;
      const pred = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][f];
      raw[y * (stride + 1) + 1 + x] = (v - pred) & 255;
    }
  }
  return raw;
}

// A PNG of those rows (or of `deflated`, as it is).
function png(width, height, px, filters, { colorType = 6, deflated } = {}) {
  const raw = rawOf(width, height, px, filters);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = colorType;
  const z = deflated || zlib.deflateSync(raw);
  // two IDAT chunks, as encoders may write
  const half = z.length >> 1;
  return new Uint8Array(Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
                                       chunk('IDAT', z.subarray(0, half)), chunk('IDAT', z.subarray(half)), chunk('IEND', Buffer.alloc(0))]));
}

function premultiplied(px) {
  const out = Uint8Array.from(px);
  for (let i = 0; i < out.length; i += 4)
    for (let k = 0; k < 3; ++k) out[i + k] = Math.round(px[i + k] * px[i + 3] / 255);
  return out;
}

// All the rows, `count` at a time, waiting for the inflater where it is behind.
async function decode(rows, count) {
  const out = [];
  for (let spins = 0; rows.row < rows.height && !rows.error; ++spins) {
    assert(spins < 100000, 'the decoder never finished');
    const band = rows.next(count);
    if (band) out.push(Uint8Array.from(band));
    else await new Promise((r) => setImmediate(r));
  }
  return { pixels: out.length ? Buffer.concat(out) : Buffer.alloc(0), error: rows.error };
}

async function main() {
  let seed = 7;
  const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  const width = 37, height = 29;
  const px = new Uint8Array(width * height * 4);
  for (let i = 0; i < px.length; ++i) px[i] = random();
  for (let i = 3; i < px.length; i += 64) px[i] = 0;     // some clear pixels
  for (let i = 7; i < px.length; i += 52) px[i] = 255;   // some opaque ones

  // Every filter, alone and mixed, in bands of 1, 5 and 64 rows.
  for (const filters of [[0], [1], [2], [3], [4], [0, 1, 2, 3, 4], [4, 3, 2, 1, 0, 2]])
    for (const count of [1, 5, 64]) {
      const rows = PngRows.open(png(width, height, px, filters));
      assert(rows, 'refused a plain RGBA PNG');
      const got = await decode(rows, count);
      assert.strictEqual(got.error, '', `filters ${filters}: ${got.error}`);
      assert.deepStrictEqual(new Uint8Array(got.pixels), premultiplied(px), `filters ${filters}, ${count} rows a band`);
    }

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
  let got = await decode(PngRows.open(png(width, height, px, [0], { deflated: zlib.deflateSync(badFilter) })), 4);
  assert.match(got.error, /unknown filter/);
  got = await decode(PngRows.open(png(width, height, px, [0], { deflated: zlib.deflateSync(raw.subarray(0, raw.length - stride)) })), 4);
  assert.match(got.error, /end early|damaged/);
  got = await decode(PngRows.open(png(width, height, px, [0], { deflated: Buffer.from('not a deflate stream at all') })), 4);
  assert.notStrictEqual(got.error, '', 'a damaged stream decoded');
  console.log('png_rows: all cases passed');
}

main().catch((e) => { console.error(e); process.exit(1); });
