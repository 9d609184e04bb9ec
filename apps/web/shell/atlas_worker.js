// Decodes PNG atlases off the page's thread. { id, bytes }: to an ImageBitmap (the title's, before
// the first frame: the browser decodes on several threads, beside the page's start-up).
// { id, bands: bytes }: a band of rows at a time (png_rows.js; first its size and `channels`: 4
// for RGBA, 1 for the glyphs' coverage), a few bands ahead, each in an array
// sent to the page and sent back ({ id, fill: array }) once its band is on the GPU, for the next
// band; { id, close, arrays } ends it and is answered { id, closed }. A file that png_rows.js does
// not take goes to an ImageBitmap instead, and a file the browser cannot decode comes back, for
// the game's own decoder to say why. The arrays are this worker's: the page ends it when nothing is
// being decoded, and they go with the rest of its heap (arrays that came through a message would
// stay in the page until its garbage collector came by).
'use strict';

importScripts('png_rows.js');

const BAND = 64;            // rows a band
const AHEAD = 4;            // bands decoded ahead of the GPU, an atlas
const jobs = new Map();     // id -> PngRows band source
const spare = [];           // arrays back from the page, for the next atlas

async function picture(id, bytes) {
  let picture = null;
  try {
    picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                      { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
  } catch (e) { picture = null; }
  if (picture) postMessage({ id, picture }, [picture]);
  else postMessage({ id, bytes }, [bytes.buffer]);
}

// An array for a band of `bytes`: a spare one where one fits (one fits any atlas up to 2048 wide).
function arrayFor(bytes) {
  for (let i = 0; i < spare.length; ++i) {
    if (spare[i].byteLength < bytes) continue;
    const array = spare[i];
    spare[i] = spare[spare.length - 1];
    spare.pop();
    return array;
  }
  return new ArrayBuffer(Math.max(bytes, BAND * 4 * 2048));
}

function sendBand(id, rows, array) {
  const y = rows.row;
  const band = rows.next(BAND, new Uint8Array(array));
  if (!band || rows.row >= rows.height) jobs.delete(id);
  postMessage({ id, y, rows: band ? rows.row - y : 0, error: band ? '' : rows.error || 'no rows left', array }, [array]);
}

onmessage = (m) => {
  const d = m.data;
  if (d.bytes) {
    picture(d.id, d.bytes);
  } else if (d.bands) {
    const rows = PngRows.open(d.bands);
    if (!rows) { picture(d.id, d.bands); return; }
    postMessage({ id: d.id, width: rows.width, height: rows.height, channels: rows.channels, error: rows.error });
    if (rows.error) return;
    jobs.set(d.id, rows);
    const n = Math.min(AHEAD, Math.ceil(rows.height / BAND));
    for (let i = 0; i < n && jobs.has(d.id); ++i) sendBand(d.id, rows, arrayFor(BAND * rows.stride));
  } else if (d.fill) {
    const rows = jobs.get(d.id);
    if (rows) sendBand(d.id, rows, d.fill);
    else spare.push(d.fill);
  } else if (d.close) {
    jobs.delete(d.id);
    for (const array of d.arrays) spare.push(array);
    postMessage({ id: d.id, closed: true });
  }
};
