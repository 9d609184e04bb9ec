// Memory across page loads in each browser engine: every process of the browser (proportional set
// size, summed) on the title after the first load, after 6 reloads and after 8 navigations more
// (each to the game again, a new page, the one before left in the back-forward cache where the
// browser keeps one), for one or more served builds side by side in one run.
// Usage, under an X display (Firefox's audio wants a sound server, see scripts/test-web.sh):
//   NODE_PATH=apps/web/tests/node_modules node bench/web/engines_memory.js NAME=URL [NAME=URL ...]
// QUOBY_ENGINES=webkit,firefox,chromium picks the engines (all three by default).
'use strict';

const fs = require('fs');
const path = require('path');
const { launch } = require(path.join(__dirname, '..', '..', 'apps', 'web', 'tests', 'engines'));

const sites = process.argv.slice(2).map((a) => { const i = a.indexOf('='); return { name: a.slice(0, i), url: a.slice(i + 1) }; });
if (!sites.length || sites.some((s) => !s.name || !s.url)) { console.error('usage: engines_memory.js NAME=URL ...'); process.exit(2); }
const engines = (process.env.QUOBY_ENGINES || 'webkit,firefox,chromium').split(',').filter(Boolean);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The process and all it started, and what they started, in MB of proportional set size.
function treeMB(root) {
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = +stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(+d);
    } catch (e) { /* gone */ }
  }
  let kb = 0;
  for (const todo = [root]; todo.length;) {
    const pid = todo.pop();
    try {
      const m = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (m) kb += +m[1];
    } catch (e) { /* gone */ }
    todo.push(...(children.get(pid) || []));
  }
  return Math.round(kb / 1024);
}

async function running(page) {
  const end = Date.now() + 60000;
  for (;;) {
    const ok = await page.evaluate(() => !!window.__quoby && window.__quoby.phase === 'running' && window.__quoby.firstFrameMs !== null &&
                                         window.__quoby.read().atlasesMissing === 0).catch(() => false);
    if (ok) return;
    if (Date.now() > end) throw new Error('the game did not start');
    await sleep(200);
  }
}

async function measure(engine, site) {
  const browser = await launch(engine);
  try {
    const page = await browser.newPage();
    await page.setViewport(1000, 600);
    const settled = async () => { await running(page); await sleep(3000); return treeMB(browser.pid()); };
    await page.goto(site.url);
    const first = await settled();
    for (let i = 0; i < 6; ++i) { await page.reload(); await running(page); }
    const reloaded = await settled();
    for (let i = 1; i <= 8; ++i) { await page.goto(site.url + (site.url.includes('?') ? '&' : '?') + 'visit=' + i); await running(page); }
    const navigated = await settled();
    await page.close();
    return { engine, build: site.name, firstMB: first, after6ReloadsMB: reloaded, after8NavigationsMB: navigated };
  } finally {
    await browser.close();
  }
}

(async () => {
  console.log('all processes of the browser, PSS in MB, on the title: first load, after 6 reloads, after 8 navigations more');
  for (const engine of engines) {
    for (const site of sites) {
      try {
        console.log('  ' + JSON.stringify(await measure(engine, site)));
      } catch (e) {
        console.log(`  ${engine} ${site.name}: not measured (${e.message.split('\n')[0]})`);
      }
    }
  }
})();
