// How the web benches move the game from screen to screen as a player does: taps on the title's and
// the tutorials' buttons, and a level ended by its own goal path (its goal clip sent to "happy"
// through the build's test hook quoby_test_goto, as the simulator's tests do), then its panel's
// Next. Also the frame clock every bench page carries: the spacing of animation-frame callbacks by
// performance.now() taken in the callback (the callback's own timestamp moves in whole display
// refreshes) and the work each callback did.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The clip whose "happy" is each level's goal.
const GOALS = { 1: 'quoby', 2: 'quoby', 3: 'horse', 4: 'mom' };

// An init script: keeps the game's module where the bench can reach the test hook
// (window.__benchModule), and times every animation-frame callback: window.__frames holds
// [start, gap since the last callback's start, work in it] by performance.now().
function pageClock() {
  let real;
  Object.defineProperty(window, 'createQuoby', {
    configurable: true,
    get: () => real,
    set: (f) => { real = (options) => f(options).then((m) => { window.__benchModule = m; return m; }); },
  });
  window.__frames = [];
  let last = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    const start = performance.now();
    try { cb(ts); } finally {
      const end = performance.now();
      if (last) window.__frames.push([start, start - last, end - start]);
      last = start;
      if (window.__frames.length > 20000) window.__frames.splice(0, 10000);
    }
  });
}

async function status(page) { return page.evaluate(() => window.__quoby.read()); }

// Where to tap the shown object of that name, or null.
async function find(page, name) { return page.evaluate((n) => window.__quoby.find(n), name); }

async function waitFor(page, what, test, seconds = 60) {
  for (const began = Date.now(); Date.now() - began < seconds * 1000; await sleep(250)) {
    const v = await test();
    if (v) return v;
  }
  throw new Error(`waited ${seconds} s in vain for ${what} (on ${(await status(page)).screen})`);
}

async function tap(page, name, seconds = 60) {
  const at = await waitFor(page, name, () => find(page, name), seconds);
  await page.touchscreen.tap(at.x, at.y);
}

async function onScreen(page, screen, seconds = 60) {
  await waitFor(page, `the ${screen} screen`, async () => (await status(page)).screen === screen, seconds);
}

// Title -> tutorial -> level 1.
async function toLevel1(page) {
  await tap(page, 'BtnPlay');
  await onScreen(page, 'tutorial');
  await tap(page, 'btnStart');
  await onScreen(page, 'level');
}

// Level n (being played) reaches its goal; its panel's Next, the next tutorial, level n + 1.
async function toNextLevel(page, n) {
  const ok = await page.evaluate(([clip]) => {
    const m = window.__benchModule;
    if (!m || !m._quoby_test_goto) return -1;
    const a = m.allocateUTF8(clip), b = m.allocateUTF8('happy');
    const r = m._quoby_test_goto(a, b);
    m._free(a); m._free(b);
    return r;
  }, [GOALS[n]]);
  if (ok < 0) throw new Error('this build has no test hook quoby_test_goto (or the page clock was not installed)');
  if (!ok) throw new Error(`level ${n} has no ${GOALS[n]} with a "happy" label`);
  // The panel comes in after the goal's delay and takes its button once it stands: tap until the
  // tutorial shows.
  await waitFor(page, 'the panel\'s Next', async () => {
    const at = await find(page, 'btnNext');
    if (at) await page.touchscreen.tap(at.x, at.y);
    await sleep(750);
    return (await status(page)).screen === 'tutorial';
  });
  await tap(page, 'btnStart');
  await onScreen(page, 'level');
}

// The longest callback gap since `since` (performance.now()), and the most work in one callback.
async function framesSince(page, since) {
  return page.evaluate((t) => {
    let gap = 0, work = 0, n = 0, workSum = 0;
    for (const [at, g, w] of window.__frames) if (at > t) { gap = Math.max(gap, g); work = Math.max(work, w); workSum += w; ++n; }
    return { longestGapMs: +gap.toFixed(1), mostWorkMs: +work.toFixed(1), meanWorkMs: n ? +(workSum / n).toFixed(2) : 0, callbacks: n };
  }, since);
}

module.exports = { sleep, GOALS, pageClock, status, find, tap, onScreen, toLevel1, toNextLevel, framesSince };
