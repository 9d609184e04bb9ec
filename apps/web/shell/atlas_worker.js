// Decodes a PNG atlas to an ImageBitmap off the page's thread: the title's before the first frame
// (the browser decodes on several threads, beside the page's start-up), and any PNG the page does
// not decode itself a band at a time (png_rows.js). The file comes back when the browser cannot
// decode it, for the game's own decoder to say why.
'use strict';

onmessage = async (m) => {
  let picture = null;
  try {
    picture = await createImageBitmap(new Blob([m.data.bytes], { type: 'image/png' }),
                                      { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
  } catch (e) { picture = null; }
  if (picture) postMessage({ id: m.data.id, picture }, [picture]);
  else postMessage({ id: m.data.id, bytes: m.data.bytes }, [m.data.bytes.buffer]);
};
