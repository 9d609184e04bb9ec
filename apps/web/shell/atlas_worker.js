// Decodes the game's PNG atlases off the page's thread. The baker writes them as 8-bit RGBA
// without interlacing; those are decoded here to premultiplied RGBA bytes (rounded as the game's
// own decoder does), which the page sends to the GPU as plain pixel data: on some browsers a
// decoded ImageBitmap costs the GPU process two to three times its size, plain pixels about their
// size. Anything else (or a browser without DecompressionStream) is decoded as an ImageBitmap.
// The page has checked each file against the build's integrity list before it comes here; the
// checks below keep a damaged or foreign file from being read out of bounds all the same.
'use strict';

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const MAX_SIDE = 4096;

function u32(b, at) { return ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0; }

// The picture's size and its compressed rows, or null when it is not a PNG this decoder takes.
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

// The rows, inflated a piece at a time into one array (no second whole copy), or null when the
// stream is damaged or holds more or less than the picture's rows.
async function inflate(parts, length) {
  const reader = new Blob(parts).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
  const raw = new Uint8Array(length);
  let at = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (value.length > length - at) { reader.cancel().catch(() => {}); return null; }
    raw.set(value, at);
    at += value.length;
  }
  return at === length ? raw : null;
}

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the row filters into `out` (width * 4 bytes a row); false on an unknown filter.
function unfilter(raw, out, width, height) {
  const stride = width * 4;
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = y * (stride + 1) + 1, row = y * stride, up = row - stride;
    switch (filter) {
      case 0:
        out.set(raw.subarray(src, src + stride), row);
        break;
      case 1:
        for (let x = 0; x < stride; ++x) out[row + x] = (raw[src + x] + (x >= 4 ? out[row + x - 4] : 0)) & 255;
        break;
      case 2:
        if (y === 0) out.set(raw.subarray(src, src + stride), row);
        else for (let x = 0; x < stride; ++x) out[row + x] = (raw[src + x] + out[up + x]) & 255;
        break;
      case 3:
        for (let x = 0; x < stride; ++x) {
          const left = x >= 4 ? out[row + x - 4] : 0, above = y ? out[up + x] : 0;
          out[row + x] = (raw[src + x] + ((left + above) >> 1)) & 255;
        }
        break;
      case 4:
        for (let x = 0; x < stride; ++x) {
          const left = x >= 4 ? out[row + x - 4] : 0, above = y ? out[up + x] : 0;
          const corner = x >= 4 && y ? out[up + x - 4] : 0;
          out[row + x] = (raw[src + x] + paeth(left, above, corner)) & 255;
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

// round(c * a / 255), as the game's decoder has it.
function premultiply(px) {
  for (let i = 0; i < px.length; i += 4) {
    const a = px[i + 3];
    if (a === 255) continue;
    for (let k = 0; k < 3; ++k) {
      const t = px[i + k] * a + 128;
      px[i + k] = (t + (t >> 8)) >> 8;
    }
  }
}

// Premultiplied RGBA bytes of an atlas, or null when this PNG is not one this decoder takes.
async function decodeAtlas(bytes) {
  if (typeof DecompressionStream !== 'function') return null;
  const png = chunksOf(bytes);
  if (!png) return null;
  let raw;
  try { raw = await inflate(png.data, png.height * (png.width * 4 + 1)); } catch (e) { return null; }
  if (!raw) return null;
  const pixels = new Uint8Array(png.width * png.height * 4);
  if (!unfilter(raw, pixels, png.width, png.height)) return null;
  premultiply(pixels);
  return { width: png.width, height: png.height, pixels };
}

if (typeof module === 'object' && module.exports) {
  module.exports = { decodeAtlas };
} else {
  onmessage = async (m) => {
    let decoded = null, picture = null;
    try { decoded = await decodeAtlas(m.data.bytes); } catch (e) { decoded = null; }
    if (decoded) {
      postMessage({ id: m.data.id, ...decoded }, [decoded.pixels.buffer]);
      return;
    }
    try {
      picture = await createImageBitmap(new Blob([m.data.bytes], { type: 'image/png' }),
                                        { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
    } catch (e) { picture = null; }
    // Without a picture the file goes back: the page tries its own ways with it.
    if (picture) postMessage({ id: m.data.id, picture }, [picture]);
    else postMessage({ id: m.data.id, bytes: m.data.bytes }, [m.data.bytes.buffer]);
  };
}
