// Memory and loading figures of one or more served web builds, side by side in one run (headless
// Debian chromium, a Pixel 7 held sideways): bytes fetched before the first title frame, Chromium's
// memory over a blank page (renderer and GPU processes of this browser only, proportional set
// size, and its dirty part: anonymous and shared memory) on the title, through a play of level 1
// to its end and with each later level's art on display, and the game's own view (atlases on the
// GPU, wasm heap, decoded sound); then, in a play of its own with nothing of the bench's in the
// page, the longest gap between animation frames around each screen change. All at full speed
// and with the CPU slowed 4x.
// Usage: NODE_PATH=apps/web/tests/node_modules node bench/web/memory_figures.js NAME=URL [NAME=URL ...]
// QUOBY_LEVEL_SECONDS=N plays level 1 for N seconds instead of to its end (its clock: 3 minutes);
// QUOBY_CPUS=4 measures only with the CPU slowed 4x (default 1,4); QUOBY_LEVELS= (empty) skips the
// later levels (default 2,3,4); QUOBY_PASSES=memory or gaps runs one of the two plays.
'use strict';


const sites = process.argv.slice(2).map((a) => { const i = a.indexOf('='); return { name: a.slice(0, i), url: a.slice(i + 1) }; });
if (!sites.length) { console.error('usage: memory_figures.js NAME=URL ...'); process.exit(2); }
const levelSeconds = +(process.env.QUOBY_LEVEL_SECONDS || 200);
const cpus = (process.env.QUOBY_CPUS || '1,4').split(',').filter(Boolean).map(Number);
// memory,gaps by default: the memory pass, then the gap pass (see gapPass).
const passes = (process.env.QUOBY_PASSES || 'memory,gaps').split(',').filter(Boolean).map((p) => ({ memory: memoryPass, gaps: gapPass })[p]);
if (passes.some((p) => !p)) { console.error('QUOBY_PASSES: memory and/or gaps'); process.exit(2); }
const laterLevels = (process.env.QUOBY_LEVELS !== undefined ? process.env.QUOBY_LEVELS : '2,3,4').split(',').filter(Boolean).map(Number);

const { browserProcesses, pssMB, phoneOnBlank, sleep } = require('./chromium_memory');

// Renderers and the GPU process, apart and together.
function pageMemory(mark) {
  const out = { renderer: 0, gpu: 0, total: 0, dirty: 0 };
  for (const p of browserProcesses(mark)) {
    if (p.type !== 'renderer' && p.type !== 'gpu-process') continue;
    const mb = pssMB(p.pid);
    out[p.type === 'renderer' ? 'renderer' : 'gpu'] += mb.pss;
    out.total += mb.pss;
    out.dirty += mb.dirty;
  }
  return out;
}
const over = (m, blank) => ({ total: Math.round(m.total - blank.total), renderer: Math.round(m.renderer - blank.renderer),
                              gpu: Math.round(m.gpu - blank.gpu), dirty: Math.round(m.dirty - blank.dirty) });
// The highest of each figure over the samples.
const higher = (a, b) => Object.fromEntries(Object.keys(a).map((k) => [k, Math.max(a[k], b[k])]));

let launches = 0;

async function status(page) { return page.evaluate(() => window.__quoby.read()); }

function gameView(s) {
  return {
    screen: s.screen, frameMsMax: s.frameMsMax !== undefined ? +s.frameMsMax.toFixed(1) : null,
    atlasesOnGpu: s.atlases ? s.atlases.length : null, atlasMB: s.atlasBytes !== undefined ? +(s.atlasBytes / 1048576).toFixed(1) : null,
    wasmHeapUsedMB: s.wasmHeapTop ? +(s.wasmHeapTop / 1048576).toFixed(1) : null,
    soundDecodedMB: s.audio && s.audio.decodedBytes !== undefined ? +(s.audio.decodedBytes / 1048576).toFixed(1) : null,
    jsHeapMB: s.jsHeapBytes ? +(s.jsHeapBytes / 1048576).toFixed(1) : null,
  };
}

async function withBrowser(cpu, fn) {
  const mark = `--quoby-bench=${process.pid}-${++launches}`;
  const { browser, context, page, blank } = await phoneOnBlank(mark, () => pageMemory(mark), (m) => m.total);
  try {
    if (cpu > 1) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    }
    // Animation-frame gaps, from the page's own clock.
    await page.addInitScript(() => {
      window.__gaps = [];
      let last = 0;
      const loop = (t) => { if (last) window.__gaps.push([t, t - last]); last = t; requestAnimationFrame(loop); };
      requestAnimationFrame(loop);
    });
    return await fn(page, blank, () => pageMemory(mark));
  } finally {
    await browser.close();
  }
}

async function started(page) {
  await page.waitForFunction(() => window.__quoby && (window.__quoby.firstFrameMs !== null || window.__quoby.phase === 'error'),
                             null, { timeout: 120000 });
  const error = await page.evaluate(() => window.__quoby.error);
  if (error) throw new Error(error);
}

const things = ['cookie', 'glolly', 'lolly', 'boy', 'girl', 'spoon', 'quoby', 'laptop', 'doll', 'teddy'];
const buildName = (site, cpu) => site.name + (cpu > 1 ? ` (CPU ${cpu}x slower)` : '');

// Where to tap the screen's button of that name.
async function button(page, name) {
  const at = await page.evaluate((n) => window.__quoby.find(n), name);
  if (!at) throw new Error(`no ${name} on ${(await status(page)).screen}`);
  return at;
}

// The title, the tutorial, level 1 played (taps on its things) until it ends or the time is up,
// and the screen after it: Chromium's memory, sampled every 500 ms.
async function memoryPass(site, cpu) {
  return withBrowser(cpu, async (page, blank, memory) => {
    await page.goto(site.url);
    await started(page);
    const first = await page.evaluate(() => {
      const ff = window.__quoby.firstFrameMs;
      const nav = performance.getEntriesByType('navigation')[0];
      let bytes = nav ? nav.transferSize : 0;
      for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= ff) bytes += e.transferSize;
      return { firstFrameMs: ff, bytesBeforeFirstFrame: bytes };
    });
    await sleep(3000);
    const title = memory();
    let peak = title;
    for (const name of ['BtnPlay', 'btnStart']) {
      const at = await button(page, name);
      await page.touchscreen.tap(at.x, at.y);
      for (let i = 0; i < 6; ++i) { await sleep(500); peak = higher(peak, memory()); }
    }
    // Level 1 until its clock runs out (or the time given), a tap on one of its things now and then.
    const began = Date.now();
    let s = await status(page);
    let inLevel = gameView(s);
    for (let i = 0; s.screen === 'level' && Date.now() - began < levelSeconds * 1000; ++i) {
      if (i % 4 === 0) {
        const at = await page.evaluate((n) => window.__quoby.find(n), things[(i / 4) % things.length]);
        if (at) await page.touchscreen.tap(at.x, at.y);
      }
      await sleep(500);
      peak = higher(peak, memory());
      s = await status(page);
      if (s.screen !== 'level') break;
      inLevel = gameView(s);
    }
    const after = s.screen;
    if (after !== 'level') for (let i = 0; i < 6; ++i) { await sleep(500); peak = higher(peak, memory()); }
    return {
      build: buildName(site, cpu),
      form: await page.evaluate(() => window.__quoby.atlasForm),
      bytesBeforeFirstFrame: first.bytesBeforeFirstFrame, firstFrameMs: Math.round(first.firstFrameMs),
      blankMB: Math.round(blank.total), titleOverBlankMB: over(title, blank), level1PeakOverBlankMB: over(peak, blank),
      level1Seconds: Math.round((Date.now() - began) / 1000), after, inLevel,
    };
  });
}

// The same play for the longest gaps between animation frames around each change of screen, with
// nothing of the bench's own in the page meanwhile: no memory read (reading a process's memory
// map stalls it), no read of the game's state and no search for a thing (each takes a frame's time
// at CPU 4x, and a search for a hidden thing tries hundreds of points). Only the taps, at places
// found before. For the end of level 1: its last 15 s (the next screens' art is made ready then)
// and 3 s of the screen after it.
async function gapPass(site, cpu) {
  return withBrowser(cpu, async (page) => {
    await page.goto(site.url);
    await started(page);
    await sleep(3000);
    const now = () => page.evaluate(() => performance.now());
    const longestSince = async (since) =>
      Math.round(await page.evaluate((t) => Math.max(0, ...window.__gaps.filter(([at]) => at > t).map(([, d]) => d)), since));
    const changes = [];
    for (const name of ['BtnPlay', 'btnStart']) {
      const at = await button(page, name);
      const t0 = await now();
      await page.touchscreen.tap(at.x, at.y);
      await sleep(3000);
      const longest = await longestSince(t0);
      changes.push({ to: (await status(page)).screen, longestFrameGapMs: longest });
    }
    // Where its things are, and how long its clock has left, read once.
    const places = [];
    for (const n of things) { const at = await page.evaluate((x) => window.__quoby.find(x), n); if (at) places.push(at); }
    let s = await status(page);
    const began = Date.now();
    let left = s.state && s.state.level ? s.state.level.levelTime : 0;
    let end = (await now()) + left * 1000;
    const inTime = () => Date.now() - began < levelSeconds * 1000;
    for (let tap = 0; s.screen === 'level' && inTime();) {
      // Until 3 s past the end of its clock, with no call into the page but taps.
      for (const t = Date.now(); Date.now() - t < (left + 3) * 1000 && inTime();) {
        if (places.length) { const at = places[tap++ % places.length]; await page.touchscreen.tap(at.x, at.y); }
        await sleep(2000);
      }
      s = await status(page);
      if (s.screen !== 'level' || !(s.state && s.state.level)) break;
      // Its clock ran slower than the wall's (frames were late): the rest of it, from here.
      left = s.state.level.levelTime;
      end = (await now()) + left * 1000;
    }
    if (s.screen !== 'level') changes.push({ to: s.screen, longestFrameGapMs: await longestSince(end - 15000) });
    return { build: buildName(site, cpu), changes };
  });
}

// A later level's art on display on its own (?doc=StepN: every picture of the level at once, which
// is more than any moment of a play shows).
async function levelArt(site, n) {
  return withBrowser(1, async (page, blank, memory) => {
    await page.goto(site.url + (site.url.includes('?') ? '&' : '?') + 'doc=Step' + n);
    await started(page);
    let peak = memory();
    for (let i = 0; i < 6; ++i) { await sleep(500); peak = higher(peak, memory()); }
    const s = await status(page);
    return { build: site.name, level: n, artOverBlankMB: over(peak, blank), atlasesOnGpu: s.atlases.length,
             atlasMB: +(s.atlasBytes / 1048576).toFixed(1) };
  });
}

(async () => {
  for (const cpu of cpus)
    for (const pass of passes)
      for (const site of sites) {
        try { console.log(JSON.stringify(await pass(site, cpu))); } catch (e) { console.log(JSON.stringify({ build: site.name, cpu, pass: pass.name, error: e.message })); }
      }
  for (const n of laterLevels)
    for (const site of sites) {
      try { console.log(JSON.stringify(await levelArt(site, n))); } catch (e) { console.log(JSON.stringify({ build: site.name, level: n, error: e.message })); }
    }
})();
