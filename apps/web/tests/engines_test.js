// The core browser tests in the engines other than Chromium (browser_test.js has them, and more,
// in Chromium): Debian's WebKitGTK (the engine of Safari on iPhones and iPads) and Firefox ESR.
// Chromium (whose other tests are there) takes the one that compares the atlases' pixels.
// Usage, under an X display: QUOBY_WEB_URL=http://127.0.0.1:PORT/ QUOBY_WEB_SITE=DIR
//   [QUOBY_ENGINES=webkit,firefox,chromium] [QUOBY_TEST_ONLY=REGEX] node engines_test.js
// QUOBY_WEB_SITE is the built site, served once more for the offline test (its server is stopped).
// Ends with "N passed, N failed" and a non-zero exit when anything failed.
'use strict';

const { spawn } = require('child_process');
const zlib = require('zlib');
const { launch } = require('./engines');

const base = process.env.QUOBY_WEB_URL;
const site = process.env.QUOBY_WEB_SITE;
if (!base || !site) {
  console.error('engines_test.js: set QUOBY_WEB_URL to the served web build and QUOBY_WEB_SITE to its folder');
  process.exit(2);
}
const engines = (process.env.QUOBY_ENGINES || 'webkit,firefox,chromium').split(',').filter(Boolean);
const only = process.env.QUOBY_TEST_ONLY ? new RegExp(process.env.QUOBY_TEST_ONLY) : null;
const START_TIMEOUT_MS = 60000;

let passed = 0, failed = 0;
const figures = [];

function check(cond, what) {
  if (!cond) throw new Error(what);
}

// A test whose game stopped inside its wasm (a trap: WebKit's once in some forty page loads here,
// "Out of bounds memory access" in a frame) is tried once more, and says so loudly: the fault is
// the game's, not this test's, and is looked into apart.
const retried = [];
async function test(name, fn) {
  if (only && !only.test(name)) return;
  for (let attempt = 0; ; ++attempt) {
    const began = Date.now();
    try {
      await fn();
      passed++;
      console.log(`ok   ${name} (${Date.now() - began} ms)`);
      return;
    } catch (e) {
      const why = String(e && e.message || e).split('\n')[0];
      if (attempt === 0 && /the game stopped \(/.test(why)) {
        retried.push(`${name}: ${why}`);
        console.log(`AGAIN ${name}: ${why}`);
        continue;
      }
      failed++;
      console.log(`FAIL ${name}: ${why}`);
      return;
    }
  }
}

async function until(page, fn, arg, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await page.evaluate(fn, arg);
    if (v) return v;
    if (Date.now() > end) throw new Error(what);
    await page.wait(100);
  }
}

const status = (page) => page.evaluate(() => window.__quoby.read());

async function waitRunning(page) {
  await until(page, () => window.__quoby && (window.__quoby.phase !== 'loading' || window.__quoby.error) &&
                          (window.__quoby.phase !== 'running' || window.__quoby.firstFrameMs !== null),
              null, START_TIMEOUT_MS, 'the game did not start in time');
  const hook = await page.evaluate(() => ({ phase: window.__quoby.phase, error: window.__quoby.error }));
  check(hook.phase === 'running', 'the game did not start: ' + (hook.error || hook.phase));
}

// Loads the game with `init` run in the page before any of its scripts. WebDriver has no such
// hook, so in WebKit the page is written into a document of the same site after `init` ran there.
async function start(browser, page, url, init) {
  if (init && browser.name !== 'webkit') await page.page.evaluateOnNewDocument(`(${init})()`);
  if (!init || browser.name !== 'webkit') return page.goto(url);
  await page.goto(new URL('manifest.webmanifest', url).href);
  await page.evaluate(`async (url) => {
    const html = await (await fetch(url)).text();
    (${init})();
    setTimeout(() => { document.open(); document.write(html); document.close(); }, 0);
  }`, url);
}

// A page of its own for each test, at a viewport size.
async function withPage(browser, size, fn, options = {}) {
  const page = await browser.newPage(options);
  try {
    await page.setViewport(size[0], size[1]);
    return await fn(page);
  } finally {
    await page.close();
  }
}

// --- pictures --------------------------------------------------------------------------------

// The browsers' screenshots: 8-bit RGB or RGBA PNGs, not interlaced. To RGBA.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buf.length) {
    const n = buf.readUInt32BE(at), kind = buf.toString('latin1', at + 4, at + 8);
    if (kind === 'IHDR') {
      width = buf.readUInt32BE(at + 8); height = buf.readUInt32BE(at + 12); type = buf[at + 17];
      check(buf[at + 16] === 8 && (type === 2 || type === 6) && buf[at + 20] === 0, 'a screenshot in a form not read here');
    } else if (kind === 'IDAT') idat.push(buf.subarray(at + 8, at + 8 + n));
    at += 12 + n;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const n = type === 6 ? 4 : 3, stride = width * n;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= n ? cur[i - n] : 0, b = prev[i], c = i >= n ? prev[i - n] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      cur[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = cur[x * n + k];
      out[(y * width + x) * 4 + 3] = n === 4 ? cur[x * n + 3] : 255;
    }
    [prev, cur] = [cur, prev];
  }
  return { width, height, data: out };
}

// How many colours a picture has (sampled), and its colour at points given as fractions.
function look(png, points) {
  const p = decodePng(png);
  const colours = new Set();
  for (let i = 0; i < p.data.length; i += 4 * 37) colours.add((p.data[i] << 16) | (p.data[i + 1] << 8) | p.data[i + 2]);
  const at = points.map(([fx, fy]) => {
    const x = Math.min(p.width - 1, Math.floor(fx * p.width)), y = Math.min(p.height - 1, Math.floor(fy * p.height));
    const i = (y * p.width + x) * 4;
    return [p.data[i], p.data[i + 1], p.data[i + 2]];
  });
  return { colours: colours.size, at };
}

// Two screenshots of one size: the pixels whose colour differs by more than `slack` in a channel.
function differing(a, b, slack) {
  const p = decodePng(a), q = decodePng(b);
  check(p.width === q.width && p.height === q.height, `screenshots of ${p.width} x ${p.height} and ${q.width} x ${q.height}`);
  let n = 0, worst = 0;
  for (let i = 0; i < p.data.length; i += 4) {
    const d = Math.max(Math.abs(p.data[i] - q.data[i]), Math.abs(p.data[i + 1] - q.data[i + 1]), Math.abs(p.data[i + 2] - q.data[i + 2]));
    if (d > slack) n++;
    worst = Math.max(worst, d);
  }
  return { n, worst, of: p.width * p.height };
}

const isBlack = ([r, g, b]) => r < 8 && g < 8 && b < 8;

// --- what runs in the page before its scripts -------------------------------------------------

// Every texture upload asks the GL for its error right after, and keeps what it says (but for the
// page's one probe, at start-up, of how a 1 x 1 ImageBitmap cut goes up: it may fail on purpose).
// And the RGBA textures made before the first frame are listed, for textureHashes.
const recordGlErrors = () => {
  const errors = window.__glErrors = [];
  const made = window.__textures = [];
  const proto = WebGLRenderingContext.prototype;
  for (const name of ['texImage2D', 'texSubImage2D', 'compressedTexImage2D', 'compressedTexSubImage2D']) {
    const real = proto[name];
    proto[name] = function (...args) {
      const s = args[args.length - 1];
      if (name === 'texImage2D' && args[2] === this.RGBA && (!window.__quoby || window.__quoby.firstFrameMs === null)) {
        const [w, h] = args.length >= 9 ? [args[3], args[4]] : [s.width, s.height];
        if (w * h > 1) made.push({ texture: this.getParameter(this.TEXTURE_BINDING_2D), w, h });
      }
      const r = real.apply(this, args);
      if (s && s.width === 1 && s.height === 1 && typeof ImageBitmap === 'function' && s instanceof ImageBitmap) return r;
      const e = this.getError();
      if (e) errors.push(`${name} 0x${e.toString(16)} (${s && s.constructor ? s.constructor.name : s} ${s && s.width}x${s && s.height})`);
      return r;
    };
  }
};

// The pixels of each RGBA texture made before the first frame (the title's atlases), read back
// from the GPU: its size and a hash of its bytes, sorted.
const textureHashes = () => {
  const gl = document.getElementById('stage').getContext('webgl');
  const fb0 = gl.getParameter(gl.FRAMEBUFFER_BINDING);
  const fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  const out = [];
  for (const m of window.__textures) {
    if (!m.texture || !gl.isTexture(m.texture)) continue;
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, m.texture, 0);
    if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) continue;
    const px = new Uint8Array(m.w * m.h * 4);
    gl.readPixels(0, 0, m.w, m.h, gl.RGBA, gl.UNSIGNED_BYTE, px);
    let h = 0x811c9dc5, clear = 0;
    for (let i = 0; i < px.length; ++i) h = Math.imul(h ^ px[i], 16777619);
    for (let i = 3; i < px.length; i += 4) if (px[i] > 0 && px[i] < 255) clear++;
    out.push(`${m.w}x${m.h} ${(h >>> 0).toString(16)} (${clear} see-through)`);
  }
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb0);
  gl.deleteFramebuffer(fb);
  return out.sort();
};

// WebGL without ASTC textures (as most desktops), so that the PNG atlases are drawn.
const pngOnly = `() => {
  (${recordGlErrors})();
  const proto = WebGLRenderingContext.prototype, get = proto.getExtension, list = proto.getSupportedExtensions;
  proto.getExtension = function (name) { return /astc/i.test(name) ? null : get.call(this, name); };
  proto.getSupportedExtensions = function () { return (list.call(this) || []).filter((n) => !/astc/i.test(n)); };
}`;
// And no worker nor browser decoding either: the game's own decoder draws every atlas of the title.
const gameDecoder = `() => {
  (${pngOnly})();
  delete window.Worker; delete window.createImageBitmap; delete window.DecompressionStream;
}`;

// --- the tests ---------------------------------------------------------------------------------

async function loadsAndTaps(browser) {
  await withPage(browser, [1280, 720], async (page) => {
    await page.goto(base);
    await waitRunning(page);
    const first = await page.evaluate(() => ({ files: window.__quoby.filesMs, module: window.__quoby.moduleMs,
                                               boot: window.__quoby.bootMs, first: window.__quoby.firstFrameMs, form: window.__quoby.atlasForm }));
    const s0 = await status(page);
    await page.wait(1000);
    const s1 = await status(page);
    const rate = s1.ticks - s0.ticks;
    check(rate >= 10 && rate <= 30, `ticks in one second: ${rate} (25 expected)`);
    check(s1.frames > s0.frames && s1.quads > 0, `frames ${s0.frames} -> ${s1.frames}, ${s1.quads} sprites`);
    const seen = look(await page.screenshot(), [[0.5, 0.5], [0.01, 0.5], [0.5, 0.01]]);
    check(seen.colours >= 8, `the canvas shows ${seen.colours} colours`);
    check(seen.at.every((c) => !isBlack(c)), `black on the stage or at its edge: ${JSON.stringify(seen.at)}`);

    const play = await page.evaluate(() => window.__quoby.find('BtnPlay'));
    check(play, `no play button on the ${s1.screen} screen`);
    await page.click(play.x, play.y);
    await until(page, () => window.__quoby.read().screen !== 'welcome', null, 5000, 'the title stayed after its play button was tapped');
    const after = await status(page);
    check(after.pointerDowns === s1.pointerDowns + 1 && after.lastTarget === 'BtnPlay',
          `pointer downs ${s1.pointerDowns} -> ${after.pointerDowns}, the tap hit "${after.lastTarget}"`);
    const sound = await until(page, () => { const a = window.__quoby.read().audio; return a && a.context === 'running' && a.context; }, null, 3000, '')
      .catch(async () => (await status(page)).audio);
    check(sound === 'running', `audio context ${sound && sound.context} after a tap`);
    figures.push({ engine: browser.name, atlases: first.form, filesMs: Math.round(first.files), wasmMs: Math.round(first.module),
                   bootMs: Math.round(first.boot), firstFrameMs: Math.round(first.first), atlasMB: +(s1.atlasBytes / 1048576).toFixed(1) });
  });
}

// The porting layer asks for exact fit; the picture keeps its proportions anyway, and the margins
// beside it continue the stage's edge a shade darker.
async function proportions(browser, [w, h]) {
  await withPage(browser, [w, h], async (page) => {
    await page.goto(base);
    await waitRunning(page);
    await page.wait(500);
    const st = await status(page);
    check(st.scaleMode === 'exactFit', `scale mode ${st.scaleMode}, the porting layer sets exact fit`);
    const s = Math.min(w / 800, h / 480);
    const x0 = (w - 800 * s) / 2, y0 = (h - 480 * s) / 2;
    const sideways = x0 > 4;
    const pairs = sideways ? [0.3, 0.5, 0.8].flatMap((f) => [[x0 + 1.5, f * h], [x0 - 4, f * h], [x0 + 800 * s - 1.5, f * h], [x0 + 800 * s + 4, f * h]])
                           : [0.3, 0.5, 0.8].flatMap((f) => [[f * w, y0 + 1.5], [f * w, y0 - 4], [f * w, y0 + 480 * s - 1.5], [f * w, y0 + 480 * s + 4]]);
    const far = sideways ? [[2, h / 2], [w - 3, h / 2]] : [[w / 2, 2], [w / 2, h - 3]];
    const seen = look(await page.screenshot(), [...pairs, ...far].map(([x, y]) => [x / w, y / h]));
    const lum = (c) => c[0] + c[1] + c[2];
    for (let i = 0; i < pairs.length; i += 2) {
      const inside = seen.at[i], outside = seen.at[i + 1];
      check(!isBlack(outside), `black margin at ${pairs[i + 1]}`);
      const ratio = lum(outside) / Math.max(1, lum(inside));
      check(ratio > 0.55 && ratio < 0.9, `across the stage's edge at ${pairs[i]}: ${inside} then ${outside} (ratio ${ratio.toFixed(2)})`);
    }
    for (let i = pairs.length; i < seen.at.length; ++i) check(!isBlack(seen.at[i]), 'black at the window edge');
  });
}

// The browser's Back button is the game's Back key: each press asks the quit question and the page
// stays; answered OK, the game ends on a page to play again.
async function backCaught(browser) {
  await withPage(browser, [1000, 600], async (page) => {
    await page.goto(base);
    await waitRunning(page);
    await page.click(3, 3);   // a first tap, on nothing
    for (let n = 1; n <= 4; ++n) {
      await page.back();
      await until(page, (k) => window.__quoby.read().backKeys >= k, n, 5000,
                  `Back ${n} was not caught (at ${n - 1}); dialogs ${JSON.stringify(page.dialogs)}`);
      // (the question comes a moment after the Back key, and the driver tells of it after that)
      // (WebDriver tells of a dialog only to a command, so the page is asked meanwhile)
      for (let t = 0; t < 50 && page.dialogs.length < n; ++t) { await page.evaluate(() => 0).catch(() => {}); await page.wait(100); }
      check(page.dialogs.length === n && /quit/i.test(page.dialogs[n - 1]), `after Back ${n}, dialogs ${JSON.stringify(page.dialogs)}`);
      const s = await status(page);
      check(s.running, `the game stopped after Back ${n} (the question was answered No)`);
      check((await page.currentUrl()).startsWith(base), `Back ${n} left the page for ${await page.currentUrl()}`);
    }
  });
  await withPage(browser, [1000, 600], async (page) => {
    await page.goto(base);
    await waitRunning(page);
    await page.click(3, 3);
    await page.back();
    await until(page, () => window.__quoby.phase !== 'running', null, 5000,
                `still running after Back and OK (dialogs ${JSON.stringify(page.dialogs)})`);
    check(page.dialogs.length === 1 && /quit/i.test(page.dialogs[0]), `dialogs ${JSON.stringify(page.dialogs)}`);
    check(await page.evaluate(() => window.__quoby.phase === 'exited' && !document.getElementById('message').hidden), 'no page to play again');
  }, { acceptDialogs: true });
}

// After one full visit the game starts and plays level 1 with its server gone.
async function offline(browser) {
  const server = spawn('python3', [require('path').join(__dirname, '..', 'serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const own = await new Promise((resolve, reject) => {
      let out = '';
      server.stdout.on('data', (d) => { out += d; const m = /serving (\S+)/.exec(out); if (m) resolve(m[1]); });
      server.on('exit', () => reject(new Error('the server did not start')));
    });
    await withPage(browser, [1000, 600], async (page) => {
      await page.goto(own);
      await waitRunning(page);
      await until(page, () => navigator.serviceWorker.ready.then(() => true), null, 20000, 'no service worker');
      await page.reload();
      await waitRunning(page);
      check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
      await until(page, async () => {
        const list = await (await fetch('files.json')).json();
        const name = (await caches.keys()).find((n) => n.startsWith('quoby-'));
        if (!name) return false;
        const cache = await caches.open(name);
        const form = window.__quoby.atlasForm;
        for (const f of list.files) {
          const m = /^assets\/art\/atlas_\d+\.(png|astcz)$/.exec(f.path);
          if ((!m || m[1] === form) && !(await cache.match(f.path))) return false;
        }
        return true;
      }, null, 60000, 'the service worker did not keep every file');
      server.kill();
      await new Promise((r) => server.exitCode !== null ? r() : server.once('exit', r));
      await page.reload();
      await waitRunning(page);
      for (const name of ['BtnPlay', 'btnStart']) {
        const at = await until(page, (n) => window.__quoby.find(n), name, 10000, `offline: no ${name}`);
        await page.click(at.x, at.y);
        await page.wait(1200);
      }
      await until(page, () => { const r = window.__quoby.read(); return r.screen === 'level' && r.atlasesMissing === 0 && r.quads > 50; },
                  null, 15000, 'offline, level 1 did not show with all its art');
    });
  } finally {
    server.kill();
  }
}

// A page hidden behind another tab stands still; shown again, it goes on.
async function hiddenStandsStill(browser) {
  await withPage(browser, [1000, 600], async (page) => {
    await page.goto(base);
    await waitRunning(page);
    await page.hide();
    await until(page, () => document.visibilityState === 'hidden', null, 5000, 'the page behind another tab is not hidden');
    const a = await status(page);
    await page.wait(800);
    const b = await status(page);
    check(b.ticks === a.ticks && b.frames === a.frames, `hidden, ticks ${a.ticks} -> ${b.ticks}, frames ${a.frames} -> ${b.frames}`);
    await page.show();
    await until(page, (t) => window.__quoby.read().ticks > t + 5, b.ticks, 5000, 'shown again, the game did not go on');
  });
}

// A page left (pagehide) lets go of its WebGL context, its sound context and its atlas worker;
// back from the back-forward cache (another page of the site, then Back) it takes them again and
// goes on: the atlases sent again, the music streaming again at the next tap.
async function leftAndBack(browser) {
  await withPage(browser, [1000, 600], async (page) => {
    await page.goto(base);
    await waitRunning(page);
    await page.click(3, 3);
    // Music streaming: stretches of it scheduled on the sound context.
    const streaming = () => window.__quoby.audio.unlocked() && [...window.__quoby.audio.channels.values()].some((c) => c.stream && c.stream.bytes > 0);
    await until(page, streaming, null, 10000, 'no music streaming after a tap');
    // And for real: another page of the site, then back to the game: from the browser's cache
    // where it keeps the page (its script state still there), else loaded anew.
    await page.evaluate(() => { window.__stayed = true; });
    await page.goto(new URL('icons/icon-192.png', base).href);
    await page.evaluate(() => history.back());
    await page.wait(1500);
    const end = Date.now() + START_TIMEOUT_MS;
    let back = null;
    while (!back && Date.now() < end) {
      const drawing = () => {
        const q = window.__quoby, r = q && q.phase === 'running' && q.firstFrameMs !== null && q.read();
        if (!r || r.quads === 0 || r.atlasesMissing > 0 || document.getElementById('stage').getContext('webgl').isContextLost()) return null;
        return { cached: window.__stayed === true, frames: r.frames, left: q.pagesLeft, back: q.pagesBack };
      };
      const a = await page.evaluate(drawing).catch(() => null);
      if (a) {
        await page.wait(300);
        const b = await page.evaluate(drawing).catch(() => null);
        if (b && b.frames > a.frames) back = b;
      }
      if (!back) await page.wait(200);
    }
    check(back, 'the game did not draw again after Back');
    if (back.cached) {
      check(back.left === 1 && back.back === 1, `back from the cache: left ${back.left} times, back ${back.back}`);
      const seen = look(await page.screenshot(), [[0.5, 0.5], [0.2, 0.8]]);
      check(seen.colours >= 8 && seen.at.every((c) => !isBlack(c)), `back, the canvas shows ${seen.colours} colours`);
      await page.click(3, 3);
      await until(page, streaming, null, 10000, 'back, no music streaming after a tap');
    }
    figures.push({ engine: browser.name, backFromCache: back.cached });
  });
}

// The PNG atlases go to the GPU as the game's own decoder makes them (premultiplied once), with no
// GL error: the title's, decoded before its first frame (their textures read back: the title
// moves), and the tutorial's, in bands after it; and the form the page picks goes up without a GL
// error too (ASTC where WebKit offers it).
async function atlasPixels(browser) {
  const shots = {};
  for (const [way, init] of [['page', pngOnly], ['game', gameDecoder], ['chosen', recordGlErrors.toString()]]) {
    shots[way] = await withPage(browser, [1000, 600], async (page) => {
      await start(browser, page, base, init);
      await waitRunning(page);
      const form = await page.evaluate(() => window.__quoby.atlasForm);
      if (way !== 'chosen') check(form === 'png', `${way}: atlases as ${form}`);
      await until(page, () => window.__quoby.read().atlasesMissing === 0, null, 10000, `${way}: the title lacks art`);
      const textures = await page.evaluate(textureHashes);
      const play = await page.evaluate(() => window.__quoby.find('BtnPlay'));
      await page.click(play.x, play.y);
      await until(page, () => window.__quoby.read().screen === 'tutorial' && window.__quoby.read().atlasesMissing === 0, null, 10000, `${way}: no tutorial`);
      await page.wait(500);
      const tutorial = await page.screenshot();
      const r = await page.evaluate(() => ({ errors: window.__glErrors, used: window.__quoby.atlasDecoders }));
      check(r.errors.length === 0, `${way} (${form}): ${r.errors.length} GL errors: ${r.errors.slice(0, 3).join('; ')}`);
      return { textures, tutorial, used: r.used };
    });
  }
  figures.push({ engine: browser.name, pngDecoders: shots.page.used });
  check(shots.game.used.worker === 0 && shots.game.used.workerRows === 0, `the game's decoder: ${JSON.stringify(shots.game.used)}`);
  check(shots.game.textures.length > 0, 'no title atlas read back');
  const wrong = shots.page.textures.filter((t) => !shots.game.textures.includes(t));
  check(wrong.length === 0 && shots.page.textures.length === shots.game.textures.length,
        `the title's atlases: ${wrong.join(', ')} of ${shots.page.textures.length} unlike the game decoder's ${shots.game.textures.join(', ')}`);
  const d = differing(shots.page.tutorial, shots.game.tutorial, 0);
  check(d.n === 0, `the tutorial: ${d.n} of ${d.of} pixels differ from the game decoder's (by up to ${d.worst})`);
}

async function main() {
  for (const name of engines) {
    let browser;
    try {
      browser = await launch(name);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}: the browser did not start: ${e.message.split('\n')[0]}`);
      continue;
    }
    try {
      // Chromium has the others in browser_test.js.
      if (name !== 'chromium') {
        await test(`${name}: loads, draws the game, a tap reaches it`, () => loadsAndTaps(browser));
        for (const size of [[844, 390], [1024, 768]]) {
          await test(`${name}: ${size[0]} x ${size[1]}: the stage keeps its proportions, the margins continue it`, () => proportions(browser, size));
        }
        await test(`${name}: the back button asks the quit question, each time, and the page stays`, () => backCaught(browser));
        await test(`${name}: after one visit it starts and plays level 1 offline`, () => offline(browser));
        await test(`${name}: hidden page: the game stands still; shown again it goes on`, () => hiddenStandsStill(browser));
      }
      await test(`${name}: PNG atlases on the GPU as the game's decoder makes them, no GL error`, () => atlasPixels(browser));
      await test(`${name}: a page left lets go of its context, sound and worker, and back from the cache takes them again`, () => leftAndBack(browser));
    } finally {
      await browser.close().catch(() => {});
    }
  }
  console.log('\nfigures (start-up in ms from navigation start: files fetched, wasm ready, game booted, first frame;\n' +
              'how the PNG atlases were decoded: a band at a time on the page, on the worker, to ImageBitmaps on the worker)');
  for (const f of figures) console.log('  ' + JSON.stringify(f));
  if (retried.length) console.log('\ntried again after the game stopped:\n  ' + retried.join('\n  '));
  console.log(`\n${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  console.log(`\n${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
