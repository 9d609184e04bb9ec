// Browser tests of the web build in Debian's chromium, driven by playwright-core.
// Usage: QUOBY_WEB_URL=http://127.0.0.1:PORT/ [QUOBY_TEST_ONLY=REGEX] node browser_test.js
// Ends with "N passed, N failed" and a non-zero exit when anything failed.
'use strict';

const { execFileSync } = require('child_process');
const { chromium, devices } = require('playwright-core');

const base = process.env.QUOBY_WEB_URL;
if (!base) {
  console.error('browser_test.js: set QUOBY_WEB_URL to the served web build');
  process.exit(2);
}

function findChromium() {
  if (process.env.QUOBY_CHROMIUM) return process.env.QUOBY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian package "chromium")');
}

const START_TIMEOUT_MS = 60000;

// Phones and tablets held sideways, a desktop whose system is Linux (the Android path of the
// porting layer) and one whose system is Windows (no stage set-up, so the stage is letterboxed).
const WINDOWS_UA = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36';
const cases = [
  { name: 'desktop (Linux)', context: { viewport: { width: 1280, height: 720 } }, touch: false,
    path: { isForAndroid: true } },
  { name: 'desktop (Windows), wide window', context: { viewport: { width: 1400, height: 560 }, userAgent: WINDOWS_UA },
    touch: false, path: { isForAndroid: true }, letterboxed: true },
  { name: 'iPhone', context: devices['iPhone 15 landscape'], touch: true,
    path: { isForAndroid: false, _devicetype: 'iPhone' } },
  { name: 'iPad', context: devices['iPad (gen 7) landscape'], touch: true,
    path: { isForAndroid: false, _devicetype: 'iPad' } },
  // iPadOS Safari says it is a Mac; its touch screen gives it away.
  { name: 'iPad with a desktop user agent', context: { ...devices['iPad (gen 7) landscape'],
      userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15' },
    init: () => Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { get: () => 5 }),
    touch: true, path: { isForAndroid: false, _devicetype: 'iPad' } },
  { name: 'Android phone', context: devices['Pixel 7 landscape'], touch: true, path: { isForAndroid: true } },
];

let passed = 0, failed = 0, skipped = 0;
const figures = [];

function check(cond, what) {
  if (!cond) throw new Error(what);
}

// A first touch (in a corner, on nothing), after which the page's sound may begin.
async function unlockSound(page) {
  await page.mouse.click(3, 3);
  await page.waitForFunction(() => window.__quoby.audio.unlocked(), null, { timeout: 5000 });
}

async function waitRunning(page) {
  await page.waitForFunction(() => window.__quoby && (window.__quoby.phase !== 'loading' || window.__quoby.error) &&
                                   (window.__quoby.phase !== 'running' || window.__quoby.firstFrameMs !== null),
                             null, { timeout: START_TIMEOUT_MS });
  const hook = await page.evaluate(() => ({ phase: window.__quoby.phase, error: window.__quoby.error }));
  check(hook.phase === 'running', 'the game did not start: ' + (hook.error || hook.phase));
}

const status = (page) => page.evaluate(() => window.__quoby.read());

// The stage area of a screenshot, read back as pixels in the page: how many colours it has and the
// colour at a few points (fractions of the viewport).
async function look(page, points) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({ png, points }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 37) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    const at = points.map(([fx, fy]) => {
      const x = Math.min(c.width - 1, Math.floor(fx * c.width)), y = Math.min(c.height - 1, Math.floor(fy * c.height));
      const i = (y * c.width + x) * 4;
      return [d[i], d[i + 1], d[i + 2]];
    });
    return { colours: colours.size, at };
  }, { png, points });
}

// PNGs (base64) decoded in the page: each as its size and RGBA pixels.
const pngPixels = (page, pngs) => page.evaluate((list) => Promise.all(list.map(async (b64) => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + b64;
  await img.decode();
  const g = new OffscreenCanvas(img.width, img.height).getContext('2d');
  g.drawImage(img, 0, 0);
  return { w: img.width, h: img.height, d: Array.from(g.getImageData(0, 0, img.width, img.height).data) };
})), pngs);

const isBlack = ([r, g, b]) => r < 8 && g < 8 && b < 8;

// WebGL without ASTC textures, as on most desktops (an init script for the page).
const withoutAstc = () => {
  for (const C of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const get = C.prototype.getExtension, list = C.prototype.getSupportedExtensions;
    C.prototype.getExtension = function (name) { return /astc/i.test(name) ? null : get.call(this, name); };
    C.prototype.getSupportedExtensions = function () { return (list.call(this) || []).filter((n) => !/astc/i.test(n)); };
  }
};

// WebGL that names a phone's GPU instead of a software renderer (which the page spares ASTC), so
// that the ASTC path runs here.
const asOnAPhoneGpu = () => {
  for (const C of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const get = C.prototype.getParameter;
    C.prototype.getParameter = function (p) { return p === 0x9246 /* UNMASKED_RENDERER_WEBGL */ ? 'Mali-G710 MC10' : get.call(this, p); };
  }
};

// The atlas files a page fetches, by form ('png' or 'astcz').
function atlasFetches(page) {
  const seen = { png: [], astcz: [] };
  page.on('request', (r) => {
    const m = /\/atlas_(\d+)\.(png|astcz)$/.exec(new URL(r.url()).pathname);
    if (m) seen[m[2]].push(+m[1]);
  });
  return seen;
}

// Changes bytes in the middle of a PNG's first IDAT chunk and gives the chunk a CRC that matches
// again: a file whose rows are damaged, which only the inflater can tell.
function damageRows(png) {
  const crcOf = (b) => {
    let c = -1;
    for (const v of b) {
      c ^= v;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return (c ^ -1) >>> 0;
  };
  for (let at = 8; at + 12 <= png.length;) {
    const n = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') {
      for (let i = Math.floor(n / 3); i < Math.floor(n / 3) + 64 && i < n; ++i) png[at + 8 + i] ^= 0x5a;
      png.writeUInt32BE(crcOf(png.subarray(at + 4, at + 8 + n)), at + 8 + n);
      return;
    }
    at += 12 + n;
  }
}

async function withPage(browser, contextOptions, fn, { acceptDialogs = false } = {}) {
  const context = await browser.newContext({ ...contextOptions });
  // Nothing leaves this machine: any address but the served build is refused (and noted).
  const origin = new URL(base).origin;
  const refused = [];
  await context.route((url) => url.origin !== origin && !/^(data|blob):/.test(url.protocol), (route) => {
    refused.push(route.request().url());
    route.abort('blockedbyclient');
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/ERR_BLOCKED_BY_CLIENT/.test(m.text())) errors.push(m.text()); });
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.message()); (acceptDialogs ? d.accept() : d.dismiss()).catch(() => {}); });
  try {
    const result = await fn(page, { errors, dialogs, context, refused });
    check(errors.length === 0, 'errors in the page: ' + errors.join(' | '));
    return result;
  } finally {
    await context.close();
  }
}

// QUOBY_TEST_ONLY=REGEX runs only the tests whose names match.
const only = process.env.QUOBY_TEST_ONLY ? new RegExp(process.env.QUOBY_TEST_ONLY) : null;

async function test(name, fn) {
  if (only && !only.test(name)) return;
  const began = Date.now();
  try {
    const result = await fn();
    if (result === 'skip') {
      skipped++;
      console.log(`SKIP ${name}`);
    } else {
      passed++;
      console.log(`ok   ${name} (${Date.now() - began} ms)`);
    }
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message.split('\n')[0]}`);
  }
}

async function deviceCase(browser, c) {
  await withPage(browser, c.context, async (page) => {
    if (c.init) await page.addInitScript(c.init);
    await page.goto(base);
    await waitRunning(page);
    const first = await page.evaluate(() => ({ files: window.__quoby.filesMs, module: window.__quoby.moduleMs,
                                               boot: window.__quoby.bootMs, first: window.__quoby.firstFrameMs }));

    // It runs: ticks go on at about 25 a second.
    const s0 = await status(page);
    await page.waitForTimeout(1000);
    const s1 = await status(page);
    const rate = s1.ticks - s0.ticks;
    check(rate >= 10 && rate <= 30, `ticks in one second: ${rate} (25 expected)`);
    check(s1.frames > s0.frames, 'no frames drawn');

    // Platform detection saw this device for what it is (once the porting layer reads it).
    const fields = (s1.porting && s1.porting.fields) || {};
    const ps = fields;
    if (ps.isForAndroid !== null && ps.isForAndroid !== undefined) {
      for (const [k, v] of Object.entries(c.path)) check(ps[k] === v, `${k} is ${JSON.stringify(ps[k])}, not ${JSON.stringify(v)}`);
    }

    // The canvas's backing store: as dense as the screen, but no denser than the art (1600 x 960
    // for the stage) nor over a megapixel, and never coarser than the page.
    const back = await page.evaluate(() => {
      const c = document.getElementById('stage');
      return { w: c.width, h: c.height, cssW: innerWidth, cssH: innerHeight, dpr: devicePixelRatio };
    });
    check((back.w <= 1601 || back.w <= back.cssW) && (back.h <= 961 || back.h <= back.cssH),
          `canvas ${back.w} x ${back.h} for ${back.cssW} x ${back.cssH} at ${back.dpr}x`);
    check(back.w * back.h <= 1002000 || (back.w <= back.cssW + 1 && back.h <= back.cssH + 1),
          `canvas ${back.w} x ${back.h} over a megapixel for ${back.cssW} x ${back.cssH}`);
    check(back.w >= back.cssW && back.h >= back.cssH, `canvas ${back.w} x ${back.h} coarser than the page`);

    // The canvas shows the game: the stage has a picture in it, and it covers the window or sits
    // in black bars as the scale mode says.
    check(s1.quads > 0, 'nothing drawn: no sprites in the frame');
    const seen = await look(page, [[0.5, 0.5], [0.01, 0.5], [0.5, 0.01]]);
    check(seen.colours >= 2, 'the canvas is one flat colour');
    check(!isBlack(seen.at[0]), 'the middle of the stage is black');
    // Whatever the scale mode, the window's edges show the scene carried on, never black bars.
    check(!isBlack(seen.at[1]) && !isBlack(seen.at[2]), 'black at the edge of the window');
    if (c.letterboxed) check(s1.scaleMode === 'showAll', `scale mode ${s1.scaleMode}, expected the whole stage shown`);

    // A tap reaches the game: on the title's play button when it is there, else the middle.
    const target = await page.evaluate(() => window.__quoby.find('BtnPlay') || window.__quoby.find('btnPlay'));
    const vp = page.viewportSize();
    const at = target || { x: vp.width / 2, y: vp.height / 2 };
    const before = await status(page);
    if (c.touch) await page.touchscreen.tap(at.x, at.y);
    else await page.mouse.click(at.x, at.y);
    await page.waitForTimeout(300);
    const after = await status(page);
    check(after.pointerDowns === before.pointerDowns + 1, `pointer downs ${before.pointerDowns} -> ${after.pointerDowns}`);
    if (target) {
      check(after.lastTarget === 'BtnPlay' || after.lastTarget === 'btnPlay', `the tap on the play button hit ${after.lastTarget}`);
      if (before.screen === 'welcome') {
        await page.waitForFunction(() => window.__quoby.read().screen !== 'welcome', null, { timeout: 5000 })
          .catch(() => { throw new Error('the title screen stayed after its play button was tapped'); });
      }
    }
    // The tap unlocked the sound.
    check(after.audio && after.audio.context === 'running', `audio context ${after.audio && after.audio.context} after a tap`);

    await page.waitForTimeout(1500);
    const late = await status(page);
    figures.push({ device: c.name, filesMs: Math.round(first.files), wasmMs: Math.round(first.module),
                   bootMs: Math.round(first.boot), firstFrameMs: Math.round(first.first), frameMsAvg: +late.frameMsAvg.toFixed(2),
                   frameMsMax: +late.frameMsMax.toFixed(2), quads: late.quads, batches: late.batches,
                   wasmHeapMB: +(late.wasmHeapBytes / 1048576).toFixed(1) });
  });
}

// Not a test: frame times and memory on a level, the busiest kind of screen, on a phone.
async function measureLevel(browser, cpuSlowdown = 1) {
  await withPage(browser, devices['Pixel 7 landscape'], async (page, env) => {
    if (cpuSlowdown > 1) {
      const cdp = await env.context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
    }
    await page.goto(base);
    await waitRunning(page);
    for (const name of ['BtnPlay', 'btnStart']) {
      const at = await page.evaluate((n) => window.__quoby.find(n), name);
      if (!at) throw new Error(`no ${name} on the ${(await status(page)).screen} screen`);
      await page.touchscreen.tap(at.x, at.y);
      await page.waitForTimeout(1200);
    }
    const a = await status(page);
    if (a.screen !== 'level') throw new Error(`on the ${a.screen} screen`);
    await page.waitForTimeout(4000);
    const b = await status(page);
    const frames = b.frames - a.frames;
    figures.push({ device: 'Android phone, level 1' + (cpuSlowdown > 1 ? `, CPU ${cpuSlowdown}x slower` : ''), frames, frameMsAvgOverall: +b.frameMsAvg.toFixed(2),
                   frameMsMax: +b.frameMsMax.toFixed(2), frameMsMaxWithDecoding: +b.frameMsMaxWithDecoding.toFixed(2),
                   quads: b.quads, batches: b.batches, wasmHeapMB: +(b.wasmHeapBytes / 1048576).toFixed(1),
                   jsHeapMB: b.jsHeapBytes ? +(b.jsHeapBytes / 1048576).toFixed(1) : null,
                   soundsReady: b.audio.ready, soundDecodeMsTotal: b.audio.decodeMsTotal,
                   soundDecodedMB: +(b.audio.decodedBytes / 1048576).toFixed(1),
                   atlasesOnGpu: b.atlases ? b.atlases.length : null,
                   atlasMB: b.atlasBytes !== undefined ? +(b.atlasBytes / 1048576).toFixed(1) : null });
  });
}

async function main() {
  const executablePath = findChromium();
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid && process.getuid() !== 0,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-default-apps',
           '--disable-sync', '--no-first-run', '--disable-dev-shm-usage', '--mute-audio',
           '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-features=Translate,MediaRouter'],
  });
  try {
    for (const c of cases) await test(`${c.name}: loads, draws the game, a tap reaches it`, () => deviceCase(browser, c));

    // The porting layer asks for exact fit; the picture keeps its proportions anyway, and the
    // margins beside it continue the stage's edge a shade darker (0.72).
    const screens = [
      { name: 'phone 844 x 390', context: { ...devices['Pixel 7 landscape'], viewport: { width: 844, height: 390 }, deviceScaleFactor: 1 } },
      { name: 'tablet 1024 x 768', context: { viewport: { width: 1024, height: 768 }, hasTouch: true,
          userAgent: 'Mozilla/5.0 (Linux; Android 13; SM-X200) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36' } },
      { name: 'wide desktop window 1900 x 600', context: { viewport: { width: 1900, height: 600 } } },
    ];
    for (const sc of screens) {
      await test(`${sc.name}: the stage keeps its proportions, the margins continue it`, () => withPage(browser, sc.context, async (page) => {
        await page.goto(base);
        await waitRunning(page);
        await page.waitForTimeout(500);
        const st = await status(page);
        check(st.scaleMode === 'exactFit', `scale mode ${st.scaleMode}, the porting layer sets exact fit`);
        const vp = page.viewportSize();
        const s = Math.min(vp.width / 800, vp.height / 480);
        const x0 = (vp.width - 800 * s) / 2, y0 = (vp.height - 480 * s) / 2;
        const sideways = x0 > 4;
        // Pairs across the stage's edge where a kept proportion puts it: inside, just outside.
        const pairs = sideways ? [0.3, 0.5, 0.8].flatMap((f) => [[x0 + 1.5, f * vp.height], [x0 - 4, f * vp.height],
                                                                [x0 + 800 * s - 1.5, f * vp.height], [x0 + 800 * s + 4, f * vp.height]])
                               : [0.3, 0.5, 0.8].flatMap((f) => [[f * vp.width, y0 + 1.5], [f * vp.width, y0 - 4],
                                                                [f * vp.width, y0 + 480 * s - 1.5], [f * vp.width, y0 + 480 * s + 4]]);
        const far = sideways ? [[2, vp.height / 2], [vp.width - 3, vp.height / 2]] : [[vp.width / 2, 2], [vp.width / 2, vp.height - 3]];
        const pts = [...pairs, ...far].map(([x, y]) => [x / vp.width, y / vp.height]);
        const seen = await look(page, pts);
        for (let i = 0; i < pairs.length; i += 2) {
          const inside = seen.at[i], outside = seen.at[i + 1];
          const lum = (c) => c[0] + c[1] + c[2];
          check(!isBlack(outside), `black margin at ${pairs[i + 1]}`);
          const ratio = lum(outside) / Math.max(1, lum(inside));
          check(ratio > 0.55 && ratio < 0.9, `across the stage's edge at ${pairs[i]}: ${inside} then ${outside} (ratio ${ratio.toFixed(2)})`);
        }
        for (let i = pairs.length; i < pts.length; ++i) check(!isBlack(seen.at[i]), 'black at the window edge');
      }));
    }

    await test('phone held upright: the page asks to turn it', () => withPage(browser, devices['iPhone 15'], async (page) => {
      await page.goto(base);
      await waitRunning(page);
      const shown = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
      check(shown, 'no "turn your device" picture in portrait');
    }));

    await test('the page neither scrolls, zooms nor opens a menu', () => withPage(browser, devices['Pixel 7 landscape'], async (page) => {
      await page.goto(base);
      await waitRunning(page);
      const css = await page.evaluate(() => {
        const cs = getComputedStyle(document.getElementById('stage'));
        const meta = document.querySelector('meta[name=viewport]').content;
        const ev = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('stage').dispatchEvent(ev);
        return { touch: cs.touchAction, select: getComputedStyle(document.body).userSelect, meta, menu: ev.defaultPrevented,
                 scroll: document.scrollingElement.scrollHeight <= window.innerHeight };
      });
      check(css.touch === 'none', `touch-action ${css.touch}`);
      check(css.select === 'none', `user-select ${css.select}`);
      check(/user-scalable=no/.test(css.meta), 'viewport allows zooming');
      check(css.menu, 'the long-press menu is not prevented');
      check(css.scroll, 'the page scrolls');
    }));

    // What a search engine and a screen reader find: a description, the canvas as a labelled
    // application, the loading and waiting bars as labelled progress bars, no id twice.
    await test('the page describes itself: a description, the canvas and the bars labelled', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      const r = await page.evaluate(() => {
        const ids = [...document.querySelectorAll('[id]')].map((e) => e.id);
        const bar = (sel) => { const e = document.querySelector(sel); return e && e.getAttribute('role') === 'progressbar' && !!e.getAttribute('aria-label'); };
        const canvas = document.getElementById('stage');
        return { description: (document.querySelector('meta[name=description]') || {}).content || '',
                 canvas: canvas.getAttribute('role') === 'application' && !!canvas.getAttribute('aria-label'),
                 bars: bar('#loading [role=progressbar]') && bar('#waiting'),
                 loaded: document.querySelector('#loading [role=progressbar]').getAttribute('aria-valuenow'),
                 twice: ids.filter((id, i) => ids.indexOf(id) !== i) };
      });
      check(r.description.length >= 50 && r.description.length <= 160, `meta description "${r.description}"`);
      check(r.canvas && r.bars && r.twice.length === 0, JSON.stringify(r));
      check(+r.loaded > 50, `the loading bar's value ${r.loaded} once the game runs`);
    }));
    await test('the back button is the Back key and the page stays', () => withPage(browser, devices['Pixel 7 landscape'], async (page, env) => {
      await page.goto(base);
      await waitRunning(page);
      await page.touchscreen.tap(10, 10);   // a gesture, so the history entry counts
      const before = await status(page);
      await page.goBack();
      await page.waitForFunction((n) => window.__quoby.read().backKeys > n, before.backKeys, { timeout: 5000 });
      await page.waitForTimeout(300);
      const after = await status(page);
      check(after.running, 'the game stopped after Back (the dialog was cancelled)');
      check(page.url().startsWith(base), `left the page for ${page.url()}`);
      if (env.dialogs.length) check(/quit/i.test(env.dialogs[0]) || /退出/.test(env.dialogs[0]), `dialog "${env.dialogs[0]}"`);
    }));

    await test('Back on Android: the quit dialog, and OK ends the game on a page to play again', () => withPage(browser, devices['Pixel 7 landscape'], async (page, env) => {
      await page.goto(base);
      await waitRunning(page);
      await page.touchscreen.tap(10, 10);
      await page.goBack();
      await page.waitForFunction(() => window.__quoby.phase !== 'running', null, { timeout: 5000 })
        .catch(() => { throw new Error(`still running after Back and OK (dialogs: ${JSON.stringify(env.dialogs)})`); });
      check(env.dialogs.length === 1 && /quit/i.test(env.dialogs[0]), `dialogs: ${JSON.stringify(env.dialogs)}`);
      check(await page.evaluate(() => window.__quoby.phase) === 'exited', 'the game did not exit');
      check(await page.isVisible('#message-button'), 'no button to play again');
      // A parent reads it: its words stand out from it at 4.5 : 1 or more.
      const contrast = await page.evaluate(() => {
        const style = getComputedStyle(document.getElementById('message-button'));
        const lum = (css) => {
          const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map((v) => {
            const c = Number(v) / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const [hi, lo] = [lum(style.color), lum(style.backgroundColor)].sort((a, b) => b - a);
        return (hi + 0.05) / (lo + 0.05);
      });
      check(contrast >= 4.5, `the button's words stand out at only ${contrast.toFixed(2)} : 1`);
      await page.click('#message-button');
      await waitRunning(page);
    }, { acceptDialogs: true }));

    await test('sound channels: a loop waits for its sound, a late one-shot is dropped, one-shots end, a bad file fails alone', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
      // Two sounds arrive late, one is no Ogg Vorbis at all.
      await page.route(/assets\/sound\/(DropSound|ClapSound)\.ogg$/, async (route) => {
        await new Promise((r) => setTimeout(r, 800));
        await route.continue();
      });
      await page.route(/assets\/sound\/CrySound\.ogg$/, (route) => route.fulfill({ status: 200, contentType: 'audio/ogg', body: Buffer.from('OggS, but not really') }));
      await page.goto(base);
      await waitRunning(page);
      await unlockSound(page);
      const r = await page.evaluate(async () => {
        const a = window.__quoby.audio;
        const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
        a.register(900, 'DropSound');
        a.register(901, 'ClapSound');
        a.register(902, 'CrySound');
        const loop = a.start(900, 1000, 0.5);
        const late = a.start(901, 1, 1);
        const bad = a.start(902, 1000, 1);
        const out = { loopWaits: a.isPlaying(loop), lateWaits: a.isPlaying(late) };
        // The bad file may wait behind the late ones for a fetch slot: its failure comes when it comes.
        const settled = () => a.sounds[900].state === 'ready' && a.sounds[901].state === 'ready' && a.sounds[902].state === 'failed';
        for (let i = 0; i < 80 && !settled(); ++i) await sleep(100);
        out.loopPlays = a.isPlaying(loop) && a.channels.get(loop).state === 'playing';
        out.lateDropped = !a.isPlaying(late);
        out.badFailed = !a.isPlaying(bad) && a.sounds[902].state === 'failed';
        const once = a.start(901, 1, 1);
        out.oncePlays = !!a.channels.get(once) && a.channels.get(once).state === 'playing';
        await sleep(a.sounds[901].buffer.duration * 1000 + 700);
        out.onceEnded = !a.isPlaying(once);
        a.stop(loop);
        out.loopStopped = !a.isPlaying(loop);
        const c1 = a.start(901, 3, 0.2), c2 = a.start(901, 3, 0.4);
        out.twoChannels = c1 !== c2 && a.isPlaying(c1) && a.isPlaying(c2);
        a.setVolume(c1, 0.7);
        out.gain = a.channels.get(c1).gain.gain.value;
        a.setGlobalVolume(0);
        out.master = a.master.gain.value;
        a.setGlobalVolume(1);
        a.stop(c1);
        a.stop(c2);
        out.none = !a.isPlaying(c1) && !a.isPlaying(c2);
        // The loop's sound came behind the others, a one-shot's first and faster: the same samples.
        a.register(903, 'DropSound');
        const whole = a.start(903, 1, 0);
        for (let i = 0; i < 50 && a.sounds[903].state !== 'ready'; ++i) await sleep(50);
        a.stop(whole);
        const x = a.sounds[900].buffer, y = a.sounds[903].buffer;
        let worst = 0, energy = 0;
        if (x && y && x.length === y.length && x.numberOfChannels === y.numberOfChannels) {
          for (let c = 0; c < x.numberOfChannels; ++c) {
            const p = x.getChannelData(c), q = y.getChannelData(c);
            for (let i = 0; i < p.length; ++i) { worst = Math.max(worst, Math.abs(p[i] - q[i])); energy += Math.abs(p[i]); }
          }
          out.samePaths = worst < 2 / 32768 && energy > 0;
        } else out.samePaths = `lengths ${x && x.length} and ${y && y.length}`;
        return out;
      });
      const want = { loopWaits: true, lateWaits: true, loopPlays: true, lateDropped: true, badFailed: true, oncePlays: true,
                     onceEnded: true, loopStopped: true, twoChannels: true, none: true, samePaths: true };
      for (const [k, v] of Object.entries(want)) check(r[k] === v, `${k}: ${r[k]} (${JSON.stringify(r)})`);
      check(Math.abs(r.gain - 0.7) < 1e-6 && r.master === 0, `gains ${r.gain}, ${r.master}`);
      check((await page.evaluate(() => window.__quoby.log)).some((l) => /CrySound/.test(l)), 'the bad sound file was not reported');
      check((await status(page)).running, 'the game stopped');
      // The bad file's warning is expected; nothing else may complain.
      env.errors.splice(0, env.errors.length, ...env.errors.filter((e) => !/CrySound/.test(e)));
    }));
    // The game's own sound files are checked against the build's list before they are decoded:
    // with the browser's SHA-256 where the page has WebCrypto, with the game's own where it has
    // none. A file with one byte changed is refused by name in both; the others play.
    await test('sound files checked against the build\'s list: a damaged one refused by name, with the browser\'s digest and without', async () => {
      const damaged = ['WelcomeSound', 'CrySound'];   // a long one (streamed) and a short one
      for (const webCrypto of [true, false]) {
        const r = await withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
          if (!webCrypto) await page.addInitScript(() => Object.defineProperty(window.crypto, 'subtle', { value: undefined }));
          await page.route(new RegExp(`assets/sound/(${damaged.join('|')})\\.ogg$`), async (route) => {
            const reply = await route.fetch();
            const body = Buffer.from(await reply.body());
            body[body.length >> 1] ^= 1;
            await route.fulfill({ response: reply, body });
          });
          await page.goto(base);
          await waitRunning(page);
          await unlockSound(page);
          const r = await page.evaluate(async (names) => {
            const a = window.__quoby.audio;
            const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
            const handle = (name) => a.sounds.findIndex((s) => s && s.name === name);
            for (const name of names.concat(['DropSound', 'IngameSound1'])) a.start(handle(name), 1, 0);
            const settled = () => ['CrySound', 'DropSound'].every((n) => ['ready', 'failed'].includes(a.sounds[handle(n)].state)) &&
                                  ['WelcomeSound', 'IngameSound1'].every((n) => ['open', 'failed'].includes(a.sounds[handle(n)].state));
            for (let i = 0; i < 100 && !settled(); ++i) await sleep(100);
            const of = (n) => ({ state: a.sounds[handle(n)].state, digest: a.sounds[handle(n)].sha256 });
            return { sounds: Object.fromEntries(['WelcomeSound', 'CrySound', 'DropSound', 'IngameSound1'].map((n) => [n, of(n)])),
                     log: window.__quoby.log.filter((l) => /SHA-256|again/.test(l)), phase: window.__quoby.phase };
          }, damaged);
          // The damaged files' warnings are expected; nothing else may complain.
          env.errors.splice(0, env.errors.length, ...env.errors.filter((e) => !damaged.some((n) => e.includes(n))));
          return r;
        });
        const what = `${webCrypto ? 'with' : 'without'} WebCrypto: ${JSON.stringify(r)}`;
        check(r.phase === 'running', what);
        for (const n of damaged) {
          check(r.sounds[n].state === 'failed', `${n} was not refused, ${what}`);
          check(r.log.some((l) => l.includes(n + '.ogg') && /damaged install/.test(l)), `no message naming ${n}, ${what}`);
        }
        check(r.sounds.DropSound.state === 'ready' && r.sounds.IngameSound1.state === 'open', `a sound as built did not play, ${what}`);
        // (the browser's digest, or the game's own taken once by the page)
        for (const n of Object.keys(r.sounds)) check(/^[0-9a-f]{64}$/.test(r.sounds[n].digest), `${n}'s digest, ${what}`);
        check(r.log.filter((l) => /fetching .* again/.test(l)).length === damaged.length, `each damaged file fetched again once, ${what}`);
      }
    });

    await test('streamed music: stretches back to back across the loop, the file\'s own samples, little held, hidden pauses it, all let go', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      await unlockSound(page);
      const r = await page.evaluate(async () => {
        const a = window.__quoby.audio;
        const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
        const out = { peakBytes: 0 };
        // A short file streamed the way music is, so that its 4 s loop comes round within the test;
        // one channel loops on, one plays it twice and ends by itself.
        a.register(910, 'PrayerSound');
        a.sounds[910].long = true;
        a.tap = true;
        const looping = a.start(910, 1000, 0.5);
        const twice = a.start(910, 2, 0.3);
        const log = {}, late = {};
        const collect = () => {
          for (const id of [looping, twice]) {
            const ch = a.channels.get(id);
            if (!ch || !ch.stream) continue;
            const seen = log[id] || (log[id] = []);
            for (const e of ch.stream.log) if (!seen.includes(e)) seen.push(e);
          }
          let held = 0;
          for (const id of [looping, twice]) {
            const st = a.channels.get(id) && a.channels.get(id).stream;
            if (!st) continue;
            held += st.bytes;
            late[id] = st.late;
          }
          out.peakBytes = Math.max(out.peakBytes, held);
        };
        const stream = () => a.channels.get(looping) && a.channels.get(looping).stream;
        for (let i = 0; i < 60 && !stream(); ++i) await sleep(50);
        out.streams = !!stream() && !!a.channels.get(twice).stream;
        // Volume, a screen change and the page going out of sight, as for any channel.
        a.setVolume(looping, 0.25);
        out.gain = a.channels.get(looping).gain.gain.value;
        a.screenChanged();
        await sleep(1200);
        collect();
        a.setHidden(true);
        await sleep(300);
        const hiddenAt = stream().frames;
        await sleep(1500);
        out.pausedWhileHidden = stream().frames === hiddenAt;
        a.setHidden(false);
        // On until the looping channel is into its third pass and the other ended after two.
        for (let i = 0; i < 200 && (a.isPlaying(twice) || !(log[looping] || []).some((e) => e.pass >= 2)); ++i) {
          collect();
          await sleep(100);
        }
        collect();
        out.twiceEnded = !a.isPlaying(twice);
        out.loopingPlays = a.isPlaying(looping);
        a.stop(looping);
        // (the title's music streams on meanwhile)
        const d = a.describe();
        out.released = { channels: [...a.channels.values()].filter((c) => c.handle === 910).length, state: a.sounds[910].state,
                         streams: d.streams, wasmStreams: window.__quoby.read().soundStreams,
                         open: d.open, wasmFiles: window.__quoby.read().soundFilesHeld };
        out.underruns = Object.values(late).reduce((x, y) => x + y, 0);
        a.tap = false;

        // The whole file, decoded at once (a loop start, so the float path), to compare with.
        a.register(911, 'PrayerSound');
        const whole = a.start(911, 2, 0);
        for (let i = 0; i < 60 && a.sounds[911].state !== 'ready'; ++i) await sleep(50);
        a.stop(whole);
        const file = a.sounds[911].buffer.getChannelData(0), n = file.length, rate = a.sounds[911].buffer.sampleRate;
        out.checks = {};
        for (const [name, id] of [['looping', looping], ['twice', twice]]) {
          const entries = log[id] || [];
          const faults = [];
          let worst = 0;
          entries.forEach((e, i) => {
            if (i > 0) {
              const p = entries[i - 1];
              if (e.at !== p.at + p.frames) faults.push(`stretch ${i} at ${e.at}, the one before ends at ${p.at + p.frames}`);
              const follows = (e.pass === p.pass && e.offset === p.offset + p.frames) ||
                              (e.pass === p.pass + 1 && e.offset === 0 && p.offset + p.frames === n);
              if (!follows) faults.push(`stretch ${i} is pass ${e.pass} + ${e.offset} after pass ${p.pass} + ${p.offset} (${p.frames})`);
            }
            const q = e.planes[0];
            for (let k = 0; k < q.length; ++k) worst = Math.max(worst, Math.abs(q[k] - file[e.offset + k]));
          });
          const passes = new Set(entries.map((e) => e.pass)).size;
          out.checks[name] = { stretches: entries.length, passes, faults: faults.slice(0, 3), worst, first: entries[0] && entries[0].at,
                               minLead: Math.min(...entries.map((e) => e.lead)) };
        }
        // The looping channel's stretches as the browser renders them back to back: the file, pass
        // after pass, with nothing at the seams.
        const entries = log[looping] || [];
        if (entries.length) {
          const from = entries[0].at, frames = entries[entries.length - 1].at + entries[entries.length - 1].frames - from;
          const offline = new OfflineAudioContext(1, frames, rate);
          for (const e of entries) {
            const b = offline.createBuffer(1, e.frames, rate);
            b.getChannelData(0).set(e.planes[0]);
            const s = offline.createBufferSource();
            s.buffer = b;
            s.connect(offline.destination);
            s.start((e.at - from) / rate);
          }
          const heard = (await offline.startRendering()).getChannelData(0);
          let worst = 0, energy = 0;
          const first = entries[0].pass * n + entries[0].offset;
          for (let k = 0; k < heard.length; ++k) {
            worst = Math.max(worst, Math.abs(heard[k] - file[(first + k) % n]));
            energy += Math.abs(heard[k]);
          }
          out.rendered = { frames: heard.length, worst, energy: energy > 0 };
        }
        return out;
      });
      const want = { streams: true, pausedWhileHidden: true, twiceEnded: true, loopingPlays: true };
      for (const [k, v] of Object.entries(want)) check(r[k] === v, `${k}: ${r[k]} (${JSON.stringify(r)})`);
      check(Math.abs(r.gain - 0.25) < 1e-6, `the stream's gain is ${r.gain}`);
      check(r.peakBytes > 0 && r.peakBytes <= 2 * 1048576, `${r.peakBytes} bytes of samples held at most`);
      check(r.underruns === 0, `${r.underruns} stretches came too late`);
      const rel = r.released;
      check(rel.channels === 0 && rel.state === 'idle' && rel.streams === rel.wasmStreams && rel.open === rel.wasmFiles,
            `after the stop: ${JSON.stringify(rel)}`);
      for (const [name, c] of Object.entries(r.checks)) {
        check(c.faults.length === 0, `${name}: ${c.faults.join('; ')}`);
        check(c.worst < 1e-6, `${name}: a stretch differs from the file by ${c.worst}`);
        check(c.first === 0, `${name}: the first stretch kept is not the stream's first`);
        check(c.minLead > 0.02, `${name}: a stretch was scheduled only ${c.minLead.toFixed(3)} s ahead of its time`);
      }
      check(r.checks.looping.passes >= 3 && r.checks.twice.passes === 2, `passes: ${JSON.stringify(r.checks)}`);
      check(r.rendered && r.rendered.energy && r.rendered.worst < 1e-6, `rendered back to back: ${JSON.stringify(r.rendered)}`);
    }));

    await test('streamed music after the page stalls longer than what is ahead: a short silence, then on from where it was, nothing piled up', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      await unlockSound(page);
      const r = await page.evaluate(async () => {
        const a = window.__quoby.audio;
        const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
        a.register(912, 'PrayerSound');
        a.sounds[912].long = true;
        const id = a.start(912, 1000, 0.2);
        for (let i = 0; i < 60 && !(a.channels.get(id) && a.channels.get(id).stream); ++i) await sleep(50);
        await sleep(600);
        for (const until = performance.now() + 4000; performance.now() < until;) { /* the page's thread held up */ }
        await sleep(1500);
        const st = a.channels.get(id).stream;
        const out = { underruns: st.late, log: st.log.map((e) => [e.at, e.frames, e.pass, e.offset]), leads: st.log.map((e) => e.lead),
                      aheadS: st.start + (st.frames + st.skipped) / st.rate - a.ctx.currentTime };
        a.stop(id);
        return out;
      });
      check(r.underruns >= 1, `no stretch came late after a 4 s stall (${JSON.stringify(r)})`);
      let gaps = 0;
      r.log.forEach(([at, , pass, offset], i) => {
        if (i === 0) return;
        const [pAt, pFrames, pPass, pOffset] = r.log[i - 1];
        check(at >= pAt + pFrames, `stretch ${i} at ${at} overlaps the one before (${pAt} + ${pFrames})`);
        if (at > pAt + pFrames) ++gaps;
        check((pass === pPass && offset === pOffset + pFrames) || (pass === pPass + 1 && offset === 0),
              `stretch ${i} does not go on from the one before: ${JSON.stringify(r.log.slice(i - 1, i + 1))}`);
      });
      check(gaps === r.underruns, `${gaps} gaps for ${r.underruns} late stretches`);
      check(r.leads.every((s) => s > 0.02), `a stretch was scheduled after its time had passed: leads ${r.leads.map((s) => s.toFixed(3)).join(' ')}`);
      check(r.aheadS > 1 && r.aheadS <= 3.01, `${r.aheadS.toFixed(2)} s decoded ahead after the stall`);
    }));

    await test('links: web and mail addresses open in a new browsing context, nothing else opens', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page, env) => {
      await page.goto(base);
      await waitRunning(page);
      for (const [url, opens] of [
        ['https://games.example.org/more?from=quoby', true],
        ['HTTP://games.example.org/', true],
        ['mailto:hello@example.org', true],
        ['javascript:alert(1)', false],
        ['  javascript:alert(1)', false],
        ['data:text/html,<b>hi</b>', false],
        ['file:///etc/passwd', false],
        ['https://example.org/\nLocation: x', false],
        ['', false],
      ]) {
        const pages = env.context.pages().length;
        const popup = opens ? env.context.waitForEvent('page', { timeout: 5000 }).catch(() => null) : null;
        const asked = await page.evaluate((u) => window.__quoby.openUrl(u.replace('\\n', '\n')), url);
        check(asked === opens, `${JSON.stringify(url)}: ${asked ? 'opened' : 'refused'}`);
        if (opens) {
          const p = await popup;
          check(p, `${url}: no new page`);
          if (/^https?:/i.test(url)) {
            // (the browser may upgrade http to https on its own)
            const want = new URL(url);
            const seen = () => env.refused.some((u) => new URL(u).host === want.host && new URL(u).pathname === want.pathname);
            for (let i = 0; i < 50 && !seen(); ++i) await page.waitForTimeout(60);
            check(seen(), `${url}: never asked for (${JSON.stringify(env.refused)})`);
            env.refused.length = 0;
          }
          const opener = await p.evaluate(() => window.opener).catch(() => null);
          check(opener === null, `${url}: the new page can reach the game's page`);
          await p.close();
        } else {
          await page.waitForTimeout(100);
          check(env.context.pages().length === pages, `${JSON.stringify(url)}: a page opened`);
        }
      }
      check(await page.evaluate(() => window.__quoby.phase) === 'running', 'the game stopped');
    }));

    // A build with a broken file says so on the page instead of breaking.
    for (const fault of [
      { name: 'the art library is missing', file: /assets\/art\/library\.qlib$/, reply: { status: 404, body: 'gone' }, says: /library\.qlib|HTTP 404/ },
      { name: 'the art library is corrupt', file: /assets\/art\/library\.qlib$/, reply: { status: 200, body: 'QLIB?no' }, says: /library\.qlib/ },
      { name: 'an atlas is no PNG', file: /assets\/art\/atlas_0\.png$/, reply: { status: 200, body: 'not a picture' }, says: /atlas_0\.png/,
        init: withoutAstc },
      { name: 'an ASTC atlas is no ASTC', file: /assets\/art\/atlas_0\.astcz$/, reply: { status: 200, body: 'not blocks' }, says: /atlas_0\.astcz/,
        needsAstc: true, init: asOnAPhoneGpu },
      { name: 'the wasm is missing', file: /quoby\.wasm$/, reply: { status: 404, body: 'gone' }, says: /quoby\.wasm|HTTP 404/ },
      // One byte changed, the size kept: only the build's list tells (fetched again, then refused).
      { name: 'the art library differs from the build\'s', file: /assets\/art\/library\.qlib$/, flip: true, says: /library\.qlib: its SHA-256 .*twice/ },
      { name: 'an atlas differs from the build\'s', file: /assets\/art\/atlas_0\.(png|astcz)$/, flip: true, says: /atlas_0\.(png|astcz): its SHA-256 .*twice/ },
    ]) {
      await test(`${fault.name}: a clear message, no crash`, () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
        await page.route(fault.file, async (route) => {
          if (!fault.flip) return route.fulfill(fault.reply);
          const r = await route.fetch();
          const body = Buffer.from(await r.body());
          body[body.length >> 1] ^= 0x10;
          return route.fulfill({ response: r, body });
        });
        if (fault.init) await page.addInitScript(fault.init);
        await page.goto(base);
        // Atlases come after the game starts, so a bad one shows before the first frame would.
        await page.waitForFunction(() => window.__quoby.phase === 'error' || window.__quoby.firstFrameMs !== null,
                                   null, { timeout: START_TIMEOUT_MS });
        const hook = await page.evaluate(() => ({ phase: window.__quoby.phase, error: window.__quoby.error, form: window.__quoby.atlasForm }));
        if (fault.needsAstc && hook.form !== 'astcz') return 'skip';   // this browser's WebGL takes no ASTC
        check(hook.phase === 'error', `phase ${hook.phase}`);
        check(fault.says.test(hook.error), `the message does not name the fault: "${hook.error}"`);
        check(await page.isVisible('#message-text'), 'the message is not shown');
        env.errors.length = 0;   // the page reports the fault on the console too, as it should
      }));
    }

    // Where a GPU's WebGL takes ASTC the page fetches the ASTC atlases and never a PNG one; where
    // it does not, or the renderer is software, the PNGs and never an ASTC one. Both forms draw the
    // title alike (same premultiplied colours, no blocks at the outlines).
    // The page's own PNG decoder (a band of rows at a time as the GPU takes them, once the title
    // shows: on the worker, or on the page's thread in a browser without workers; the title's own
    // are decoded by the browser on the worker) gives the GPU exactly the pixels the game's decoder
    // makes: the tutorial drawn any of these ways is the same to the last bit. Without workers and
    // without the page's decoder the game's decoder draws it.
    await test('atlases: decoded in bands, on the worker or the page, to the same pixels as the game\'s own decoder', async () => {
      const noWorker = () => { delete window.Worker; delete window.createImageBitmap; delete window.DecompressionStream; };
      const ways = {
        worker: { used: (u) => u.worker > 0 && u.workerRows > 0 && u.rows === 0 },
        page: { init: noWorker, used: (u) => u.rows > 0 && u.workerRows === 0 && u.worker === 0 },
        game: { init: noWorker, noBands: true, used: (u) => u.rows === 0 && u.workerRows === 0 && u.worker === 0 },
      };
      const shots = {};
      for (const [way, w] of Object.entries(ways)) {
        shots[way] = await withPage(browser, { viewport: { width: 1000, height: 600 }, deviceScaleFactor: 2, serviceWorkers: 'block' }, async (page) => {
          if (w.init) await page.addInitScript(w.init);
          if (w.noBands) await page.route(/\/png_rows\.js$/, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: '' }));
          await page.goto(base);
          await waitRunning(page);
          await page.waitForTimeout(1500);
          const s = await status(page);
          check(s.atlasesMissing === 0 && s.quads > 0, `${way}: ${s.atlasesMissing} atlases missing, ${s.quads} sprites`);
          const play = await page.evaluate(() => window.__quoby.find('BtnPlay'));
          await page.mouse.click(play.x, play.y);
          await page.waitForFunction(() => window.__quoby.read().screen === 'tutorial' && window.__quoby.read().atlasesMissing === 0, null, { timeout: 10000 });
          await page.waitForTimeout(500);
          const tutorial = await page.screenshot({ clip: { x: 100, y: 100, width: 800, height: 400 } });
          const used = await page.evaluate(() => window.__quoby.atlasDecoders);
          check(w.used(used), `${way}: decoders ${JSON.stringify(used)}`);
          return { tutorial };
        });
      }
      check(shots.worker.tutorial.equals(shots.game.tutorial), 'the tutorial differs between the worker\'s bands and the game decoder\'s pixels');
      check(shots.page.tutorial.equals(shots.game.tutorial), 'the tutorial differs between the page\'s bands and the game decoder\'s pixels');
    });

    // A damaged atlas decoded in bands (one the integrity list did not catch: the list is made to
    // match it) stops the game with a message that names the file, on the worker and on the page's
    // thread alike, and never hangs.
    await test('a damaged atlas decoded in bands: a message naming it, on the worker and the page', async () => {
      const first = await withPage(browser, { viewport: { width: 200, height: 200 } }, async (page) => {
        await page.goto(new URL('files.json', base).href);
        return JSON.parse(await page.evaluate(() => document.body.innerText)).first;
      });
      for (const init of [null, () => { delete window.Worker; }]) {
        await withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
          await page.addInitScript(withoutAstc);
          if (init) await page.addInitScript(init);
          // Every atlas after the first frame's: a run of bytes in its rows changed, its chunk's CRC made to match.
          await page.route(/\/atlas_\d+\.png$/, async (route) => {
            const index = +/atlas_(\d+)\.png$/.exec(route.request().url())[1];
            const r = await route.fetch();
            const body = Buffer.from(await r.body());
            if (!first.includes(index)) damageRows(body);
            await route.fulfill({ response: r, body });
          });
          await page.route(/\/assets\/art\/integrity\.txt$/, async (route) => {
            const r = await route.fetch();
            const lines = [];
            for (const line of (await r.text()).split('\n')) {
              const m = /^[0-9a-f]{64} \d+ (atlas_(\d+)\.png)$/.exec(line);
              if (!m || first.includes(+m[2])) { lines.push(line); continue; }
              const body = Buffer.from(await (await fetch(new URL('assets/art/' + m[1], base))).arrayBuffer());
              damageRows(body);
              lines.push(`${require('crypto').createHash('sha256').update(body).digest('hex')} ${body.length} ${m[1]}`);
            }
            await route.fulfill({ response: r, body: lines.join('\n') });
          });
          await page.goto(base);
          await page.waitForFunction(() => window.__quoby.phase === 'error', null, { timeout: START_TIMEOUT_MS });
          const hook = await page.evaluate(() => ({ error: window.__quoby.error, used: window.__quoby.atlasDecoders }));
          check(/an atlas did not decode \(atlas_\d+\.png: /.test(hook.error), `the message: "${hook.error}"`);
          check(init ? hook.used.rows > 0 : hook.used.workerRows > 0, `decoders ${JSON.stringify(hook.used)}`);
          check(await page.isVisible('#message-text'), 'the message is not shown');
          env.errors.length = 0;   // the page reports the fault on the console too, as it should
        });
      }
    });

    // A level's art that does not come at once (the network fails, the server errs, a reply is cut
    // short, or it is slow) is waited for: the screen before stays up with the waiting bar and no
    // message, the game stands where it was, and it goes on when the files arrive; nothing reloads.
    // Going offline on the way, the files come as soon as the browser is online again, not at the
    // next of the growing waits.
    const toTheLevel = async (page, arm) => {
      await page.goto(base);
      await waitRunning(page);
      await page.evaluate(() => { window.__samePage = true; });
      const play = await page.evaluate(() => window.__quoby.find('BtnPlay'));
      await page.mouse.click(play.x, play.y);
      await page.waitForFunction(() => window.__quoby.read().screen === 'tutorial' && window.__quoby.read().atlasesMissing === 0 &&
                                       window.__quoby.find('btnStart'), null, { timeout: 15000 });
      await arm();
      const start = await page.evaluate(() => window.__quoby.find('btnStart'));
      await page.mouse.click(start.x, start.y);
    };
    const waitsThenPlays = async (page, env, what, { arrives, longest = 30000 }) => {
      await page.waitForTimeout(1200);
      const a = await status(page);
      check(a.atlasesMissing > 0, `${what}: the level lacks no art while its files are held back`);
      await page.waitForTimeout(1000);
      const b = await status(page);
      const shown = await page.evaluate(() => ({ waiting: !document.getElementById('waiting').hidden,
                                                 message: !document.getElementById('message').hidden }));
      check(b.atlasesMissing > 0 && b.ticks === a.ticks, `${what}: the game did not wait where it was (ticks ${a.ticks} -> ${b.ticks})`);
      check(shown.waiting && !shown.message, `${what}: ${JSON.stringify(shown)} while waiting`);
      const began = Date.now();
      await arrives();
      await page.waitForFunction(() => window.__quoby.read().screen === 'level' && window.__quoby.read().atlasesMissing === 0,
                                 null, { timeout: longest });
      const tookMs = Date.now() - began;
      const c = await status(page);
      await page.waitForTimeout(1000);
      const d = await status(page);
      const after = await page.evaluate(() => ({ same: window.__samePage === true, phase: window.__quoby.phase,
                                                 message: !document.getElementById('message').hidden,
                                                 waiting: !document.getElementById('waiting').hidden, downloads: window.__quoby.downloads }));
      check(after.same && after.phase === 'running' && !after.message && !after.waiting, `${what}: after the files came ${JSON.stringify(after)}`);
      check(d.ticks - c.ticks >= 10, `${what}: the level does not play on (ticks ${c.ticks} -> ${d.ticks})`);
      check(c.ticks - b.ticks <= 5, `${what}: the level did not go on where it was (ticks ${b.ticks} -> ${c.ticks})`);
      // (the browser reports each failed fetch on the console; nothing else may complain)
      env.errors.splice(0, env.errors.length, ...env.errors.filter((e) => !/^Failed to load resource: (net::ERR_|the server responded with a status of 500)/.test(e)));
      return { tookMs, downloads: after.downloads };
    };
    await test('a level\'s art that fails, comes cut short or comes late: waited for, then the level plays on; nothing reloads', async () => {
      const faults = [
        // the network fails, the server errs, fails again; then the file comes
        { name: 'failed', reply: (route, n) => n === 1 ? route.fulfill({ status: 500, body: 'busy' }) : n < 3 ? route.abort('failed') : null,
          expect: (d) => d.retries >= 3 },
        // three replies cut short, each at another length (a 200 with a half, a third, a quarter)
        { name: 'cut short', reply: async (route, n) => {
          if (n > 2) return null;
          const r = await route.fetch();
          const body = await r.body();
          return route.fulfill({ response: r, body: body.subarray(0, Math.floor(body.length / (n + 2))) });
        }, expect: (d) => d.damaged >= 3 && d.retries >= 3 },
        { name: 'late', reply: async (route, n) => { if (n === 0) await new Promise((r) => setTimeout(r, 4000)); return null; },
          expect: (d) => d.retries === 0 },
      ];
      for (const f of faults) {
        await withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
          let armed = false;
          const tries = new Map();
          await page.route(/\/atlas_\d+\.(png|astcz)$/, async (route) => {
            const url = route.request().url();
            const n = tries.get(url) || 0;
            if (armed) tries.set(url, n + 1);
            if (!armed || !(await f.reply(route, n))) await route.continue().catch(() => {});
          });
          await toTheLevel(page, () => { armed = true; });
          const r = await waitsThenPlays(page, env, f.name, { arrives: async () => {} });
          check(tries.size > 0, `${f.name}: no atlas was held back`);
          check(f.expect(r.downloads), `${f.name}: downloads ${JSON.stringify(r.downloads)}`);
        });
      }
    });
    // A first visit on a flaky connection: every file the title needs fails once (the code's is
    // also cut short once), and the game starts all the same, with no message on the way.
    await test('a first visit where every start-up file fails once: the game starts', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
      const tries = new Map();
      await page.route(/\/(quoby\.js|quoby\.wasm|files\.json|library\.qlib|integrity\.txt)$/, async (route) => {
        const url = route.request().url();
        const n = tries.get(url) || 0;
        tries.set(url, n + 1);
        if (n === 0) return route.abort('failed');
        if (n === 1 && /quoby\.wasm$/.test(url)) {
          const r = await route.fetch();
          const body = await r.body();
          return route.fulfill({ response: r, body: body.subarray(0, body.length >> 1) });
        }
        return route.continue();
      });
      await page.goto(base);
      await waitRunning(page);
      const d = await page.evaluate(() => window.__quoby.downloads);
      check(tries.size >= 6 && [...tries.values()].every((n) => n >= 2), `tries ${JSON.stringify([...tries])}`);
      check(d.retries >= 5, `downloads ${JSON.stringify(d)}`);
      env.errors.splice(0, env.errors.length, ...env.errors.filter((e) => !/^Failed to load resource: net::ERR_FAILED/.test(e)));
    }));
    await test('offline on the way into a level: the art comes as soon as the browser is online again', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page, env) => {
      await toTheLevel(page, () => env.context.setOffline(true));
      // After 0.5 + 1 + 2 + 4 s of waits the next is 8 s long: online again comes in its middle.
      await page.waitForTimeout(5500);
      const r = await waitsThenPlays(page, env, 'offline', { arrives: () => env.context.setOffline(false), longest: 4000 });
      check(r.tookMs < 3000, `the art came ${r.tookMs} ms after the browser was online again`);
      check(r.downloads.retries >= 3, `downloads ${JSON.stringify(r.downloads)}`);
    }));

    // The glyphs' atlas is one grey channel of coverage: it goes to the GPU as an ALPHA texture,
    // counts one byte a pixel among the atlases held, and text drawn from it (level 1's clock) is
    // its own colour on what lies behind (a glyph's stem is the text colour, the corner of its
    // padded cell is the bar behind it, not a box).
    await test('text: drawn in its colour from the glyphs\' one-channel atlas, held at one byte a pixel', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page) => {
      await page.addInitScript(withoutAstc);
      await page.addInitScript(() => {
        const made = window.__textures = [];
        const real = WebGLRenderingContext.prototype.texImage2D;
        WebGLRenderingContext.prototype.texImage2D = function (...args) {
          if (args.length === 9) made.push({ format: args[2], width: args[3], height: args[4] });
          return real.apply(this, args);
        };
      });
      await page.goto(base);
      await waitRunning(page);
      const play = await page.evaluate(() => window.__quoby.find('BtnPlay'));
      await page.mouse.click(play.x, play.y);
      await page.waitForFunction(() => window.__quoby.read().screen === 'tutorial' && window.__quoby.read().atlasesMissing === 0, null, { timeout: 10000 });
      await page.waitForTimeout(500);
      const start = await page.evaluate(() => window.__quoby.find('btnStart'));
      await page.mouse.click(start.x, start.y);
      await page.waitForFunction(() => window.__quoby.read().screen === 'level' && window.__quoby.read().atlasesMissing === 0, null, { timeout: 10000 });
      await page.waitForTimeout(500);
      const r = await page.evaluate(async () => {
        const s = window.__quoby.read();
        const heads = {};
        for (const i of s.atlases) {
          const b = new Uint8Array(await (await fetch(`assets/art/atlas_${i}.png`)).arrayBuffer());
          const v = new DataView(b.buffer);
          heads[i] = { width: v.getUint32(16), height: v.getUint32(20), grey: b[25] === 0 };
        }
        const ALPHA = WebGLRenderingContext.prototype.ALPHA;
        return { s, heads, list: window.__quoby.drawList(), alpha: window.__textures.filter((t) => t.format === ALPHA) };
      });
      const grey = Object.keys(r.heads).filter((i) => r.heads[i].grey).map(Number);
      check(grey.length === 1, `grey atlases held in level 1: ${JSON.stringify(grey)}`);
      const g = r.heads[grey[0]];
      check(r.alpha.some((t) => t.width === g.width && t.height === g.height), `no ALPHA texture of ${g.width}x${g.height} (${JSON.stringify(r.alpha)})`);
      const held = Object.values(r.heads).reduce((n, h) => n + (h.grey ? 1 : 4) * h.width * h.height, 0);
      check(r.s.atlasBytes === held, `atlasBytes ${r.s.atlasBytes}, the held atlases take ${held}`);
      // The largest glyph of a dark text: its cell on the page.
      const luma = (c) => 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
      const rgb = (t) => [(t >>> 16) & 255, (t >>> 8) & 255, t & 255];
      const glyphs = r.list.filter((q) => q[0] === grey[0] && q[11] >= 1 && luma(rgb(q[12])) < 110).sort((p, q) => q[3] * q[4] - p[3] * p[4]);
      check(glyphs.length > 0, 'no dark text drawn in level 1');
      const [, , , pw, ph, a, b, c, d, tx, ty, , tint] = glyphs[0];
      const f = r.s.stageFit;
      const xs = [0, pw].flatMap((u) => [0, ph].map((v) => f.x + f.sx * (a * u + c * v + tx)));
      const ys = [0, pw].flatMap((u) => [0, ph].map((v) => f.y + f.sy * (b * u + d * v + ty)));
      const clip = { x: Math.min(...xs), y: Math.min(...ys), width: Math.max(...xs) - Math.min(...xs), height: Math.max(...ys) - Math.min(...ys) };
      check(clip.width >= 6 && clip.height >= 6, `the glyph's cell is ${clip.width}x${clip.height} CSS px`);
      const shot = (await page.screenshot({ clip })).toString('base64');
      const [px] = await pngPixels(page, [shot]);
      const want = rgb(tint);
      let ink = 0;
      for (let i = 0; i < px.d.length; i += 4) if ([0, 1, 2].every((k) => Math.abs(px.d[i + k] - want[k]) <= 6)) ink++;
      check(ink >= 4, `no pixel of the glyph is its text colour ${want} (${ink})`);
      const corner = px.d.slice(0, 3);
      check(luma(corner) > luma(want) + 60, `the glyph's empty corner is ${corner}, not the bar behind it (text ${want})`);
    }));

    await test('atlases: ASTC where WebGL takes it, else PNG, never both; the two draw alike', async () => {
      const shots = {};
      for (const form of ['astcz', 'png']) {
        const r = await withPage(browser, { viewport: { width: 1000, height: 600 }, deviceScaleFactor: 2, serviceWorkers: 'block' }, async (page) => {
          await page.addInitScript(asOnAPhoneGpu);
          if (form === 'png') await page.addInitScript(withoutAstc);
          const fetched = atlasFetches(page);
          await page.goto(base);
          await waitRunning(page);
          if (form === 'astcz' && await page.evaluate(() => window.__quoby.atlasForm) !== 'astcz') return 'skip';
          // The title's atlases and, once it shows, those of the screens after it.
          await page.waitForTimeout(3000);
          const s = await status(page);
          check(s.atlasesMissing === 0 && s.quads > 0, `title: ${s.atlasesMissing} atlases missing, ${s.quads} sprites`);
          const other = form === 'png' ? 'astcz' : 'png';
          check(fetched[form].length >= s.atlases.length, `${fetched[form].length} ${form} atlases fetched for ${s.atlases.length} on the GPU`);
          check(fetched[other].length === 0, `${form} page also fetched ${other} atlases ${fetched[other].join(' ')}`);
          // The title's banner, which stands still (the family below it moves).
          shots[form] = await page.screenshot({ clip: { x: 300, y: 10, width: 400, height: 90 } });
          return 'ok';
        });
        if (r === 'skip') return 'skip';
      }
      const pixels = await withPage(browser, { viewport: { width: 200, height: 200 } },
                                    (page) => pngPixels(page, [shots.astcz.toString('base64'), shots.png.toString('base64')]));
      const diff = (() => {
        const [a, b] = pixels.map((p) => p.d);
        let sum = 0, far = 0;
        for (let i = 0; i < a.length; i += 4) {
          const d = Math.max(...[0, 1, 2].map((k) => Math.abs(a[i + k] - b[i + k])));
          sum += d;
          if (d > 40) far++;
        }
        const n = a.length / 4;
        return { mean: sum / n, far: far / n };
      })();
      check(diff.mean < 3 && diff.far < 0.002, `ASTC and PNG titles differ: mean ${diff.mean.toFixed(2)}, ${(100 * diff.far).toFixed(2)} % of pixels far apart`);
      // Software WebGL (this very browser, as it is) gets the PNGs although it offers ASTC.
      const soft = await withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page) => {
        const fetched = atlasFetches(page);
        await page.goto(base);
        await waitRunning(page);
        await page.waitForTimeout(500);
        return { form: await page.evaluate(() => window.__quoby.atlasForm), fetched,
                 software: await page.evaluate(() => window.__quoby.log.some((l) => /WebGL renderer: .*swiftshader/i.test(l))) };
      });
      if (soft.software) check(soft.form === 'png' && soft.fetched.astcz.length === 0, `software WebGL fetched ${soft.form} atlases`);
    });

    await test('a lost WebGL context comes back with the atlases re-sent', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      const lost = await page.evaluate(async () => {
        const gl = document.getElementById('stage').getContext('webgl');
        const ext = gl && gl.getExtension('WEBGL_lose_context');
        if (!ext) return false;
        ext.loseContext();
        await new Promise((r) => setTimeout(r, 300));
        ext.restoreContext();
        await new Promise((r) => setTimeout(r, 800));
        return true;
      });
      if (!lost) return 'skip';
      const s = await status(page);
      check(s.running && s.quads > 0, `after the restore: running ${s.running}, ${s.quads} sprites drawn`);
      const seen = await look(page, [[0.5, 0.5]]);
      check(seen.colours >= 8 && !isBlack(seen.at[0]), `after the restore the canvas shows ${seen.colours} colours`);
    }));

    await test('hidden page: the game is deactivated and stands still; shown again it goes on', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const a = await status(page);
      await page.waitForTimeout(600);
      const b = await status(page);
      check(b.ticks === a.ticks, `ticks went on while hidden: ${a.ticks} -> ${b.ticks}`);
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await page.waitForTimeout(600);
      const c = await status(page);
      check(c.ticks > b.ticks + 5, `ticks did not resume: ${b.ticks} -> ${c.ticks}`);
    }));

    await test('sounds: fetched when wanted and decoded, none failing', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      await page.mouse.click(500, 300);
      const s = await status(page);
      if (!s.audio || s.audio.registered === 0) return 'skip';
      await page.waitForFunction(() => window.__quoby.read().audio.ready > 0, null, { timeout: 15000 });
      const t = await status(page);
      check(t.audio.failed === 0, `${t.audio.failed} sounds failed: ${(await page.evaluate(() => window.__quoby.log)).join(' | ')}`);
    }));

    await test('sound memory: music streamed while it plays, a screen\'s effects let go after it, a kept effect sounds within frames', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      const play = await page.evaluate(() => window.__quoby.find('BtnPlay'));
      if (!play) return 'skip';
      await page.mouse.click(play.x, play.y);   // unlocks the sound and leaves the title
      await page.waitForFunction(() => window.__quoby.read().screen === 'tutorial', null, { timeout: 5000 });
      await page.waitForFunction(() => window.__quoby.read().audio.decoded.includes('IngameSound1'), null, { timeout: 15000 })
        .catch(() => { throw new Error('the tutorial music was never decoded'); });
      const a = (await status(page)).audio;
      check(!a.decoded.includes('WelcomeSound'), `the title music is still decoded on the tutorial: ${a.decoded.join(', ')}`);
      check(!a.decoded.includes('LaughSound'), `the title's laugh is still decoded on the tutorial: ${a.decoded.join(', ')}`);
      // The music streams: a few seconds of it held at any time, at the context's own rate (so that
      // its stretches meet sample for sample), and so is every long sound the build has.
      let most = 0;
      for (let i = 0; i < 20; ++i) {
        most = Math.max(most, (await status(page)).audio.decodedBytes);
        await page.waitForTimeout(150);
      }
      check(most <= 2 * 1048576, `${(most / 1048576).toFixed(1)} MB of sound decoded on the tutorial`);
      const rates = await page.evaluate(async () => {
        const au = window.__quoby.audio;
        const music = [...au.channels.values()].find((c) => c.stream && au.sounds[c.handle].name === 'IngameSound1');
        const files = {};
        for (const s of au.sounds.filter((x) => x && x.long)) {
          const bytes = new Uint8Array(await (await fetch(au.baseUrl + s.name + '.ogg')).arrayBuffer());
          // The identification header: "\x01vorbis", version, channels, then the rate.
          let at = 0;
          while (at < 200 && !(bytes[at] === 1 && String.fromCharCode(...bytes.subarray(at + 1, at + 7)) === 'vorbis')) ++at;
          files[s.name] = new DataView(bytes.buffer).getUint32(at + 12, true);
        }
        return { context: au.ctx.sampleRate, music: music && music.stream.rate, files };
      });
      check(rates.music === rates.context, `the music streams at ${rates.music} Hz, the context runs at ${rates.context} Hz`);
      const off = Object.entries(rates.files).filter(([, r]) => r !== rates.context);
      check(Object.keys(rates.files).length >= 4 && off.length === 0,
            `long sounds not at the context's ${rates.context} Hz: ${JSON.stringify(off)} (of ${Object.keys(rates.files).length})`);
      // Once the short files are kept, an effect started anew is not decoded inside the call that
      // starts it (a tap), but sounds within a frame or two of it.
      await page.waitForFunction(() => window.__quoby.read().audio.fetched > 10, null, { timeout: 15000 })
        .catch(() => { throw new Error('the short sounds were not fetched in the background'); });
      const started = await page.evaluate(async () => {
        const au = window.__quoby.audio;
        const h = au.sounds.findIndex((x) => x && x.name === 'ClickSound' && x.state === 'fetched');
        if (h < 0) return null;
        const id = au.start(h, 1, 0.5);
        const inCall = au.channels.get(id) && au.channels.get(id).state;
        let frames = 0;
        while (frames < 3 && !(au.channels.get(id) && au.channels.get(id).state === 'playing')) {
          await new Promise((r) => requestAnimationFrame(r));
          ++frames;
        }
        return { id, inCall, frames, playing: au.channels.get(id) && au.channels.get(id).state };
      });
      if (started) {
        check(started.inCall === 'pending', `a kept effect was decoded inside the call that started it: ${JSON.stringify(started)}`);
        check(started.playing === 'playing', `a kept effect did not sound within 3 frames: ${JSON.stringify(started)}`);
      }
    }));

    // The service worker's copy of a file can be what is damaged (a reply cut short, kept): the
    // page fetches it again past that copy, draws the level, and the copy is made whole.
    await test('a damaged copy in the service worker\'s cache is fetched again and replaced', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page) => {
      await page.goto(base);
      await waitRunning(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await waitRunning(page);
      check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
      // Every atlas the page does not hold yet, kept cut short.
      const cut = await page.evaluate(async () => {
        const name = (await caches.keys()).find((n) => n.startsWith('quoby-'));
        const cache = await caches.open(name);
        const held = new Set(window.__quoby.read().atlases);
        const list = await (await fetch('files.json')).json();
        const paths = list.files.map((f) => f.path).filter((p) => {
          const m = /^assets\/art\/atlas_(\d+)\.(png|astcz)$/.exec(p);
          return m && m[2] === window.__quoby.atlasForm && !held.has(+m[1]);
        });
        for (const p of paths) {
          const whole = new Uint8Array(await (await fetch(p)).arrayBuffer());
          await cache.put(p, new Response(whole.slice(0, whole.length >> 1), { headers: { 'Content-Type': 'application/octet-stream' } }));
        }
        return { name, paths };
      });
      check(cut.paths.length > 0, 'no atlas to damage');
      for (const name of ['BtnPlay', 'btnStart']) {
        await page.waitForFunction((n) => window.__quoby.find(n), name, { timeout: 15000 });
        const at = await page.evaluate((n) => window.__quoby.find(n), name);
        await page.mouse.click(at.x, at.y);
      }
      await page.waitForFunction(() => { const r = window.__quoby.read(); return r.screen === 'level' && r.atlasesMissing === 0; }, null, { timeout: 20000 });
      // (the service worker keeps what it fetched after handing it on: a moment later)
      const look = () => page.evaluate(async ({ name, paths }) => {
        const cache = await caches.open(name);
        const sizes = new Map((await (await fetch('files.json')).json()).files.map((f) => [f.path, f.size]));
        const short = [];
        for (const p of paths) {
          const r = await cache.match(p);
          if (r && (await r.arrayBuffer()).byteLength !== sizes.get(p)) short.push(p);
        }
        // (an atlas the page had fetched ahead before the damage comes damaged only on a later visit)
        const again = window.__quoby.log.map((l) => /^fetching (\S+) again/.exec(l)).filter(Boolean).map((m) => m[1]);
        return { short: short.filter((p) => again.includes(p)), again, phase: window.__quoby.phase, d: window.__quoby.downloads };
      }, cut);
      let after = await look();
      for (let i = 0; i < 20 && after.short.length; ++i) {
        await page.waitForTimeout(250);
        after = await look();
      }
      check(after.phase === 'running' && after.d.damaged > 0 && after.again.length > 0, JSON.stringify(after));
      check(after.short.length === 0, `still cut short in the cache: ${after.short.join(', ')}`);
    }));
    await test('installable, and after one full visit it starts and plays level 1 offline', () => withPage(browser, { viewport: { width: 1000, height: 600 } }, async (page, env) => {
      await page.goto(base);
      await waitRunning(page);
      const manifest = await page.evaluate(async () => {
        const href = document.querySelector('link[rel=manifest]').href;
        const m = await (await fetch(href)).json();
        const icons = await Promise.all(m.icons.map(async (i) => (await fetch(new URL(i.src, href))).headers.get('content-type')));
        return { m, icons };
      });
      check(manifest.m.display && manifest.m.start_url && manifest.m.icons.length >= 2, 'manifest lacks display, start_url or icons');
      check(manifest.icons.every((t) => t === 'image/png'), `icons are ${manifest.icons.join(', ')}`);
      // Wait until the service worker has cached everything and controls the page.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await waitRunning(page);
      check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
      // Once the title shows, the service worker keeps the rest of the game in the background.
      // Of the atlases, only the form this page draws with is kept.
      const keptAll = () => page.evaluate(async () => {
        const list = await (await fetch('files.json')).json();
        const name = (await caches.keys()).find((n) => n.startsWith('quoby-'));
        if (!name) return 'no cache';
        const cache = await caches.open(name);
        const form = window.__quoby.atlasForm;
        for (const f of list.files) {
          const m = /^assets\/art\/atlas_\d+\.(png|astcz)$/.exec(f.path);
          const has = !!(await cache.match(f.path));
          if (m && m[1] !== form) { if (has) return `${f.path} kept beside the ${form} atlases`; } else if (!has) return false;
        }
        return true;
      });
      let kept = false;
      for (let i = 0; i < 120 && (kept = await keptAll()) === false; ++i) await page.waitForTimeout(500);
      check(kept === true, kept ? `the service worker: ${kept}` : 'the service worker did not keep every file');
      await env.context.setOffline(true);
      await page.reload();
      await waitRunning(page);
      const s = await status(page);
      check(s.frames > 0, 'nothing drawn offline');
      // And level 1 plays offline: its art comes from the cache.
      for (const name of ['BtnPlay', 'btnStart']) {
        const at = await page.evaluate((n) => window.__quoby.find(n), name);
        if (!at) throw new Error(`offline: no ${name} on the ${(await status(page)).screen} screen`);
        await page.mouse.click(at.x, at.y);
        await page.waitForTimeout(1200);
      }
      await page.waitForFunction(() => { const r = window.__quoby.read(); return r.screen === 'level' && r.atlasesMissing === 0 && r.quads > 50; },
                                 null, { timeout: 15000 })
        .catch(async () => {
          const r = await status(page);
          const hook = await page.evaluate(() => ({ phase: window.__quoby.phase, error: window.__quoby.error, log: window.__quoby.log }));
          throw new Error(`offline level 1: screen ${r.screen}, ${r.atlasesMissing} atlases missing, ${JSON.stringify(hook).slice(0, 300)}`);
        });
    }));

    await test('the first frame\'s atlases are fetched while the code starts, and nothing else of the art before that frame', () => withPage(browser, devices['Pixel 7 landscape'], async (page) => {
      await page.goto(base);
      await waitRunning(page);
      const r = await page.evaluate(async () => {
        const list = await (await fetch('files.json')).json();
        const hook = window.__quoby;
        const art = performance.getEntriesByType('resource').filter((e) => /\/atlas_\d+\.(png|astcz)$/.test(e.name));
        const index = (e) => +/atlas_(\d+)\./.exec(e.name)[1];
        return { first: list.first, boot: hook.bootMs, frame: hook.firstFrameMs, drawn: [...new Set(hook.drawList().map((c) => c[0]))],
                 early: art.filter((e) => e.startTime < hook.bootMs).map(index),
                 beforeFrame: art.filter((e) => e.startTime < hook.firstFrameMs).map(index) };
      });
      check(Array.isArray(r.first) && r.first.length > 0, `files.json names no first atlases: ${JSON.stringify(r.first)}`);
      const same = (a, b) => JSON.stringify([...a].sort((x, y) => x - y)) === JSON.stringify([...b].sort((x, y) => x - y));
      check(same(r.first, r.drawn), `the title draws from atlases ${r.drawn}, files.json names ${r.first}`);
      check(same(r.early, r.first), `fetched before the game started: ${r.early}, not ${r.first}`);
      check(same(r.beforeFrame, r.first), `fetched before the first frame: ${r.beforeFrame}`);
    }));

    // The browser's transfer buffer grows to fit the largest upload and keeps that size: every
    // atlas goes up in bands, the title's before the first frame too (a whole atlas in one call
    // was 16 MB of it for good). And a texture is drawn from before its first band: until then
    // the GPU layer has no image for it and stages every band, and the GPU process keeps that
    // memory after the first draw.
    await test('atlases go up in bands, before the first frame too: no pixel upload over 1 MB, none to a texture never drawn from', () => withPage(browser, { viewport: { width: 1000, height: 600 }, serviceWorkers: 'block' }, async (page) => {
      await page.addInitScript(withoutAstc);
      await page.addInitScript(() => {
        const calls = window.__uploads = [];
        const proto = WebGLRenderingContext.prototype;
        const bound = new WeakMap(), used = new WeakSet();
        const bindTexture = proto.bindTexture;
        proto.bindTexture = function (target, texture) {
          bound.set(this, texture);
          return bindTexture.call(this, target, texture);
        };
        for (const name of ['drawArrays', 'drawElements']) {
          const real = proto[name];
          proto[name] = function (...args) {
            if (bound.get(this)) used.add(bound.get(this));
            return real.apply(this, args);
          };
        }
        for (const name of ['texImage2D', 'texSubImage2D']) {
          const real = proto[name];
          proto[name] = function (...args) {
            const source = args[args.length - 1];
            const bytes = !source ? 0 : ArrayBuffer.isView(source) ? source.byteLength : 4 * (source.width || 0) * (source.height || 0);
            const texture = bound.get(this);
            calls.push({ name, bytes, beforeFirstFrame: window.__quoby.firstFrameMs === null, drawnFrom: !!texture && used.has(texture) });
            if (name === 'texImage2D' && texture) used.delete(texture);   // a new image
            return real.apply(this, args);
          };
        }
      });
      await page.goto(base);
      await waitRunning(page);
      await page.waitForTimeout(1500);
      const r = await page.evaluate(() => ({ form: window.__quoby.atlasForm, calls: window.__uploads }));
      check(r.form === 'png', `atlases as ${r.form}`);
      const early = r.calls.filter((c) => c.beforeFirstFrame && c.bytes > 0);
      check(early.length > 0, 'no pixels went up before the first frame');
      const largest = Math.max(...r.calls.map((c) => c.bytes));
      check(largest <= 1 << 20, `an upload of ${largest} bytes (${JSON.stringify(r.calls.filter((c) => c.bytes > 1 << 20).slice(0, 3))})`);
      // (but the page's one probe, at start-up, of how a 1 x 1 ImageBitmap cut goes up)
      const staged = r.calls.filter((c) => c.name === 'texSubImage2D' && !c.drawnFrom && c.bytes > 4);
      check(staged.length === 0, `${staged.length} bands sent to a texture not yet drawn from (${JSON.stringify(staged.slice(0, 3))})`);
      check(r.calls.some((c) => c.name === 'texSubImage2D' && !c.beforeFirstFrame), 'no band went up after the first frame');
    }));

    await test('wasm served as application/wasm', async () => {
      const r = await fetch(new URL('quoby.wasm', base));
      check(r.headers.get('content-type') === 'application/wasm', `content-type ${r.headers.get('content-type')}`);
    });

    // The build leaves a .gz and a .br beside every text and wasm file, and the server sends the
    // form the browser takes, with its coding, the file's own type and "Vary: Accept-Encoding";
    // each decodes to the file itself.
    await test('the site pre-compressed: each text and wasm file as brotli, gzip or plain, as the browser asks', async () => {
      const zlib = require('zlib');
      const http = require('http');
      const get = (path, acceptEncoding) => new Promise((resolve, reject) => {
        http.get(new URL(path, base), { headers: acceptEncoding === null ? {} : { 'Accept-Encoding': acceptEncoding } }, (res) => {
          const parts = [];
          res.on('data', (d) => parts.push(d));
          res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
        }).on('error', reject);
      });
      const list = JSON.parse((await get('files.json', 'identity')).body);
      const textual = list.files.map((f) => f.path).filter((p) => /\.(html|js|json|webmanifest|wasm|qlib|svg|txt)$/.test(p));
      for (const p of textual.concat(['files.json', 'sw.js'])) {
        for (const form of ['gz', 'br']) check((await get(p + '.' + form, 'identity')).status === 200, `no ${p}.${form} beside ${p}`);
      }
      const types = { '': /^text\/html/, 'quoby.wasm': /^application\/wasm$/, 'assets/art/integrity.txt': /^text\/plain/,
                      'files.json': /^application\/json$/, 'bridge.js': /^text\/javascript$/, 'assets/art/library.qlib': /^application\/octet-stream$/ };
      for (const [p, type] of Object.entries(types)) {
        const plain = await get(p, 'identity');
        check(plain.status === 200 && !plain.headers['content-encoding'], `${p || '/'} plain: ${plain.status} ${plain.headers['content-encoding']}`);
        for (const [accept, coding, decode] of [['gzip, deflate, br', 'br', zlib.brotliDecompressSync], ['gzip', 'gzip', zlib.gunzipSync],
                                                 ['br;q=0, gzip;q=0.5', 'gzip', zlib.gunzipSync], ['br', 'br', zlib.brotliDecompressSync],
                                                 [null, undefined, (b) => b]]) {
          const r = await get(p, accept);
          const what = `${p || '/'} for "${accept}"`;
          check(r.status === 200 && r.headers['content-encoding'] === coding, `${what}: ${r.status}, coding ${r.headers['content-encoding']}`);
          check(type.test(r.headers['content-type'] || ''), `${what}: type ${r.headers['content-type']}`);
          check(/accept-encoding/i.test(r.headers.vary || ''), `${what}: vary ${r.headers.vary}`);
          check(+r.headers['content-length'] === r.body.length, `${what}: length ${r.headers['content-length']} for ${r.body.length} bytes`);
          check(decode(r.body).equals(plain.body), `${what}: does not decode to the file`);
        }
      }
      // Pictures and sounds go as they are.
      const png = await get('icons/icon-192.png', 'gzip, br');
      check(png.status === 200 && !png.headers['content-encoding'], `a picture went out as ${png.headers['content-encoding']}`);
    });
    for (const slowdown of [1, 4]) {
      await measureLevel(browser, slowdown).catch((e) => console.log(`figures: no level measured (${e.message.split('\n')[0]})`));
    }
  } finally {
    await browser.close();
  }

  console.log('\nfigures (start-up steps in ms from navigation start: files fetched, wasm ready, game booted, first frame;\n' +
              'frame: ms of wasm work per animation frame, average and worst)');
  for (const f of figures) console.log('  ' + JSON.stringify(f));
  console.log(`\n${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : ''));
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  console.log(`\n${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
