// The page's long tasks on a first load, for one or more served web builds side by side in one run
// (headless Debian chromium, a Pixel 7 held sideways, the CPU slowed 4x, no service worker): every
// main-thread task over 50 ms (the browser's own `longtask` entries) from navigation to a few
// seconds after the first title frame, the longest of them and the start-up steps (files in, code
// ready, game started, first frame), over several loads each, the builds taking turns.
// Usage: NODE_PATH=apps/web/tests/node_modules node bench/web/long_tasks.js NAME=URL [NAME=URL ...]
// QUOBY_LOADS=N loads each build N times (default 5); QUOBY_CPU=N slows the CPU N times (default 4).
'use strict';

const { execFileSync } = require('child_process');
const { chromium, devices } = require('playwright-core');

const sites = process.argv.slice(2).map((a) => { const i = a.indexOf('='); return { name: a.slice(0, i), url: a.slice(i + 1) }; });
if (!sites.length || sites.some((s) => !s.name || !s.url)) { console.error('usage: long_tasks.js NAME=URL ...'); process.exit(2); }
const loads = +(process.env.QUOBY_LOADS || 5);
const cpu = +(process.env.QUOBY_CPU || 4);

async function load(browser, url) {
  const context = await browser.newContext({ ...devices['Pixel 7 landscape'], serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.__longTasks.push([Math.round(e.startTime), Math.round(e.duration)]);
      }).observe({ type: 'longtask', buffered: true });
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    await page.goto(url);
    await page.waitForFunction(() => window.__quoby && (window.__quoby.firstFrameMs !== null || window.__quoby.error), null, { timeout: 60000 });
    await page.waitForTimeout(3000);
    return page.evaluate(() => {
      const q = window.__quoby;
      return { error: q.error, tasks: window.__longTasks, files: Math.round(q.filesMs), code: Math.round(q.moduleMs),
               started: Math.round(q.bootMs), firstFrame: Math.round(q.firstFrameMs) };
    });
  } finally {
    await context.close();
  }
}

(async () => {
  const executablePath = process.env.QUOBY_CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio', '--disable-background-networking'] });
  const runs = new Map(sites.map((s) => [s.name, []]));
  try {
    for (let i = 0; i < loads; ++i) {
      for (const s of sites) {
        const r = await load(browser, s.url);
        if (r.error) throw new Error(`${s.name}: ${r.error}`);
        runs.get(s.name).push(r);
        console.log(`${s.name} load ${i + 1}: longest ${Math.max(0, ...r.tasks.map((t) => t[1]))} ms; tasks [start, ms] ${JSON.stringify(r.tasks)}; ` +
                    `files ${r.files}, code ${r.code}, started ${r.started}, first frame ${r.firstFrame} ms`);
      }
    }
  } finally {
    await browser.close();
  }
  const median = (xs) => { const v = [...xs].sort((a, b) => a - b); return v[v.length >> 1]; };
  console.log(`\nfirst load, CPU ${cpu}x slower, ${loads} loads each: the longest main-thread task (median, worst), ` +
              'tasks over 50 ms (median), first frame (median)');
  for (const [name, rs] of runs) {
    const longest = rs.map((r) => Math.max(0, ...r.tasks.map((t) => t[1])));
    console.log(`  ${name}: longest ${median(longest)} ms (worst ${Math.max(...longest)}), ${median(rs.map((r) => r.tasks.length))} long tasks, ` +
                `first frame ${median(rs.map((r) => r.firstFrame))} ms`);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
