// What large RGBA textures cost Chromium's GPU process (and the renderer) for each way of sending
// them up: texture_cost/index.html with a variant in its query, one fresh browser per variant
// (headless Debian chromium with SwiftShader, a Pixel 7 held sideways, as memory_figures.js runs
// the game). Prints per variant the dirty memory (anonymous + shared, MB) over a blank page of the
// GPU process and the renderer, the GPU process's PSS, its count of anonymous mappings of 8 MB or
// more, and the texture bytes, so that "cost / held" reads off directly.
// Usage: NODE_PATH=apps/web/tests/node_modules node bench/web/texture_cost.js [ROUNDS] [variant ...]
//   a variant is a query string ('mode=bands&rows=64&flush=1'); without any, a set of them runs.
//   DUMP=1 also prints the GPU process's memory-infra allocators over 1 MB. 'dpr=0.1' makes the
//   canvas tiny, so that its buffers (which come and go 8 MB at a time) blur the figures less.
// What it showed on this machine (3 textures of 2048x1400, 33 MB; GPU malloc over the page alone):
// - bands sent to a texture never drawn from are staged and the pool keeps them: +49 MB; drawn
//   with once before its first band (pre=1 or 2), or after each band: +25..33 MB;
// - without gl.flush() between bands, or all bands in one go, the transfer buffer grows to 16 MB;
//   at 512 KB a frame it stays at 2 MB, at 1 MB at 4, at 2 MB at 8;
// - UNPACK_PREMULTIPLY/FLIP cost about 8 MB more; ImageBitmap bands about 8 more than pixels;
//   desynchronized or texStorage2D (WebGL 2) gain nothing over a first draw;
// - device memory comes in blocks of 8 MB that are wholly resident: every figure moves in steps
//   of 8, textures just over 4 MiB tend to cost one block each, deleted textures give theirs back.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const rounds = /^\d+$/.test(process.argv[2] || '') ? +process.argv[2] : 1;
const given = process.argv.slice(2).filter((a) => !/^\d+$/.test(a));
const variants = given.length ? given : [
  'mode=whole',
  'mode=bands&rows=64&flush=1',
  'mode=bands&rows=64&flush=0',
  'mode=bands&rows=16&flush=1',
  'mode=bands&rows=256&flush=1',
  'mode=bands&rows=64&flush=1&draw=last',
  'mode=bands&rows=64&flush=1&draw=frame',
  'mode=bands&rows=64&flush=1&draw=each',
  'mode=bitmap&rows=64&flush=1',
  'mode=bands&rows=64&flush=1&redo=2',
  'mode=bands&rows=64&flush=1&keepDeleted=1',
  'mode=bands&rows=64&flush=1&premult=1&flip=1',
  'mode=bands&rows=64&flush=1&desync=1',
  'mode=bands&rows=64&flush=1&webgl2=1&storage=1',
  'n=0',
];

const { browserProcesses: processes, pssMB: rollup, phoneOnBlank, sleep } = require('./chromium_memory');

// Anonymous mappings of 8 MB and more with something resident.
function bigAnon(pid) {
  let n = 0, cur = null;
  try {
    for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
      const h = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ (\S+)\s*(.*)$/.exec(line);
      if (h) { cur = { size: parseInt(h[2], 16) - parseInt(h[1], 16), anon: h[3] === '0' && !h[4] }; continue; }
      const r = /^Rss:\s+(\d+) kB/.exec(line);
      if (r && cur && cur.anon && cur.size >= (8 << 20) && cur.size < (1 << 30) && +r[1] > 1024) n++;
    }
  } catch (e) { /* gone */ }
  return n;
}

function memory(mark) {
  const out = { gpu: 0, gpuPss: 0, renderer: 0, big: 0 };
  for (const p of processes(mark)) {
    if (p.type === 'gpu-process') { const m = rollup(p.pid); out.gpu += m.dirty; out.gpuPss += m.pss; out.big += bigAnon(p.pid); }
    if (p.type === 'renderer') out.renderer += rollup(p.pid).dirty;
  }
  return out;
}

async function gpuDump(browser, gpuPid) {
  const cdp = await browser.newBrowserCDPSession();
  const chunks = [];
  cdp.on('Tracing.dataCollected', (e) => chunks.push(...e.value));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['disabled-by-default-memory-infra'], memoryDumpConfig: { triggers: [] } },
                                    transferMode: 'ReportEvents' });
  await sleep(300);
  await cdp.send('Tracing.requestMemoryDump', { levelOfDetail: 'detailed' });
  await sleep(300);
  await cdp.send('Tracing.end');
  await done;
  const rows = [];
  for (const d of chunks.filter((e) => e.ph === 'v')) {
    const ad = d.args && d.args.dumps && d.args.dumps.allocators;
    if (!ad) continue;
    for (const [name, v] of Object.entries(ad)) {
      if (name.split('/').length > 2 || d.pid !== gpuPid) continue;
      const sz = v.attrs && v.attrs.size ? parseInt(v.attrs.size.value, 16) : 0;
      if (sz > 1 << 20) rows.push(`${(sz / 1048576).toFixed(1)} ${name}`);
    }
  }
  return rows.join(', ');
}

async function run(url, variant) {
  const mark = `--quoby-texcost=${process.pid}-${Math.random().toString(36).slice(2)}`;
  const { browser, page, blank } = await phoneOnBlank(mark, () => memory(mark), (m) => m.gpu + m.renderer);
  try {
    await page.goto(url + '?' + variant);
    await page.waitForFunction(() => window.__status && window.__status.done, null, { timeout: 120000 });
    let peak = null, last = null;
    for (let i = 0; i < 4; ++i) {
      await sleep(500);
      last = memory(mark);
      if (!peak || last.gpu > peak.gpu) peak = last;
    }
    const st = await page.evaluate(() => window.__status);
    const q = new URLSearchParams(variant);
    const n = q.has('n') ? +q.get('n') : 3, w = +(q.get('w') || 2048), h = +(q.get('h') || 1400);
    const pixels = q.has('sizes') ? q.get('sizes').split(',').reduce((s, t) => s + t.split('x').reduce((a, b) => a * b, 1), 0) : n * w * h;
    const held = q.has('keepDeleted') && q.get('keepDeleted') !== '0' ? 0 : (4 * pixels) / 1048576;
    const out = { variant, heldMB: +held.toFixed(1), gpu: Math.round(last.gpu - blank.gpu), gpuPeak: Math.round(peak.gpu - blank.gpu),
                  gpuPss: Math.round(last.gpuPss - blank.gpuPss), renderer: Math.round(last.renderer - blank.renderer),
                  big8MB: `${blank.big}->${last.big}`, gpuDirtyPerHeld: held ? +((last.gpu - blank.gpu) / held).toFixed(2) : null, uploadMs: st.uploadMs, glError: st.error, canvas: st.canvas.join('x') };
    if (process.env.DUMP) out.dump = await gpuDump(browser, (processes(mark).find((p) => p.type === 'gpu-process') || {}).pid);
    return out;
  } finally {
    await browser.close();
  }
}

(async () => {
  const root = path.join(__dirname, 'texture_cost');
  const server = http.createServer((req, res) => {
    const file = path.join(root, 'index.html');
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(fs.readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  for (let r = 0; r < rounds; ++r)
    for (const v of variants) {
      try {
        const o = await run(url, v);
        console.log(JSON.stringify(o));
      } catch (e) { console.log(JSON.stringify({ variant: v, error: e.message })); }
    }
  server.close();
})();
