// Memory and loading figures of one or more served web builds, side by side in one run (headless
// Debian chromium, a Pixel 7 held sideways): bytes fetched before the first title frame, Chromium's
// memory over a blank page (renderer and GPU processes, proportional set size) on the title and
// in level 1, the longest gap between animation frames after each screen change (also with the CPU
// slowed 4x), and the game's own view (atlases on the GPU, decoded sound).
// Usage: NODE_PATH=apps/web/tests/node_modules node bench/web/memory_figures.js NAME=URL [NAME=URL ...]
'use strict';

const fs = require('fs');
const { execFileSync } = require('child_process');
const { chromium, devices } = require('playwright-core');

const sites = process.argv.slice(2).map((a) => { const i = a.indexOf('='); return { name: a.slice(0, i), url: a.slice(i + 1) }; });
if (!sites.length) { console.error('usage: memory_figures.js NAME=URL ...'); process.exit(2); }

const chromiumPath = process.env.QUOBY_CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
const ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-default-apps', '--disable-sync',
              '--no-first-run', '--disable-dev-shm-usage', '--mute-audio', '--enable-unsafe-swiftshader',
              '--use-angle=swiftshader', '--disable-features=Translate,MediaRouter'];

// Chromium's processes now, with their --type.
function chromiumProcesses() {
  const out = [];
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${d}/cmdline`, 'utf8');
      if (!/chrom/.test(cmd.split('\0')[0])) continue;
      const m = /--type=([a-z-]+)/.exec(cmd);
      out.push({ pid: +d, type: m ? m[1] : 'browser' });
    } catch (e) { /* gone */ }
  }
  return out;
}

function pssMB(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? +m[1] / 1024 : 0;
  } catch (e) { return 0; }
}

// Renderers and the GPU process together, of the browser started after `before` was taken.
function pageMemory(before) {
  const procs = chromiumProcesses().filter((p) => !before.has(p.pid) && (p.type === 'renderer' || p.type === 'gpu-process'));
  return procs.reduce((n, p) => n + pssMB(p.pid), 0);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function status(page) { return page.evaluate(() => window.__quoby.read()); }

async function measure(site, cpu) {
  const others = new Set(chromiumProcesses().map((p) => p.pid));
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ARGS,
                                          chromiumSandbox: process.getuid && process.getuid() !== 0 });
  const context = await browser.newContext({ ...devices['Pixel 7 landscape'], serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto('about:blank');
  await sleep(1500);
  const blank = pageMemory(others);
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
  await page.goto(site.url);
  await page.waitForFunction(() => window.__quoby && window.__quoby.firstFrameMs !== null, null, { timeout: 120000 });
  const first = await page.evaluate(() => {
    const ff = window.__quoby.firstFrameMs;
    const nav = performance.getEntriesByType('navigation')[0];
    let bytes = nav ? nav.transferSize : 0;
    for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= ff) bytes += e.transferSize;
    return { firstFrameMs: ff, bytesBeforeFirstFrame: bytes };
  });
  await sleep(3000);
  const title = pageMemory(others);
  const gapAfter = async (since) => page.evaluate((s) => Math.max(0, ...window.__gaps.filter(([t]) => t > s).map(([, d]) => d)), since);
  const changes = [];
  let peak = title;
  for (const name of ['BtnPlay', 'btnStart']) {
    const at = await page.evaluate((n) => window.__quoby.find(n), name);
    if (!at) throw new Error(`no ${name} on ${(await status(page)).screen}`);
    const t0 = await page.evaluate(() => performance.now());
    await page.touchscreen.tap(at.x, at.y);
    for (let i = 0; i < 6; ++i) { await sleep(500); peak = Math.max(peak, pageMemory(others)); }
    changes.push({ to: (await status(page)).screen, longestFrameGapMs: Math.round(await gapAfter(t0)) });
  }
  // Level 1 for a while, a few taps on its things.
  for (let i = 0; i < 16; ++i) {
    if (i % 4 === 0) {
      const at = await page.evaluate((n) => window.__quoby.find(n), ['cookie', 'lolly', 'spoon', 'quoby'][i / 4]);
      if (at) await page.touchscreen.tap(at.x, at.y);
    }
    await sleep(500);
    peak = Math.max(peak, pageMemory(others));
  }
  const s = await status(page);
  const out = {
    build: site.name + (cpu > 1 ? ` (CPU ${cpu}x slower)` : ''),
    bytesBeforeFirstFrame: first.bytesBeforeFirstFrame, firstFrameMs: Math.round(first.firstFrameMs),
    blankMB: Math.round(blank), titleOverBlankMB: Math.round(title - blank), level1PeakOverBlankMB: Math.round(peak - blank),
    changes, screen: s.screen, frameMsMax: s.frameMsMax !== undefined ? +s.frameMsMax.toFixed(1) : null,
    atlasesOnGpu: s.atlases ? s.atlases.length : null, atlasMB: s.atlasBytes !== undefined ? +(s.atlasBytes / 1048576).toFixed(1) : null,
    soundDecodedMB: s.audio && s.audio.decodedBytes !== undefined ? +(s.audio.decodedBytes / 1048576).toFixed(1) : null,
    jsHeapMB: s.jsHeapBytes ? +(s.jsHeapBytes / 1048576).toFixed(1) : null,
  };
  await browser.close();
  return out;
}

(async () => {
  for (const cpu of [1, 4])
    for (const site of sites) {
      try { console.log(JSON.stringify(await measure(site, cpu))); } catch (e) { console.log(JSON.stringify({ build: site.name, cpu, error: e.message })); }
    }
})();
