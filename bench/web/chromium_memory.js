// What the web benchmarks share: Debian's chromium with the flags they measure it with, and the
// memory of one such browser's own processes read from /proc.
'use strict';

const fs = require('fs');
const { execFileSync } = require('child_process');
const { chromium, devices } = require('playwright-core');

const chromiumPath = process.env.QUOBY_CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
const ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-default-apps', '--disable-sync',
              '--no-first-run', '--disable-dev-shm-usage', '--mute-audio', '--enable-unsafe-swiftshader',
              '--use-angle=swiftshader', '--disable-features=Translate,MediaRouter,SpareRendererForSitePerProcess',
              // one renderer for the blank page and the game, so that one is measured against the other
              '--renderer-process-limit=1'];

// This browser's processes (other browsers may run on the machine meanwhile): the one started
// with `mark` on its command line and everything below it, each with its --type.
function browserProcesses(mark) {
  const all = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${d}/cmdline`, 'utf8');
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = +stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      const m = /--type=([a-z-]+)/.exec(cmd);
      all.set(+d, { pid: +d, ppid, type: m ? m[1] : 'browser', marked: cmd.includes(mark) });
    } catch (e) { /* gone */ }
  }
  const ours = new Set([...all.values()].filter((p) => p.marked && p.type === 'browser').map((p) => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all.values()) if (!ours.has(p.pid) && ours.has(p.ppid)) { ours.add(p.pid); grew = true; }
  }
  return [...ours].map((pid) => all.get(pid));
}

// A process's proportional set size, and the dirty part of it: its anonymous and shared memory
// (what a phone cannot drop and read back from the app's files; iOS counts roughly that). The
// first also holds the browser's own code pages, whose share moves with how many Chromium
// processes run on the machine at the time.
function pssMB(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => { const m = new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text); return m ? +m[1] / 1024 : 0; };
    return { pss: field('Pss'), dirty: field('Pss_Anon') + field('Pss_Shmem') };
  } catch (e) { return { pss: 0, dirty: 0 }; }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A fresh browser with `mark` on its command line, a Pixel 7 held sideways on a blank page, and
// the blank page's memory: the smallest of four readings of `memory()`, by `size`.
async function phoneOnBlank(mark, memory, size) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ARGS.concat([mark]),
                                          chromiumSandbox: process.getuid && process.getuid() !== 0 });
  const context = await browser.newContext({ ...devices['Pixel 7 landscape'], serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto('about:blank');
  let blank = null;
  for (let i = 0; i < 4; ++i) {
    await sleep(750);
    const m = memory();
    if (!blank || size(m) < size(blank)) blank = m;
  }
  return { browser, context, page, blank };
}

module.exports = { chromiumPath, ARGS, browserProcesses, pssMB, phoneOnBlank, sleep };
