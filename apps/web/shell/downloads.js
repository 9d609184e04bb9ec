// The game's files, fetched until they arrive whole and as the build made them. A phone on a
// flaky connection loses requests, gets server errors and replies cut short; none of that may end
// a child's level. A fetch that fails is tried again with growing waits for as long as the page is
// open, and at once when the browser says it is online again. A file that arrives damaged (its
// size or SHA-256 not what the build's list says) is fetched again past every cache, never used.
// Only what cannot come right by waiting stops: a file the server says it does not have where the
// game cannot start without it, or one that arrives damaged the same way twice (the server's copy
// is damaged: an incomplete install).
'use strict';

class QuobyDownloads {
  constructor() {
    this.listed = new Map();    // path -> { size, sha256 }, from the build's integrity lists
    this.listedDirs = [];       // the folders those lists cover ('assets/art/', ...)
    this.sizes = new Map();     // path -> size, from files.json, for the files no list covers
    this.wakers = new Set();    // the waits under way, each ended early by wake()
    this.online = 0;            // times the browser said it is online again
    // The game's own SHA-256 (bytes -> hex), where the page has no WebCrypto (served neither over
    // HTTPS nor from this machine); the checks wait for it until the game's code runs.
    this.gameDigest = null;
    this.gameReady = new Promise((resolve) => { this.haveGame = resolve; });
    this.onRetry = null;        // (path, why) for the page's log
    this.retries = 0;           // for the tests: fetches tried again, of them for a damaged arrival
    this.damaged = 0;
    this.waitingNow = 0;        // files between tries right now
    this.ready = null;          // a promise: the lists are in
    if (typeof addEventListener === 'function') {
      addEventListener('online', () => { this.online++; this.wake(); });
    }
  }

  // The first wait after a failure, doubled at each failure after it up to the longest.
  static get FIRST_WAIT_MS() { return 500; }
  static get LONGEST_WAIT_MS() { return 15000; }

  // A fetch tried again: past the browser's cache, and the service worker's (it knows the header).
  static get AGAIN() { return { cache: 'reload', headers: { 'X-Quoby-Again': '1' } }; }

  // An error that waiting will not mend.
  static final(message) {
    const e = new Error(message);
    e.final = true;
    return e;
  }

  // The build's list of the files in folder `dir` ('assets/art/'): a line "SHA-256 SIZE NAME" a
  // file, written on any system (CRLF or LF, with or without a last newline). '' or what is wrong.
  addList(dir, text) {
    const lines = String(text).split(/\r?\n/);
    const entries = [];
    for (let i = 0; i < lines.length; ++i) {
      if (lines[i] === '') continue;
      const m = /^([0-9a-f]{64}) ([0-9]{1,15}) (.+)$/.exec(lines[i]);
      if (!m) return dir + 'integrity.txt: line ' + (i + 1) + ' is not "SHA-256 SIZE NAME" (damaged list)';
      entries.push([dir + m[3], { size: +m[2], sha256: m[1] }]);
    }
    for (const [path, entry] of entries) this.listed.set(path, entry);
    this.listedDirs.push(dir);
    return '';
  }

  // files.json's sizes: a file no list covers (the code, the lists themselves) is at least checked
  // for its length.
  addSizes(files) {
    for (const f of files || []) if (f && typeof f.path === 'string' && Number.isInteger(f.size)) this.sizes.set(f.path, f.size);
  }

  // Ends every wait now (the browser is online again).
  wake() {
    for (const w of [...this.wakers]) w();
  }

  sleep(ms) {
    return new Promise((resolve) => {
      const done = () => { clearTimeout(timer); this.wakers.delete(done); resolve(); };
      const timer = setTimeout(done, ms);
      this.wakers.add(done);
    });
  }

  // A file's SHA-256 as lower-case hex: the browser's (WebCrypto, off the page's thread), else
  // the game's own once its code runs.
  async digest(bytes) {
    const subtle = globalThis.crypto && globalThis.crypto.subtle;
    if (subtle) {
      try {
        return Array.from(new Uint8Array(await subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('');
      } catch (e) { /* the game's own, then */ }
    }
    await this.gameReady;
    return this.gameDigest(bytes);
  }

  // { sha256 } for a file as the build made it (sha256 '' where no list covers it), else
  // { damage: a key that is the same for the same damage, why } or { final: why }.
  async check(path, bytes) {
    // Everything but the lists waits for the lists (set by the page once it asked for them).
    if (this.ready && !/\/integrity\.txt$/.test(path)) await this.ready;
    const entry = this.listed.get(path);
    if (!entry) {
      if (this.listedDirs.some((d) => path.startsWith(d))) {
        return { final: path + ': the build\'s list does not name it, so it was not made by the build (an incomplete install)' };
      }
      const size = this.sizes.get(path);
      if (size !== undefined && size !== bytes.length) {
        return { damage: 'size ' + bytes.length, why: path + ' came as ' + bytes.length + ' bytes of ' + size };
      }
      return { sha256: '' };
    }
    if (bytes.length !== entry.size) {
      return { damage: 'size ' + bytes.length, why: path + ' came as ' + bytes.length + ' bytes of ' + entry.size };
    }
    const sha256 = await this.digest(bytes);
    if (sha256 !== entry.sha256) return { damage: sha256, why: path + ': its SHA-256 is not the one the build made' };
    return { sha256 };
  }

  // The whole body of a reply; onBytes(n) hears of each piece as it comes (for a progress bar).
  static async read(r, onBytes) {
    if (!onBytes || !r.body || !r.body.getReader) {
      const all = new Uint8Array(await r.arrayBuffer());
      if (onBytes) onBytes(all.length);
      return all;
    }
    const reader = r.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const all = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      all.set(p, at);
      at += p.length;
      // The pieces go now, not when the garbage collector comes by.
      try { if (p.buffer.transfer) p.buffer.transfer(0); } catch (e) { /* left to the collector */ }
    }
    return all;
  }

  // Waits out a failed try: FIRST_WAIT_MS, then twice as long each time up to LONGEST_WAIT_MS, or
  // until the browser is online again (which starts the waits afresh).
  // onPause(true) as the wait begins, onPause(false) as it ends.
  async pause(tries, path, why, onPause) {
    this.retries++;
    if (this.onRetry) this.onRetry(path, why);
    const online = this.online;
    this.waitingNow++;
    if (onPause) onPause(true);
    try {
      await this.sleep(Math.min(QuobyDownloads.LONGEST_WAIT_MS, QuobyDownloads.FIRST_WAIT_MS * 2 ** Math.min(tries, 8)));
    } finally {
      this.waitingNow--;
      if (onPause) onPause(false);
    }
    return this.online !== online;
  }

  // Runs `attempt(tries)` until it gives an answer: a thrown error is waited out and tried again,
  // unless it is final. attempt receives how many tries went before it.
  async retry(path, attempt, onPause = null) {
    for (let tries = 0; ; ) {
      try {
        return await attempt(tries);
      } catch (e) {
        if (e.final) throw e;
        if (await this.pause(tries, path, e.message, e.damage ? onPause : null)) tries = 0;
        else tries++;
      }
    }
  }

  // { bytes, sha256 } of the file at `path`, once it arrives as the build made it. Options:
  // onBytes (progress), missingStops (a 404 or 410 is final: the game cannot do without it),
  // handOver (a file damaged the same way twice is given as it came, with `damaged` saying how,
  // for the game's own check to refuse by name; else that is final), cache (the first try's
  // cache mode), onPause (told as each wait after a damaged arrival begins and ends).
  async get(path, { onBytes = null, missingStops = false, handOver = false, cache = undefined, onPause = null } = {}) {
    let seen = null;   // the damage of the arrival before
    return this.retry(path, async (tries) => {
      // After a failure, past the browser's cache and the offline copy (the service worker's):
      // either may hold the damage.
      const r = await fetch(path, tries || seen ? QuobyDownloads.AGAIN : cache ? { cache } : undefined);
      if (!r.ok) {
        if (missingStops && (r.status === 404 || r.status === 410)) throw QuobyDownloads.final(path + ': HTTP ' + r.status);
        throw new Error(path + ': HTTP ' + r.status);
      }
      const bytes = await QuobyDownloads.read(r, onBytes);
      const got = await this.check(path, bytes);
      if (got.final) throw QuobyDownloads.final(got.final);
      if (!got.damage) return { bytes, sha256: got.sha256 };
      if (got.damage === seen) {
        if (handOver) return { bytes, sha256: /^[0-9a-f]{64}$/.test(got.damage) ? got.damage : '', damaged: got.why };
        throw QuobyDownloads.final(got.why + ', twice alike (a damaged install)');
      }
      seen = got.damage;
      this.damaged++;
      const e = new Error(got.why);
      e.damage = true;
      throw e;
    }, onPause);
  }

  describe() {
    return { retries: this.retries, damaged: this.damaged, waiting: this.waitingNow };
  }
}
