// Memory and loading figures of one or more served web builds, side by side in one run (headless
// Debian chromium, a Pixel 7 held sideways): bytes fetched before the first title frame, Chromium's
// memory over a blank page (renderer and GPU processes of this browser only, proportional set
// size, and its dirty part: anonymous and shared memory) on the title and through a play of every
// level, each reached by playing into it (the level before ended by its own goal path, then its
// panel's Next and the tutorial: bench/web/play.js), its peak and its settled figure, and the
// game's own view (atlases on the GPU, wasm heap, decoded sound); then, in a play of its own with
// nothing of the bench's in the page around a change, the longest spacing of animation-frame
// callbacks (performance.now() in the callback) and the most work in one callback around each
// screen change. All at full speed and with the CPU slowed 4x.
// Usage: NODE_PATH=apps/web/tests/node_modules node bench/web/memory_figures.js NAME=URL [NAME=URL ...]
// QUOBY_LEVEL_SECONDS=N plays each level for N seconds (default 30) before its goal is reached;
// QUOBY_CPUS=4 measures only with the CPU slowed 4x (default 1,4); QUOBY_LEVELS=2,3 stops after
// the last level named (default 2,3,4; empty: level 1 alone); QUOBY_PASSES=memory or gaps runs
// one of the two plays.
'use strict';


const sites = process.argv.slice(2).map((a) => { const i = a.indexOf('='); return { name: a.slice(0, i), url: a.slice(i + 1) }; });
if (!sites.length) { console.error('usage: memory_figures.js NAME=URL ...'); process.exit(2); }
const levelSeconds = +(process.env.QUOBY_LEVEL_SECONDS || 30);
const cpus = (process.env.QUOBY_CPUS || '1,4').split(',').filter(Boolean).map(Number);
// memory,gaps by default: the memory pass, then the gap pass (see gapPass).
const passes = (process.env.QUOBY_PASSES || 'memory,gaps').split(',').filter(Boolean).map((p) => ({ memory: memoryPass, gaps: gapPass })[p]);
if (passes.some((p) => !p)) { console.error('QUOBY_PASSES: memory and/or gaps'); process.exit(2); }
const laterLevels = (process.env.QUOBY_LEVELS !== undefined ? process.env.QUOBY_LEVELS : '2,3,4').split(',').filter(Boolean).map(Number);

const { browserProcesses, pssMB, phoneOnBlank, sleep } = require('./chromium_memory');
const play = require('./play');
const lastLevel = laterLevels.length ? Math.max(...laterLevels) : 1;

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
    // Callback spacing and work per animation frame, and the test hook (bench/web/play.js).
    await page.addInitScript(play.pageClock);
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
const median = (xs) => { const v = [...xs].sort((a, b) => a - b); return v.length ? v[(v.length - 1) >> 1] : 0; };
// The settled figure of a stay: the median of its last samples, each field on its own.
const settled = (samples) => Object.fromEntries(Object.keys(samples[0]).map((k) => [k, median(samples.slice(-6).map((x) => x[k]))]));

// The title, the tutorial, then each level played (a tap on one of its things now and then) for
// the time given and ended by its goal, into the next one; after the last, the screen after it.
// Chromium's memory sampled every 500 ms: each stay's peak (the change into it included) and what
// it settles at.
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
    const stays = [];
    // Samples while `until` is pending, then `seconds` more; the stay's peak and settled figure.
    const stay = async (name, until, seconds, tapping = false) => {
      const samples = [memory()];
      let done = false;
      const going = until.then(() => { done = true; });
      while (!done) { await sleep(500); samples.push(memory()); }
      await going;
      for (let i = 0; i * 0.5 < seconds; ++i) {
        if (tapping && i % 4 === 0) {
          const at = await play.find(page, things[(i / 4) % things.length]);
          if (at) await page.touchscreen.tap(at.x, at.y);
        }
        await sleep(500);
        samples.push(memory());
      }
      const s = await play.status(page);
      stays.push({ screen: name, peakOverBlankMB: over(samples.reduce(higher), blank), settledOverBlankMB: over(settled(samples), blank),
                   game: gameView(s) });
    };
    await stay('title', Promise.resolve(), 3);
    await stay('tutorial', play.tap(page, 'BtnPlay').then(() => play.onScreen(page, 'tutorial')), 3);
    await stay('level1', play.tap(page, 'btnStart').then(() => play.onScreen(page, 'level')), levelSeconds, true);
    for (let n = 2; n <= lastLevel; ++n) await stay(`level${n}`, play.toNextLevel(page, n - 1), levelSeconds, true);
    if (lastLevel === 4) {
      // The last level's goal: its panel, then the win screen.
      await stay('after level 4', (async () => {
        await page.evaluate(() => { const m = window.__benchModule, a = m.allocateUTF8('mom'), b = m.allocateUTF8('happy');
                                    m._quoby_test_goto(a, b); m._free(a); m._free(b); });
        await sleep(6000);
      })(), 3);
    }
    return {
      build: buildName(site, cpu),
      form: await page.evaluate(() => window.__quoby.atlasForm),
      bytesBeforeFirstFrame: first.bytesBeforeFirstFrame, firstFrameMs: Math.round(first.firstFrameMs),
      blankMB: Math.round(blank.total), stays,
    };
  });
}

// The same play for the frames around each change of screen, with nothing of the bench's own in
// the page from a change's tap until 3 s after it (a memory read stalls the page, and a read of
// the game's state or a search for a thing takes a frame's time at CPU 4x): the place of the next
// tap is found before, the figures read after.
async function gapPass(site, cpu) {
  return withBrowser(cpu, async (page) => {
    await page.goto(site.url);
    await started(page);
    await sleep(3000);
    const now = () => page.evaluate(() => performance.now());
    const changes = [];
    const change = async (what, act) => {
      const t0 = await now();
      await act();
      await sleep(3000);
      changes.push({ change: what, ...(await play.framesSince(page, t0)) });
    };
    const tapAt = (at) => page.touchscreen.tap(at.x, at.y);
    const found = async (name) => { for (let i = 0; i < 40; ++i) { const at = await play.find(page, name); if (at) return at; await sleep(250); }
                                    throw new Error(`no ${name} on ${(await play.status(page)).screen}`); };
    let at = await found('BtnPlay');
    await change('title -> tutorial', () => tapAt(at));
    at = await found('btnStart');
    await change('tutorial -> level1', () => tapAt(at));
    for (let n = 1; n <= lastLevel; ++n) {
      // Its things tapped now and then, then its goal: the panel comes up.
      const places = [];
      for (const t of things) { const p = await play.find(page, t); if (p) places.push(p); }
      for (let i = 0; i * 2 < levelSeconds; ++i) { if (places.length) await tapAt(places[i % places.length]); await sleep(2000); }
      await change(`level${n} goal -> panel`, () => page.evaluate((clip) => {
        const m = window.__benchModule, a = m.allocateUTF8(clip), b = m.allocateUTF8('happy');
        m._quoby_test_goto(a, b); m._free(a); m._free(b);
      }, play.GOALS[n]));
      // The panel takes its button once it stands: a tap that came too early is taken again.
      for (let k = 0; k < 5; ++k) {
        at = await found('btnNext');
        await change(n < 4 ? `level${n} panel -> tutorial` : 'level4 panel -> next', () => tapAt(at));
        if ((await play.status(page)).screen !== 'level') break;
        changes.pop();
      }
      if (n === 4) break;
      if ((await play.status(page)).screen !== 'tutorial') throw new Error(`after level ${n}'s panel: ${(await play.status(page)).screen}`);
      at = await found('btnStart');
      await change(`tutorial -> level${n + 1}`, () => tapAt(at));
    }
    return { build: buildName(site, cpu), changes };
  });
}

(async () => {
  for (const cpu of cpus)
    for (const pass of passes)
      for (const site of sites) {
        try { console.log(JSON.stringify(await pass(site, cpu))); } catch (e) { console.log(JSON.stringify({ build: site.name, cpu, pass: pass.name, error: e.message })); }
      }
})();
