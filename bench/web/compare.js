// The web build beside PixiJS peer pages, in one run of headless Debian chromium (a Pixel 7 held
// sideways): first frame (navigation start to the first drawn frame that shows art, median of
// cold loads with the cache off, also on a phone-like CPU and network, and of warm reloads), bytes
// fetched before that frame, and the main thread's CPU time per frame on the title against PixiJS
// drawing the same sprites.
// Usage: NODE_PATH=apps/web/tests/node_modules node bench/web/compare.js ROOT_URL [LOADS]
// where ROOT_URL (bench/web/counting_server.py) serves the game's site under game/ and the peer
// pages under peer/.
'use strict';

const { execFileSync } = require('child_process');
const { chromium, devices } = require('playwright-core');
const play = require('./play');

const root = process.argv[2];
const loads = +(process.argv[3] || 9);
if (!root) { console.error('usage: compare.js ROOT_URL [LOADS]'); process.exit(2); }
const gameUrl = root + 'game/';
const peerUrl = root + 'peer/';

const chromiumPath = process.env.QUOBY_CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
const ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-default-apps', '--disable-sync',
              '--no-first-run', '--disable-dev-shm-usage', '--mute-audio', '--enable-unsafe-swiftshader',
              '--use-angle=swiftshader', '--disable-features=Translate,MediaRouter'];
const DEVICE = devices['Pixel 7 landscape'];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2 : NaN; };

// Each page says when its first frame with art was drawn, the same way.
const pages = {
  game: { firstFrame: () => window.__quoby && (window.__quoby.firstFrameMs !== null ? window.__quoby.firstFrameMs : window.__quoby.error ? -1 : null),
          error: () => window.__quoby && window.__quoby.error },
  peer: { firstFrame: () => window.__peer && (window.__peer.firstFrameMs !== null ? window.__peer.firstFrameMs : window.__peer.error ? -1 : null),
          error: () => window.__peer && window.__peer.error },
};

// Loads `url` in `page` and waits for its first frame: its time, and the bytes the server sent
// from navigation start until then (to the page, its workers and its service worker alike).
async function firstFrame(page, kind, url) {
  await page.goto(url);
  const handle = await page.waitForFunction(pages[kind].firstFrame, null, { timeout: 120000, polling: 50 });
  const ms = await handle.jsonValue();
  if (ms < 0) throw new Error(`${kind}: ${await page.evaluate(pages[kind].error)}`);
  const origin = await page.evaluate(() => performance.timeOrigin);
  const bytes = +(await (await fetch(`${root}__sent?from=${origin}&to=${origin + ms}`)).text());
  return { ms, bytes };
}

// A phone on a mobile network, roughly: the CPU 4x slower, 9 Mbit/s down, 40 ms each way.
const PHONE = { cpu: 4, network: { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 } };

// Where the browser offers ASTC textures the game takes its ASTC atlases; hiding the extension
// shows the PNG path, the one PixiJS takes here.
function hideAstc() {
  for (const G of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!G) continue;
    const get = G.prototype.getExtension, list = G.prototype.getSupportedExtensions;
    G.prototype.getExtension = function (name) { return /astc/i.test(name) ? null : get.call(this, name); };
    G.prototype.getSupportedExtensions = function () { return (list.call(this) || []).filter((n) => !/astc/i.test(n)); };
  }
}

async function newContext(browser, p, options = {}) {
  const context = await browser.newContext({ ...DEVICE, ...options });
  if (p.init) await context.addInitScript(p.init);
  return context;
}

async function coldLoad(browser, p, slow = null) {
  const { kind, url } = p;
  const context = await newContext(browser, p);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (slow) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slow.cpu });
      await cdp.send('Network.emulateNetworkConditions', slow.network);
    }
    return await firstFrame(page, kind, url);
  } finally {
    await context.close();
  }
}

// A first visit, left to settle (the game's service worker keeps its files meanwhile), then
// reloads: what a returning player waits for.
async function warmLoads(browser, p, n) {
  const { kind, url } = p;
  const context = await newContext(browser, p);
  try {
    const page = await context.newPage();
    await firstFrame(page, kind, url);
    await sleep(kind === 'game' ? 8000 : 1000);
    const out = [];
    for (let i = 0; i < n; ++i) out.push((await firstFrame(page, kind, url)).ms);
    return out;
  } finally {
    await context.close();
  }
}

// Main-thread CPU over a few seconds of a running page (Chromium's own task time, the same measure
// for all): per drawn frame and per second, and the page's own drawing time per drawn frame.
async function perFrame(page, frames, drawMs) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const m0 = await metric(), f0 = await page.evaluate(frames), d0 = await page.evaluate(drawMs), t0 = Date.now();
  await sleep(4000);
  const m1 = await metric(), f1 = await page.evaluate(frames), d1 = await page.evaluate(drawMs), t1 = Date.now();
  const cpu = 1000 * (m1.TaskDuration - m0.TaskDuration);
  return { cpuMs: cpu / (f1 - f0), cpuMsPerSecond: cpu / ((t1 - t0) / 1000), drawMs: (d1 - d0) / (f1 - f0),
           framesPerSecond: (f1 - f0) / ((t1 - t0) / 1000) };
}

// What the quads of a draw list cover, in windows (the stage's 800 x 480): the overdraw.
const quadWindows = (list) => list.reduce((sum, c) => sum + c[3] * c[4] * Math.abs(c[5] * c[8] - c[6] * c[7]), 0) / (800 * 480);

// The screens the CPU is measured on, walked as a player would (bench/web/play.js).
const SCREENS = (process.env.QUOBY_SCREENS || 'title,level1,level2,level3,level4').split(',').filter(Boolean);
async function walkTo(page, screen) {
  if (screen === 'title') return;
  const n = +screen.replace('level', '');
  if (n === 1) await play.toLevel1(page);
  else await play.toNextLevel(page, n - 1);
}

// The game's CPU on each screen, walked in one page as a player would; the draw list of each for
// the peer pages. `between(screen, figures)` runs after each screen's figures with the game's page
// frozen (so that the peers measured meanwhile share the machine's load of that moment).
async function gameScreens(browser, g, between = async () => {}) {
  const context = await browser.newContext({ ...DEVICE, serviceWorkers: 'block' });
  await context.addInitScript(play.pageClock);
  if (g.init) await context.addInitScript(g.init);
  const out = {};
  try {
    const page = await context.newPage();
    await firstFrame(page, 'game', g.url);
    for (const screen of SCREENS) {
      await walkTo(page, screen);
      await sleep(2500);
      const cpu = await perFrame(page, () => window.__quoby.read().frames,
                                 () => { const s = window.__quoby.read(); return s.frameMsAvg * s.frames; });
      const s = await play.status(page);
      const list = await page.evaluate(() => window.__quoby.drawList());
      out[screen] = { ...cpu, batches: s.batches, quads: s.quads, windows: quadWindows(list), list };
      const cdp = await context.newCDPSession(page);
      await cdp.send('Page.enable');
      await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
      try { await between(screen, out[screen]); } finally { await cdp.send('Page.setWebLifecycleState', { state: 'active' }); }
    }
  } catch (e) {
    out.error = e.message;
  } finally {
    await context.close();
  }
  return out;
}

// The peers drawing a screen's sprites: PixiJS and CreateJS at the game's 25 drawn frames a
// second, and PixiJS at every animation frame.
const PEERS = [
  { name: 'PixiJS', file: 'sprites.html', fps: 25 },
  { name: 'CreateJS', file: 'createjs.html', fps: 25 },
  { name: 'PixiJS every frame', file: 'sprites.html', fps: 0 },
];
async function peerScreen(browser, peer, list) {
  const context = await browser.newContext({ ...DEVICE });
  try {
    const page = await context.newPage();
    const listUrl = 'data:application/json;base64,' + Buffer.from(JSON.stringify(list)).toString('base64');
    await firstFrame(page, 'peer', `${peerUrl}${peer.file}?fps=${peer.fps}&art=../game/assets/art/&list=${encodeURIComponent(listUrl)}`);
    await sleep(2500);
    return await perFrame(page, () => window.__peer.frames, () => window.__peer.renderMsTotal);
  } finally {
    await context.close();
  }
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ARGS,
                                          chromiumSandbox: process.getuid && process.getuid() !== 0 });
  try {
    const game = { name: 'game', kind: 'game', url: gameUrl };
    // Another build of the game beside this one (compare.sh BEFORE=DIR), measured the same way.
    const before = process.env.QUOBY_COMPARE_BEFORE ? { name: 'before', kind: 'game', url: root + 'before/' } : null;
    const png = { name: 'game PNG', kind: 'game', url: gameUrl, init: hideAstc };
    const games = before ? [game, png, before] : [game, png];
    const cpuGames = before ? [game, before] : [game];

    // CPU per screen: the games, then the peers with each screen's sprites (the game's lists).
    const shots = {};
    const peers = {};
    shots.game = await gameScreens(browser, game, async (screen, figures) => {
      peers[screen] = {};
      for (const peer of PEERS) peers[screen][peer.name] = await peerScreen(browser, peer, figures.list);
    });
    if (!shots.game.title) throw new Error(`the game's title: ${shots.game.error}`);
    if (before) shots.before = await gameScreens(browser, before);

    // The one-atlas page loads the largest atlas the title draws from.
    const titleList = shots.game.title.list;
    const files = (await (await fetch(gameUrl + 'files.json')).json()).files;
    const sizes = Object.fromEntries(files.map((f) => [f.path, f.size]));
    const used = [...new Set(titleList.map((c) => c[0]))];
    const size = (i) => sizes[`assets/art/atlas_${i}.png`] || 0;
    const atlas = process.env.QUOBY_PEER_ATLAS !== undefined ? +process.env.QUOBY_PEER_ATLAS : [...used].sort((a, b) => size(b) - size(a))[0];
    const peer = { name: 'PixiJS', kind: 'peer', url: `${peerUrl}index.html?atlas=../game/assets/art/atlas_${atlas}.png` };

    // Cold loads, the pages in turn (so the machine's load falls on all alike), then warm reloads.
    const all = [...games, peer];
    const cold = Object.fromEntries(all.map((p) => [p.name, []]));
    for (let i = 0; i < loads; ++i) for (const p of all) cold[p.name].push(await coldLoad(browser, p));
    const phone = Object.fromEntries(all.map((p) => [p.name, []]));
    for (let i = 0; i < Math.ceil(loads / 2); ++i) for (const p of all) phone[p.name].push(await coldLoad(browser, p, PHONE));
    const warm = {};
    for (const p of all) warm[p.name] = await warmLoads(browser, p, loads);

    const per = (f) => Object.fromEntries(all.map((p) => [p.name, f(p.name)]));
    const strip = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) => [k, typeof v === 'object' ? (({ list, ...rest }) => rest)(v) : v]));
    const r = {
      title: { sprites: titleList.length, atlases: used.sort((a, b) => a - b), peerAtlas: atlas, peerAtlasBytes: size(atlas) },
      coldMs: per((n) => median(cold[n].map((x) => x.ms))),
      phoneMs: per((n) => median(phone[n].map((x) => x.ms))),
      warmMs: per((n) => median(warm[n])),
      bytes: per((n) => median(cold[n].map((x) => x.bytes))),
      coldRuns: per((n) => cold[n].map((x) => Math.round(x.ms))),
      // Each game load against the PixiJS load right after it.
      coldPairRatio: Object.fromEntries(games.map((g) => [g.name, median(cold[g.name].map((x, i) => x.ms / cold.PixiJS[i].ms))])),
      screens: Object.fromEntries(cpuGames.map((g) => [g.name, strip(shots[g.name])])),
      peers,
    };
    const heads = [...games.map((g) => g.name), 'PixiJS', ...games.map((g) => `${g.name}/Pixi`)];
    console.log('phone-like: CPU 4x slower, 9 Mbit/s down, 40 ms latency (half as many loads); game PNG: the game with the\n' +
                'browser\'s ASTC textures hidden, so that it takes the PNG atlases as PixiJS does');
    console.log(`title: ${r.title.sprites} sprites from atlases ${r.title.atlases.join(', ')}; PixiJS loads atlas_${atlas}.png (${r.title.peerAtlasBytes} bytes); ${loads} loads each`);
    console.log(`  ${''.padEnd(40)}${heads.map((h) => h.padStart(15)).join('')}`);
    const row = (label, key, digits = 0) => {
      const v = r[key];
      const cells = [...games.map((g) => v[g.name].toFixed(digits)), v.PixiJS.toFixed(digits), ...games.map((g) => (v[g.name] / v.PixiJS).toFixed(2) + 'x')];
      console.log(`  ${label.padEnd(40)}${cells.map((c) => c.padStart(15)).join('')}`);
    };
    row('first frame, cold (median ms)', 'coldMs');
    row('first frame, cold, phone-like (median ms)', 'phoneMs');
    row('first frame, warm (median ms)', 'warmMs');
    row('bytes before the first frame, cold', 'bytes');
    for (const p of all) console.log(`  cold runs (ms), ${p.name}: ${r.coldRuns[p.name].join(' ')}`);
    for (const g of games) console.log(`  ${g.name}/PixiJS, median of the pairs of cold loads: ${r.coldPairRatio[g.name].toFixed(2)}x`);

    // Main-thread CPU per screen: per drawn frame and per second; the peers draw the same sprites.
    console.log('main-thread CPU on each screen (ms per drawn frame / ms per second); PixiJS and CreateJS at 25 drawn frames a\n' +
                'second as the game, and PixiJS at every animation frame; the game\'s quads, batches, their area in windows and\n' +
                'its own work per drawn frame (ms, its frame function: ticks and drawing)');
    const cols = [...cpuGames.map((g) => g.name), ...PEERS.map((p) => p.name)];
    console.log(`  ${'screen'.padEnd(8)}${'quads'.padStart(6)}${'batch'.padStart(6)}${'windows'.padStart(8)}${'own'.padStart(6)}` +
                cols.map((c) => c.padStart(20)).join('') + ['game/Pixi', 'game/CreateJS', ...(before ? ['before/Pixi'] : [])].map((c) => c.padStart(14)).join(''));
    for (const screen of SCREENS) {
      const gs = shots.game[screen];
      if (!gs) { console.log(`  ${screen.padEnd(8)} not reached: ${shots.game.error}`); continue; }
      const cell = (x) => (x ? `${x.cpuMs.toFixed(2)} / ${x.cpuMsPerSecond.toFixed(0)}` : '-');
      const cells = [...cpuGames.map((g) => cell(shots[g.name][screen])), ...PEERS.map((p) => cell(peers[screen][p.name]))];
      const ratio = (a, b) => (a && b ? (a.cpuMs / b.cpuMs).toFixed(2) + 'x' : '-');
      const ratios = [ratio(gs, peers[screen].PixiJS), ratio(gs, peers[screen].CreateJS),
                      ...(before ? [ratio(shots.before[screen], peers[screen].PixiJS)] : [])];
      console.log(`  ${screen.padEnd(8)}${String(gs.quads).padStart(6)}${String(gs.batches).padStart(6)}${gs.windows.toFixed(2).padStart(8)}${gs.drawMs.toFixed(2).padStart(6)}` +
                  cells.map((c) => c.padStart(20)).join('') + ratios.map((c) => c.padStart(14)).join(''));
    }
    if (before) for (const screen of SCREENS) {
      const bs = shots.before[screen];
      if (bs) console.log(`  before, ${screen}: ${bs.quads} quads in ${bs.batches} batches, ${bs.windows.toFixed(2)} windows, own work ${bs.drawMs.toFixed(2)} ms a drawn frame`);
    }
    for (const g of cpuGames) if (shots[g.name].error) console.log(`  ${g.name}: stopped at ${shots[g.name].error}`);
    console.log(JSON.stringify(r));
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error('compare: ' + (e && e.stack || e)); process.exit(1); });
