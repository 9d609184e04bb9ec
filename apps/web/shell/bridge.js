// The page's side of the game: loads the wasm and the art (with a loading bar), starts the game,
// runs it from requestAnimationFrame and passes it the page's events. window.__quoby shows what the
// game is doing, for the browser tests.
'use strict';

(function () {
  const canvas = document.getElementById('stage');
  const loading = document.getElementById('loading');
  const waiting = document.getElementById('waiting');
  const bar = document.getElementById('bar');
  const panel = document.getElementById('message');
  const panelText = document.getElementById('message-text');
  const panelButton = document.getElementById('message-button');

  // The numbers the game's entry points take and answer (apps/web/main.cpp has them by the same names).
  const BootResult = Object.freeze({ Running: 0, Failed: 1 });
  const FrameResult = Object.freeze({ GoOn: 0, Exited: 1, NoGame: 2, ArtFailed: 3 });
  const PointerKind = Object.freeze({ Down: 0, Up: 1, Move: 2 });
  const FramePart = Object.freeze({ Ticks: 0, Drawing: 1, Decoding: 2 });

  let mod = null;
  let running = false;
  let audio = null;
  let firstFrameShown = false;

  const hook = window.__quoby = {
    phase: 'loading',          // loading | running | exited | error
    error: '',
    // performance.now() at each step of the start-up: files fetched, wasm ready, game booted, first frame
    filesMs: null,
    moduleMs: null,
    bootMs: null,
    firstFrameMs: null,
    log: [],
    // Times the page was left and came back from the back-forward cache (pagehide, pageshow).
    pagesLeft: 0,
    pagesBack: 0,
    // The game's own time in each of the last animation frames: [performance.now(), ms, of which
    // ms in ticks, in drawing (atlas uploads too), in sound decoding].
    frameTimes: [],
    read() {
      if (!mod) return { running: false, error: hook.error };
      const s = JSON.parse(mod.UTF8ToString(mod._quoby_status()));
      s.audio = audio ? audio.describe() : null;
      s.wasmHeapBytes = mod.HEAPU8.length;
      if (performance.memory) s.jsHeapBytes = performance.memory.usedJSHeapSize;
      return s;
    },
    // Where to press (CSS pixels in the page) to hit the first shown object of that name, or null.
    find(name) {
      if (!mod) return null;
      const arg = mod.allocateUTF8(String(name));
      const p = mod.UTF8ToString(mod._quoby_find(arg));
      mod._free(arg);
      if (!p) return null;
      const r = canvas.getBoundingClientRect();
      const at = JSON.parse(p);
      return { x: r.left + at.x, y: r.top + at.y };
    },
    // Opens an address as the game's links do; true when the browser was asked to.
    openUrl(url) {
      if (!mod) return false;
      const arg = mod.allocateUTF8(String(url));
      const ok = mod._quoby_open_url(arg) === 1;
      mod._free(arg);
      return ok;
    },
    // The form of the atlases this page fetches: 'astcz' where its WebGL takes ASTC, else 'png'.
    get atlasForm() { return atlases.format; },
    // How the PNG atlases were decoded so far: a band at a time here (where there is no worker) or
    // on the worker, or to ImageBitmaps on the worker (the title's, before the first frame).
    get atlasDecoders() { return { ...atlases.decoders }; },
    // Fetches tried again so far (of them for a file that came damaged), and files waiting now
    // between tries.
    get downloads() { return downloads.describe(); },
    // The sprites of the frame on display (see quoby_draw_list), for the benchmarks' peer pages.
    drawList() { return mod ? JSON.parse(mod.UTF8ToString(mod._quoby_draw_list())) : []; },
    get ticks() { return hook.read().ticks || 0; },
    get lastTarget() { return hook.read().lastTarget || ''; },
  };

  function note(text) {
    hook.log.push(String(text));
    if (hook.log.length > 200) hook.log.shift();
  }

  function showPanel(text, buttonText) {
    running = false;
    loading.hidden = true;
    canvas.hidden = true;
    panelText.textContent = text;
    panelButton.textContent = buttonText;
    panel.hidden = false;
  }

  function fail(text) {
    if (hook.phase === 'error') return;
    hook.phase = 'error';
    hook.error = text;
    console.error(text);
    showPanel('Sorry, the game cannot start here: ' + text, 'Try again');
  }

  panelButton.addEventListener('click', () => location.reload());

  // Large arrays (an atlas's file once read, the pieces of a fetched file) are let go
  // now, not when the garbage collector comes by (tens of megabytes can wait for it): a transfer
  // to nothing frees them.
  const release = (view) => {
    try { if (view && view.buffer.transfer) view.buffer.transfer(0); } catch (err) { /* left to the collector */ }
  };

  // Every game file comes through here: fetched until it arrives as the build made it.
  const downloads = new QuobyDownloads();
  downloads.onRetry = (path, why) => note('fetching ' + path + ' again: ' + why);

  // --- page events -------------------------------------------------------------------------

  // The art is baked at 1600 x 960 for the stage: a denser canvas only fills more pixels with
  // the same picture, so the backing store follows the screen's density up to that and no further
  // (never below one pixel per CSS pixel). It also stays under a megapixel: the browser keeps the
  // canvas in several buffers at once, and one of 4 MB or more costs it about twice its size (on
  // a Pixel 7 held sideways that is 1580 x 659 instead of 1600 x 667, 20 MB less).
  const kCanvasPixels = 1000000;
  function resize() {
    const w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight);
    const dense = Math.min(1600 / w, 960 / h, Math.sqrt(kCanvasPixels / (w * h)));
    const dpr = Math.min(window.devicePixelRatio || 1, Math.max(1, dense));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.width = Math.max(1, Math.round(w * dpr));
    canvas.height = Math.max(1, Math.round(h * dpr));
    if (mod) mod._quoby_resize(w, h, dpr);
  }

  // Every call into the game from a page event: a fault inside it stops the game with a message
  // instead of leaving it half-updated.
  function guarded(fn) {
    try {
      fn();
    } catch (e) {
      fail('the game stopped (' + (e && e.message ? e.message : e) + ')');
    }
  }

  function pointer(kind, e) {
    if (!running || !e.isPrimary) return;
    const r = canvas.getBoundingClientRect();
    guarded(() => mod._quoby_pointer(kind, e.clientX - r.left, e.clientY - r.top, e.pointerType === 'touch' ? 1 : 0));
  }

  // The browser's back button is the game's Back key: one extra history entry catches it.
  let trapped = false;
  function trapBack() {
    if (trapped) return;
    trapped = true;
    history.pushState({ quoby: 'back' }, '');
  }

  // Going back, WebKit skips the history entries made without a user gesture (the one made at
  // start-up), and Chrome those made before the page's first gesture: the first tap makes one more.
  let trappedInGesture = false;
  function gesture() {
    if (audio) audio.unlock();
    if (!running) return;
    if (!trappedInGesture) {
      trappedInGesture = true;
      trapped = true;
      history.pushState({ quoby: 'back' }, '');
    } else if (!(history.state && history.state.quoby)) { trapped = false; trapBack(); }
  }

  function listen() {
    canvas.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      gesture();
      if (e.isPrimary && canvas.setPointerCapture) {
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
      }
      pointer(PointerKind.Down, e);
    });
    canvas.addEventListener('pointermove', (e) => pointer(PointerKind.Move, e));
    canvas.addEventListener('pointerup', (e) => pointer(PointerKind.Up, e));
    canvas.addEventListener('pointercancel', (e) => pointer(PointerKind.Up, e));
    for (const type of ['touchend', 'click', 'keydown']) document.addEventListener(type, gesture, true);
    // No scrolling, zooming, long-press menus or text selection.
    for (const type of ['touchstart', 'touchmove']) {
      document.addEventListener(type, (e) => { if (e.touches && e.touches.length > 1 || e.target === canvas) e.preventDefault(); },
                                { passive: false });
    }
    for (const type of ['contextmenu', 'gesturestart', 'gesturechange', 'selectstart', 'dragstart']) {
      document.addEventListener(type, (e) => e.preventDefault());
    }
    document.addEventListener('dblclick', (e) => e.preventDefault());
    window.addEventListener('resize', resize);
    window.addEventListener('orientationchange', resize);

    document.addEventListener('visibilitychange', () => {
      if (!mod || hook.phase !== 'running') return;
      const visible = document.visibilityState === 'visible';
      if (audio) audio.setHidden(!visible);
      guarded(() => mod._quoby_visibility(visible ? 1 : 0));
      if (visible && running) schedule();
    });
    window.addEventListener('popstate', () => {
      if (!running) return;
      trapped = false;
      trapBack();
      guarded(() => mod._quoby_back());
    });
    document.addEventListener('keydown', (e) => {
      if (running && (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack')) {
        e.preventDefault();
        guarded(() => mod._quoby_back());
      }
    });
    window.addEventListener('pagehide', pageLeft);
    window.addEventListener('pageshow', pageBack);
    window.addEventListener('online', () => running && guarded(() => mod._quoby_network(1)));
    window.addEventListener('offline', () => running && guarded(() => mod._quoby_network(0)));
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      contextLostSeen = true;
      if (restoreOnLost) { const lose = restoreOnLost; restoreOnLost = null; setTimeout(() => lose.restoreContext(), 0); }
    });
    canvas.addEventListener('webglcontextrestored', () => { contextLostSeen = false; restoreOnLost = null; if (mod) mod._quoby_context_restored(); });
  }

  // A page left (another page in the tab, a reload, the tab closed) lets go at once of what it holds
  // outside its heap: the WebGL context with its textures, the sound context and the atlas worker.
  // Firefox kept them for every page in its back-forward cache and long after a reload (its
  // processes grew by 650 MB over 14 page loads). Back from that cache, the page takes them again:
  // the context is restored (the game sends its atlases again) and sound goes on.
  let leftWith = null;   // what pageLeft let go: { lose } (the context's WEBGL_lose_context), or null
  let contextLostSeen = false, restoreOnLost = null;
  function pageLeft() {
    if (!mod || leftWith) return;
    const gl = canvas.getContext('webgl');
    const lose = gl && !gl.isContextLost() ? gl.getExtension('WEBGL_lose_context') : null;
    leftWith = { lose };
    hook.pagesLeft++;
    if (lose) {
      // (what was on its way to the GPU goes too: the game asks for all again once restored)
      for (const index of [...atlases.entries.keys()]) atlases.drop(index);
      lose.loseContext();
    }
    decoderWorker.stop(!lose);
    if (audio) audio.letGo();
  }
  function pageBack(e) {
    if (!e.persisted || !leftWith) return;
    const { lose } = leftWith;
    leftWith = null;
    hook.pagesBack++;
    // WebKit tells a page that it lost its context only once the page is back (restoring before
    // that does nothing: it is restored once told). Firefox never tells a page in its cache, and
    // cannot restore its context then. A page whose context is still lost a while later starts
    // again, never a dead canvas.
    if (lose) {
      if (!contextLostSeen) restoreOnLost = lose;
      lose.restoreContext();
      setTimeout(() => { if (!leftWith && canvas.getContext('webgl').isContextLost()) location.reload(); }, 3000);
    }
    if (audio) audio.takeBack();
    if (running) schedule();
  }

  // --- what the wasm side calls (Module.quoby) -------------------------------------------

  const bridge = {
    audio: null,
    openUrl(url) {
      window.open(url, '_blank', 'noopener');
    },
    confirm(token, title, message, buttons) {
      // After the call that asked: the game expects its answer later, never inside the call.
      setTimeout(() => {
        const text = message ? title + '\n\n' + message : title;
        let choice = 0;
        if (buttons <= 1) {
          window.alert(text);
          if (buttons === 0) choice = -1;   // nothing to choose: dismissed
        } else choice = window.confirm(text) ? 0 : 1;
        if (mod && running) guarded(() => mod._quoby_dialog_answer(token, choice));
      }, 0);
    },
    setCursor(visible, hand) {
      canvas.style.cursor = !visible ? 'none' : hand ? 'pointer' : 'default';
    },
    // Atlases come when a screen wants them (see atlases below).
    atlasBands(index) { return atlases.bandsOf(index); },
    atlasUploaded(index) { atlases.uploaded(index); },
    atlasBandTaken(index) { atlases.bandTaken(index); },
    atlasState(index) { return atlases.state(index); },
    wantAtlas(index, urgent) { atlases.want(index, urgent, true); },
    prefetchAtlas(index) { atlases.prefetch(index); },
    atlasBytesPerPixel() { return atlases.format === 'astcz' ? 1 : 4; },
    // An atlas's rows cannot be read (a damaged file).
    atlasFailed(index, why) { fail('an atlas did not decode (atlas_' + index + '.png: ' + why + ')'); },
    // Bytes sent to the GPU in this frame so far, and more of them.
    atlasBytesSent(more) { atlases.sentBytes += more || 0; return atlases.sentBytes; },
    dropAtlas(index) { atlases.drop(index); },
    screenChanged() { if (audio) audio.screenChanged(); },
    // What the game's WebGL context takes: ASTC atlases where a GPU decodes them and the build has
    // them, else the PNGs (a software renderer would decode ASTC into full-size copies). Only the
    // chosen files are ever fetched (and kept for offline play).
    textureFormats(offered) {
      const format = offered.astc && !offered.software && atlases.astcBuilt && typeof DecompressionStream === 'function' ? 'astcz' : 'png';
      // (Asked first while the page makes the context, again when the game starts.)
      if (format !== atlases.format) for (const index of [...atlases.entries.keys()]) atlases.drop(index);
      if (format !== atlases.format || !atlases.told) note('WebGL renderer: ' + offered.renderer + '; atlases as ' + format);
      atlases.format = format;
      atlases.told = true;
    },
    firstFrame() {
      hook.firstFrameMs = performance.now();
      firstFrameShown = true;
      loading.hidden = true;
      canvas.classList.add('shown');
      // What was fetched ahead for the first frame but not drawn in it goes.
      for (const [index, e] of [...atlases.entries]) if (!e.byGame) atlases.drop(index);
      atlases.pump();
      // Nothing of sound or offline play is needed for the first frame: sound begins now (it
      // cannot play before the first touch anyway), the service worker is registered now and
      // keeps the rest of the game a moment later.
      if (audio) audio.go();
      registerWorker();
      setTimeout(() => {
        if (audio) audio.prefetchShort();
        const keep = { keep: 'all', atlases: atlases.format };
        if (navigator.serviceWorker && navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage(keep);
        else if (navigator.serviceWorker) navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage(keep)).catch(() => {});
      }, 1000);
    },
  };

  // The atlases, fetched and decoded (off the main thread, by the browser) when the game wants
  // one: at once for a screen on display, in the background for the screens that may come next,
  // once the title shows. A picture goes to the GPU and is let go here; an atlas the game no longer
  // wants is forgotten, and fetched again (from the cache) when it is wanted again. Where the GPU
  // takes ASTC, the atlas's blocks are fetched instead (gzipped; inflated by the browser) and go
  // to the GPU as they are.
  const atlases = {
    format: 'png',        // or 'astcz' (see bridge.textureFormats)
    astcBuilt: false,     // the build has ASTC atlases
    entries: new Map(),   // index -> { state: 0 fetching, 1 bands ready, 2 file in the file system, 4 on the GPU; urgent, bands or astc;
                          //            held: fetched only, its file kept undecoded (bytes) until it is wanted }
    queue: [],
    active: 0,
    bytes: 0,
    // A decoded picture waiting for the GPU is the page's largest memory: once the title shows,
    // an atlas only expected is decoded when no other picture waits (a shown screen's never waits).
    decoded: new Set(),   // entries holding decoded pixels or blocks not yet all on the GPU
    // PNGs decoded a band at a time here, a band at a time on the worker, to ImageBitmaps on the worker
    decoders: { rows: 0, workerRows: 0, worker: 0 },
    sentBytes: 0,         // sent to the GPU in this animation frame
    filesPlaced: false,   // the game's file system holds the start-up files (see moduleReady)
    turns: [],            // resolvers of decodes waiting for their turn
    async turn(e) {
      while (firstFrameShown && !e.urgent && this.decoded.size > 0) await new Promise((r) => this.turns.push(r));
      this.decoded.add(e);
    },
    done(e) {
      if (this.decoded.delete(e)) this.wake();
    },
    wake() {
      const waiting = this.turns;
      this.turns = [];
      for (const r of waiting) r();
    },
    state(index) {
      const e = this.entries.get(index);
      if (e) e.byGame = true;   // the game draws from it, or will
      return e ? (e.state === 4 ? 0 : e.state) : 0;
    },
    // byGame: the game asks (not the page, ahead of the game's start, for its first frame).
    want(index, urgent, byGame) {
      let e = this.entries.get(index);
      if (!e) {
        e = { state: 0, urgent: !!urgent, bands: [], allocated: false, held: false, bytes: null, byGame: !!byGame };
        this.entries.set(index, e);
        this.queue.push(index);
      } else {
        if (byGame) e.byGame = true;
        if (urgent && !e.urgent) {
          e.urgent = true;
          this.wake();   // its decode may be waiting for its turn
        }
        if (e.held) {
          e.held = false;
          if (e.bytes) {
            const bytes = e.bytes;
            e.bytes = null;
            this.decode(index, e, bytes).catch((err) => fail('a game file did not load (atlas ' + index + ': ' + err.message + ')'));
          }
        }
      }
      this.pump();
    },
    // Fetched ahead but left as its (small) file: decoded only when it is wanted.
    prefetch(index) {
      if (this.entries.has(index)) return;
      this.entries.set(index, { state: 0, urgent: false, bands: [], allocated: false, held: true, bytes: null, byGame: true });
      this.queue.push(index);
      this.pump();
    },
    drop(index) {
      const e = this.entries.get(index);
      if (!e) return;
      for (const b of e.bands || []) if (b.picture.close) b.picture.close();
      if (e.picture && e.picture.close) e.picture.close();
      e.picture = null;
      e.bands = [];
      release(e.astc);
      e.astc = null;
      if (e.rows) e.rows.cancel();
      e.rows = null;
      e.bytes = null;
      this.entries.delete(index);
      this.done(e);
      this.queue = this.queue.filter((i) => i !== index);
      if (e.state === 2 && mod) { try { mod.FS.unlink(atlasFile(index)); } catch (err) { /* gone */ } }
    },
    bandsOf(index) {
      const e = this.entries.get(index);
      return e && e.state === 1 ? e : null;
    },
    uploaded(index) {
      const e = this.entries.get(index);
      if (!e) return;
      e.bands = [];
      release(e.astc);
      e.astc = null;
      if (e.rows) e.rows.cancel();
      e.rows = null;
      e.state = 4;
      this.done(e);
    },
    // What a shown screen lacks, all at once; the others two at a time once the title shows.
    pump() {
      while (this.queue.length) {
        let at = this.queue.findIndex((i) => this.entries.get(i).urgent);
        if (at < 0) {
          if (!firstFrameShown || this.active >= 2) return;
          at = 0;
        }
        const index = this.queue.splice(at, 1)[0];
        this.active++;
        this.load(index, this.entries.get(index)).finally(() => { this.active--; this.pump(); });
      }
    },
    async load(index, e) {
      const astc = this.format === 'astcz';
      const path = 'assets/art/atlas_' + index + (astc ? '.astcz' : '.png');
      // Tried until it comes whole (the screen before stays up meanwhile, and the game waits
      // where it is); only a file damaged on the server stops the game.
      let bytes;
      try {
        bytes = (await downloads.get(path, { onBytes: firstFrameShown ? null : progress })).bytes;
      } catch (err) {
        fail('a game file did not load (' + err.message + ')');
        return;
      }
      this.bytes += bytes.length;
      if (this.entries.get(index) !== e) return;   // no longer wanted
      if (e.held) {
        e.bytes = bytes;
        return;
      }
      await this.decode(index, e, bytes);
    },
    async decode(index, e, bytes) {
      await this.turn(e);
      try {
        await this.decodeNow(index, e, bytes);
      } finally {
        if (this.entries.get(index) !== e || e.state !== 1) this.done(e);
      }
    },
    async decodeNow(index, e, bytes) {
      if (this.entries.get(index) !== e) return;
      const astc = this.format === 'astcz';
      const path = 'assets/art/atlas_' + index + (astc ? '.astcz' : '.png');
      if (astc) {
        // Gzipped by the baker; a server that says so in its headers has had the browser inflate it.
        let blocks = bytes;
        if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
          try {
            blocks = new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer());
          } catch (err) {
            fail('a game file did not load (' + path + ': ' + err.message + ')');
            return;
          }
        }
        bytes = null;
        if (this.entries.get(index) !== e) return;
        e.astc = blocks;
        // In bands even before the first frame: one large upload grows the browser's transfer
        // buffer to its largest for good.
        e.bandRows = ATLAS_BAND / 4;
        e.state = 1;
        return;
      }
      // The baker's PNGs, once the title shows: decoded a band at a time as the GPU takes them, on
      // the worker (here where there is none; a few milliseconds a frame), so no whole picture is
      // held. Before the first frame the title's are decoded by the browser on the worker instead
      // (on several threads, beside the page's start-up: our decoder takes 150-250 ms over the
      // title's largest) and cut in bands here. The glyphs' atlas, one grey channel of coverage,
      // always goes in bands, as that one byte a pixel (the browser's picture of it would be
      // opaque grey, four bytes a pixel).
      const grey = bytes.length > 25 && bytes[25] === 0;
      const cutsRight = await bitmapBandsRight;
      const inBands = firstFrameShown || grey || !cutsRight;
      const answer = await decodeOnWorker(bytes, inBands);
      if (answer && answer.rows) {
        if (this.entries.get(index) !== e) { answer.rows.cancel(); return; }
        e.rows = answer.rows;
        e.state = 1;
        this.decoders.workerRows++;
        return;
      }
      let picture = answer && answer.picture;
      // (grey but not coverage as the game reads it: the game's decoder says why)
      if (picture && grey) { picture.close(); picture = null; }
      if (answer && answer.bytes) bytes = answer.bytes;
      if (picture) this.decoders.worker++;
      // (a worker that stopped kept the file: it is fetched again, from the cache)
      else if (bytes.byteLength === 0) {
        try {
          bytes = (await downloads.get(path)).bytes;
        } catch (err) {
          fail('a game file did not load (' + err.message + ')');
          return;
        }
      }
      if (!answer && inBands && typeof PngRows === 'object' && this.entries.get(index) === e) {
        const rows = PngRows.open(bytes);
        if (rows) {
          e.rows = rows;   // (it reads the file as it goes)
          e.state = 1;
          this.decoders.rows++;
          return;
        }
      }
      if (!picture && !grey && cutsRight && typeof createImageBitmap === 'function') {
        try {
          picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                            { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
        } catch (err) { /* left to the game's own decoder, which says what is wrong */ }
      }
      if (this.entries.get(index) !== e) {
        if (picture && picture.close) picture.close();
        return;
      }
      if (picture) {
        // Cut into bands of rows, never one large upload (it grows the browser's transfer buffer to
        // its largest for good). Once the title shows, as the GPU takes them: a few bands wait at a
        // time, never a second copy of the whole picture; before the first frame all at once,
        // while the game starts, so that its first frames take them all.
        e.picture = picture;
        e.nextY = 0;
        e.bands = [];
        e.ahead = firstFrameShown ? BANDS_AHEAD : Infinity;
        e.state = 1;
        await this.cutBand(index, e);
      } else if (this.filesPlaced) {
        mod.FS.writeFile(atlasFile(index), bytes);
        e.state = 2;
      } else {
        e.file = bytes;   // for the game's own decoder, once its file system has the art's folder
        e.state = 2;
      }
    },
    // The game's file system holds the start-up files: the files fetched ahead for its own decoder
    // go into it.
    moduleReady() {
      this.filesPlaced = true;
      for (const [index, e] of this.entries) {
        if (!e.file) continue;
        mod.FS.writeFile(atlasFile(index), e.file);
        e.file = null;
      }
    },
  };
  // The next band of an atlas's picture, once the one before has gone to the GPU; the picture is
  // let go with its last band.
  atlases.cutBand = async function (index, e) {
    const picture = e.picture;
    if (!picture || e.cutting || e.bands.length >= e.ahead) return;
    const y = e.nextY, rows = Math.min(ATLAS_BAND, picture.height - y);
    e.cutting = true;
    let band = null;
    try {
      band = y === 0 && rows === picture.height ? null
        : await createImageBitmap(picture, 0, y, picture.width, rows, { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
    } catch (err) {
      if (y !== 0) { e.cutting = false; fail('an atlas did not decode (atlas ' + index + ': ' + err.message + ')'); return; }
    }
    e.cutting = false;
    if (this.entries.get(index) !== e) { if (band) band.close(); return; }
    // Small pictures (and a browser that cannot cut) go up whole.
    if (!band) { e.bands.push({ y: 0, picture }); e.picture = null; e.nextY = picture.height; return; }
    e.bands.push({ y, picture: band });
    e.nextY = y + rows;
    if (e.nextY >= picture.height) { picture.close(); e.picture = null; return; }
    await this.cutBand(index, e);
  };
  atlases.bandTaken = function (index) {
    const e = this.entries.get(index);
    if (e) this.cutBand(index, e);
  };
  const atlasFile = (index) => '/assets/art/atlas_' + index + '.png';

  const ATLAS_BAND = 64;      // rows of an atlas in one band sent to the GPU (a frame takes a few)
  const BANDS_AHEAD = 4;      // bands cut and waiting for the GPU at most
  // PNG atlases decoded on a worker thread (atlas_worker.js), never on the page's: a large one
  // holds up the frames (about 100 ms on a slow phone), and what decoding leaves for the garbage
  // collector (the browser's inflater alone leaves a decoded atlas's size) would stay in the page.
  // decodeOnWorker(bytes, bands) gives the file to the worker (not copied) and answers
  // { rows } (a band source, see WorkerRows), { picture } (an ImageBitmap), { bytes } (the file
  // back: the browser cannot decode it) or null (no worker). The worker is ended when nothing has
  // been decoded on it for a moment, and its whole heap with it.
  const WORKER_IDLE_MS = 250;
  let decoderWorker = null;   // { post, end }, for the band sources
  const decodeOnWorker = (() => {
    let worker = null, broken = typeof Worker !== 'function', idle = 0, next = 0;
    const calls = new Map();   // id -> what takes its answers (null: the worker is gone)
    const stop = () => {
      clearTimeout(idle);
      if (worker) worker.terminate();
      worker = null;
      const gone = [...calls.values()];
      calls.clear();
      for (const f of gone) f(null);
    };
    const end = (id) => {
      calls.delete(id);
      clearTimeout(idle);
      if (!calls.size) idle = setTimeout(() => { if (!calls.size) stop(); }, WORKER_IDLE_MS);
    };
    const start = () => {
      try {
        worker = new Worker('atlas_worker.js');
      } catch (err) {
        broken = true;
        return;
      }
      worker.onmessage = (m) => {
        const f = calls.get(m.data.id);
        if (f) f(m.data);
      };
      worker.onerror = (ev) => {
        note('the atlas worker stopped: ' + (ev && ev.message));
        broken = true;
        stop();
      };
    };
    decoderWorker = {
      post(message, transfer) {
        if (!worker) return false;
        worker.postMessage(message, transfer || []);
        return true;
      },
      end,
      // Ended now (another starts when an atlas wants it), unless onlyIdle and it is decoding.
      stop(onlyIdle) {
        if (!onlyIdle || !calls.size) stop();
      },
    };
    return (bytes, bands) => {
      if (!worker && !broken) start();
      if (!worker) return Promise.resolve(null);
      clearTimeout(idle);
      return new Promise((resolve) => {
        const id = next++;
        calls.set(id, (d) => {
          if (!d || !d.width) {
            end(id);
            resolve(d);
            return;
          }
          const rows = new WorkerRows(id, d.width, d.height, d.channels || 4, d.error);
          calls.set(id, (m) => rows.arrived(m));
          resolve({ rows });
        });
        worker.postMessage(bands ? { id, bands: bytes } : { id, bytes }, [bytes.buffer]);
      });
    };
  })();

  // An atlas decoded on the worker a band at a time, read as png_rows.js's band sources are (the
  // renderer calls next() as the GPU takes bands). The worker sends a few bands ahead, each in an
  // array of its own, and each array goes back to it once its band is on the GPU; at the end every
  // array is back there, and they go with the worker.
  class WorkerRows {
    constructor(id, width, height, channels, error) {
      this.id = id;
      this.width = width;
      this.height = height;
      this.channels = channels;   // 4: premultiplied RGBA; 1: coverage of white ink (the glyphs)
      this.stride = channels * width;
      this.row = 0;           // rows handed out so far
      this.error = error || '';
      this.ready = [];        // bands from the worker: { y, rows, array }
      this.lent = null;       // the array of the band handed out last
      this.done = false;
    }

    // A message from the worker for this atlas, or null when the worker is gone.
    arrived(m) {
      if (!m) {
        if (!this.done && !this.error) this.error = 'its decoder stopped';
        return;
      }
      if (m.closed) { decoderWorker.end(this.id); return; }
      if (this.done || m.error) {
        if (!this.done && !this.error) this.error = m.error;
        decoderWorker.post({ id: this.id, fill: m.array }, [m.array]);
        return;
      }
      this.ready.push(m);
    }

    // The next band (of the worker's rows: a row count asked for, as of png_rows.js's sources, is
    // not needed), valid until the next call; null while none is there yet, at the end or on a
    // fault (see `error`).
    next() {
      if (this.lent) {
        decoderWorker.post({ id: this.id, fill: this.lent }, [this.lent]);
        this.lent = null;
      }
      if (this.error || this.done || !this.ready.length) return null;
      const b = this.ready[0];
      if (b.y !== this.row) { this.error = 'its bands came out of order'; return null; }
      this.ready.shift();
      this.row += b.rows;
      this.lent = b.array;
      return new Uint8Array(b.array, 0, b.rows * this.stride);
    }

    // At the end (the rows are on the GPU) or before (no longer wanted): the arrays go back.
    cancel() {
      if (this.done) return;
      this.done = true;
      const arrays = this.ready.map((b) => b.array);
      if (this.lent) arrays.push(this.lent);
      this.ready = [];
      this.lent = null;
      if (!decoderWorker.post({ id: this.id, close: true, arrays }, arrays)) decoderWorker.end(this.id);
    }
  }

  // The loading bar: bytes arrived of those the title needs (known once files.json is in).
  let got = 0, totalBytes = null;
  function progress(n) {
    got += n;
    if (!totalBytes) return;
    const percent = Math.min(100, (100 * got) / totalBytes());
    bar.style.width = percent.toFixed(1) + '%';
    bar.parentNode.setAttribute('aria-valuenow', String(Math.round(percent)));
  }

  let waitingSince = 0;

  // One animation-frame loop at a time, whatever the page events do.
  let scheduled = false;
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    requestAnimationFrame((now) => { scheduled = false; frame(now); });
  }

  function frame(now) {
    if (!running || document.visibilityState === 'hidden') return;
    let rc;
    const began = performance.now();
    atlases.sentBytes = 0;
    try {
      rc = mod._quoby_frame(now);
      hook.frameTimes.push([began, performance.now() - began, mod._quoby_frame_part(FramePart.Ticks),
                            mod._quoby_frame_part(FramePart.Drawing), mod._quoby_frame_part(FramePart.Decoding)]);
      if (hook.frameTimes.length > 600) hook.frameTimes.splice(0, 300);
    } catch (e) {
      fail('the game stopped (' + e.message + ')');
      return;
    }
    if (rc === FrameResult.ArtFailed) {
      fail(mod.UTF8ToString(mod._quoby_error()));
      return;
    }
    // The screen waits for some of its art: after a moment a bar says so.
    if (firstFrameShown) {
      const lacking = mod._quoby_waiting_for_art() > 0;
      if (!lacking) { waitingSince = 0; waiting.hidden = true; }
      else if (!waitingSince) waitingSince = now;
      else if (now - waitingSince > 250) waiting.hidden = false;
    }
    if (rc === FrameResult.Exited) {
      hook.phase = 'exited';
      if (audio) audio.setHidden(true);
      showPanel('Thank you for playing!', 'Play again');
      return;
    }
    if (rc === FrameResult.GoOn) schedule();   // NoGame: nothing more to run
  }

  // --- start-up ----------------------------------------------------------------------------

  function registerWorker() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch((e) => note('no offline play: ' + e.message));
    }
  }

  // The code compiles while it downloads where the server says it is wasm. Tried again until it
  // comes; a server without it, or code that does not compile twice running, cannot start.
  function compileCode() {
    let broken = 0;
    return downloads.retry('quoby.wasm', async (tries) => {
      const r = await fetch('quoby.wasm', tries ? QuobyDownloads.AGAIN : undefined);
      if (!r.ok) {
        const message = 'quoby.wasm: HTTP ' + r.status;
        throw r.status === 404 || r.status === 410 ? QuobyDownloads.final(message) : new Error(message);
      }
      try {
        if (WebAssembly.compileStreaming && typeof TransformStream === 'function' && r.body &&
            /^application\/wasm/.test(r.headers.get('Content-Type') || '')) {
          const counted = r.body.pipeThrough(new TransformStream({ transform(chunk, c) { progress(chunk.length); c.enqueue(chunk); } }));
          return await WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
        }
        return await WebAssembly.compile(await QuobyDownloads.read(r, progress));
      } catch (e) {
        // (a reply cut short does not compile either: once more before giving up)
        if (e instanceof WebAssembly.CompileError && ++broken >= 2) throw QuobyDownloads.final('quoby.wasm does not compile (' + e.message + ')');
        throw e;
      }
    });
  }

  // The code's loader (quoby.js), where its script tag did not bring it (a first visit on a
  // flaky connection): tried again until it comes, unless the server does not have it.
  function loadLoader() {
    return downloads.retry('quoby.js', async () => {
      const r = await fetch('quoby.js', QuobyDownloads.AGAIN);
      if (!r.ok) {
        const message = 'quoby.js: HTTP ' + r.status;
        throw r.status === 404 || r.status === 410 ? QuobyDownloads.final(message) : new Error(message);
      }
      const url = URL.createObjectURL(new Blob([await r.arrayBuffer()], { type: 'text/javascript' }));
      try {
        await new Promise((resolve, reject) => {
          const script = document.createElement('script');
          script.onload = resolve;
          script.onerror = () => reject(new Error('quoby.js did not run'));
          script.src = url;
          document.head.appendChild(script);
        });
      } finally {
        URL.revokeObjectURL(url);
      }
      if (typeof createQuoby !== 'function') throw QuobyDownloads.final('quoby.js: no game code in it');
    });
  }

  // files.json, tried again until it comes and reads as JSON (twice unreadable: a damaged install).
  function fileList() {
    let broken = 0;
    return downloads.retry('files.json', async () => {
      const { bytes } = await downloads.get('files.json', { missingStops: true, cache: 'no-cache' });
      try {
        return JSON.parse(new TextDecoder().decode(bytes));
      } catch (e) {
        if (++broken >= 2) throw QuobyDownloads.final('files.json: ' + e.message);
        throw e;
      }
    });
  }

  // The game's WebGL context, made while the code and the art's description are on their way
  // (making one and enabling its extensions takes a while on some machines). The game then finds
  // it on the canvas; the attributes are the renderer's own (webgl_renderer.cpp).
  function warmUpContext() {
    let gl = null;
    try {
      gl = canvas.getContext('webgl', { alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: true,
                                        preserveDrawingBuffer: false, powerPreference: 'default', failIfMajorPerformanceCaveat: false });
    } catch (e) { /* the game says so when it starts */ }
    if (!gl) return null;
    // Which atlas files it takes, as the renderer will ask (webgl_renderer.cpp), so that the first
    // frame's atlases can be fetched now.
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
    bridge.textureFormats({ astc: !!gl.getExtension('WEBGL_compressed_texture_astc'),
                            software: /swiftshader|llvmpipe|softpipe|software/i.test(name), renderer: name });
    return gl;
  }

  // Whether the browser's ImageBitmaps cut into bands go to the GPU right: WebKitGTK multiplies a
  // cut by alpha a second time, and Firefox sends the whole picture for a cut (GL_INVALID_VALUE on
  // every band after the first). Asked once, of a 1 x 2 PNG (opaque red over a see-through orange)
  // cut to its second row: where the answer is no, every PNG atlas is decoded in bands of rows by
  // the page's own decoder (on the worker), before the first frame too.
  const CUT_PROBE_PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAACCAYAAACZgbYnAAAAEklEQVR42mP4z8Dwn+FEilEDABQrA91jmI/jAAAAAElFTkSuQmCC';
  let bitmapBandsRight = Promise.resolve(false);
  async function probeBitmapBands(gl) {
    if (typeof createImageBitmap !== 'function') return false;
    let whole = null, cut = null, texture = null, target = null;
    try {
      const png = Uint8Array.from(atob(CUT_PROBE_PNG), (c) => c.charCodeAt(0));
      const options = { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' };
      whole = await createImageBitmap(new Blob([png], { type: 'image/png' }), options);
      cut = await createImageBitmap(whole, 0, 1, 1, 1, options);
      if (gl.isContextLost()) return false;
      for (let i = 0; i < 8 && gl.getError() !== gl.NO_ERROR; ++i) { /* none left from before */ }
      texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, cut);
      if (gl.getError() !== gl.NO_ERROR) return false;
      target = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, target);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) return false;
      const px = new Uint8Array(4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      // (200, 100, 50) at alpha 128, multiplied by alpha once
      return gl.getError() === gl.NO_ERROR && [100, 50, 25, 128].every((v, i) => Math.abs(px[i] - v) <= 3);
    } catch (err) {
      return false;
    } finally {
      if (whole) whole.close();
      if (cut) cut.close();
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.bindTexture(gl.TEXTURE_2D, null);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
      if (target) gl.deleteFramebuffer(target);
      if (texture) gl.deleteTexture(texture);
    }
  }

  // The extensions the game's GL layer enables at start, enabled now, a few at a time (on a slow
  // phone or a software renderer all of them take a few hundred milliseconds).
  async function warmUpExtensions(gl) {
    let slice = performance.now();
    for (const ext of gl.getSupportedExtensions() || []) {
      if (!ext.includes('lose_context') && !ext.includes('debug')) gl.getExtension(ext);
      if (performance.now() - slice > START_SLICE_MS) {
        await nextTask();
        slice = performance.now();
      }
    }
  }

  // The start-up goes in steps, each in a task of its own, none long enough to keep the page from
  // answering (or a phone's browser from drawing the loading bar): the context, its extensions,
  // the code made a module, the files put in place, the art's description read, the game started.
  const START_SLICE_MS = 30;
  const nextTask = () => (globalThis.scheduler && typeof scheduler.yield === 'function') ? scheduler.yield()
    : new Promise((resolve) => { const c = new MessageChannel(); c.port1.onmessage = () => resolve(); c.port2.postMessage(0); });

  async function start() {
    listen();
    resize();
    if (typeof createQuoby !== 'function') {
      try {
        await loadLoader();
      } catch (e) {
        fail('quoby.js did not load (' + e.message + ')');
        return;
      }
    }
    // The code and the list of files at once (the page preloads the code and the art's
    // description); the rest of what the title needs as soon as the list says what it is.
    const code = compileCode();
    code.catch(() => {});
    let list;
    try {
      list = await fileList();
    } catch (e) {
      fail('the list of game files did not load (' + e.message + ')');
      return;
    }
    if (!list.art || list.art.length === 0) { fail('this build has no art (assets/art is empty)'); return; }

    // The title needs the code and the art's description; its atlases are fetched when the game
    // asks for them, right after it starts (the bar counts on about a third of the art for them).
    const sizes = new Map(list.files.map((f) => [f.path, f.size]));
    const isAtlas = (p) => /\/atlas_\d+\.(png|astcz)$/.test(p);
    const wanted = list.art.filter((p) => !isAtlas(p));
    atlases.astcBuilt = list.art.some((p) => /\/atlas_\d+\.astcz$/.test(p));
    const atlasBytes = () => list.art.filter((p) => isAtlas(p) && p.endsWith('.' + atlases.format)).reduce((n, p) => n + (sizes.get(p) || 0), 0);
    const codeBytes = wanted.concat(['quoby.wasm']).reduce((n, p) => n + (sizes.get(p) || 0), 0);
    totalBytes = () => codeBytes + atlasBytes() / 3 || 1;
    progress(0);

    const soundSizes = new Map(list.files.filter((f) => /^assets\/sound\/.*\.ogg$/.test(f.path))
                                         .map((f) => [f.path.replace(/^assets\/sound\/(.*)\.ogg$/, '$1'), f.size]));
    audio = new QuobyAudio('assets/sound/', list.sounds, soundSizes, downloads);
    audio.onError = (msg) => { note(msg); console.warn(msg); };
    bridge.audio = audio;
    hook.audio = audio;

    // The build's lists (small) first: every file after them is checked against them as it comes.
    downloads.addSizes(list.files);
    const isList = (p) => /\/integrity\.txt$/.test(p);
    const readList = async (p) => {
      const { bytes } = await downloads.get(p, { onBytes: progress, missingStops: true });
      const why = downloads.addList(p.slice(0, p.lastIndexOf('/') + 1), new TextDecoder().decode(bytes));
      if (why) throw QuobyDownloads.final(why);
      return bytes;
    };
    const lists = new Map(wanted.filter(isList).map((p) => [p, readList(p)]));
    downloads.ready = Promise.all(lists.values());
    downloads.ready.catch(() => {});

    let files, wasm;
    const fetched = Promise.all(wanted.map((p) => lists.get(p) ||
      downloads.get(p, { onBytes: progress, missingStops: true }).then((got) => got.bytes)));
    fetched.then(() => { hook.filesMs = performance.now(); }, () => {});
    try {
      // With the context made, the atlases the build says the first frame draws are fetched and
      // decoded while the code starts (off the main thread); the game finds them ready.
      const gl = warmUpContext();
      if (gl) {
        bitmapBandsRight = probeBitmapBands(gl);
        bitmapBandsRight.then((right) => { if (!right) note('ImageBitmap bands do not upload right here: the atlases go in bands of decoded rows'); });
      }
      if (gl && Array.isArray(list.first)) {
        for (const index of list.first) if (Number.isInteger(index) && index >= 0) atlases.want(index, true, false);
      }
      if (gl) {
        await nextTask();
        await warmUpExtensions(gl);
      }
      wasm = await code;
      await nextTask();
    } catch (e) {
      fail('a game file did not load (' + e.message + ')');
      return;
    }

    try {
      mod = await new Promise((resolve, reject) => {
        createQuoby({
          instantiateWasm: (imports, done) => {
            WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm), reject);
            return {};
          },
          quoby: bridge,
          print: (t) => note(t),
          printErr: (t) => { note(t); console.warn(t); },
          onAbort: (what) => fail('the game stopped (' + what + ')'),
        }).then(resolve, reject);
      });
    } catch (e) {
      fail('the game code did not start (' + e.message + ')');
      return;
    }
    // Where the page has no WebCrypto, the downloads' checks take the game's own SHA-256.
    downloads.gameDigest = (bytes) => {
      const ptr = mod._malloc(bytes.length || 1);
      if (!ptr) return '';
      mod.HEAPU8.set(bytes, ptr);
      const hex = mod.UTF8ToString(mod._quoby_sha256(ptr, bytes.length));
      mod._free(ptr);
      return hex;
    };
    downloads.haveGame();
    try {
      files = await fetched;
    } catch (e) {
      fail('a game file did not load (' + e.message + ')');
      return;
    }
    await nextTask();

    hook.moduleMs = performance.now();
    // The art's description goes straight to the game (read in a step of its own, below); the
    // rest into its file system.
    let description = null;
    for (let i = 0; i < wanted.length; ++i) {
      if (/\/library\.qlib$/.test(wanted[i])) { description = files[i]; continue; }
      const path = '/' + wanted[i];
      mod.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      mod.FS.writeFile(path, files[i]);
    }
    files = null;
    atlases.moduleReady();
    if (description) {
      await nextTask();
      const size = description.length;
      const ptr = mod._malloc(size);
      if (!ptr) { fail('the game has no memory for its art (' + size + ' bytes)'); return; }
      mod.HEAPU8.set(description, ptr);
      release(description);
      description = null;
      const read = mod._quoby_read_art(ptr, size);
      mod._free(ptr);
      if (!read) { fail(mod.UTF8ToString(mod._quoby_error())); return; }
      await nextTask();
    }

    // A sound file (and its SHA-256 from the browser, or '') into the game's memory for a call.
    const withSoundFile = (bytes, sha256, call) => {
      const ptr = mod._malloc(bytes.length);
      if (!ptr) return 'out of memory';
      const digest = mod.allocateUTF8(sha256);
      mod.HEAPU8.set(bytes, ptr);
      const ok = call(ptr, digest);
      mod._free(digest);
      mod._free(ptr);
      return ok ? '' : mod.UTF8ToString(mod._quoby_error());
    };
    audio.deliver = (handle, bytes, need, sha256) =>
      withSoundFile(bytes, sha256, (ptr, digest) => mod._quoby_sound_data(handle, ptr, bytes.length, need, digest));
    audio.hurry = (handle, need) => mod._quoby_sound_hurry(handle, need);
    audio.holdFile = (handle, bytes, sha256) =>
      withSoundFile(bytes, sha256, (ptr, digest) => mod._quoby_sound_hold(handle, ptr, bytes.length, digest));
    audio.forgetFile = (handle) => mod._quoby_sound_forget(handle);
    audio.openStream = (channel, handle, repeats, firstMs) =>
      mod._quoby_stream_open(channel, handle, repeats, firstMs) ? '' : mod.UTF8ToString(mod._quoby_error());
    audio.closeStream = (channel) => mod._quoby_stream_close(channel);

    resize();
    // ?doc=ClassName shows one clip class of the art instead of the game.
    const doc = new URLSearchParams(location.search).get('doc');
    const docArg = doc ? mod.allocateUTF8(doc) : 0;
    let booted;
    try {
      booted = mod._quoby_boot(docArg);
    } catch (e) {
      fail('the game did not start (' + (e && e.message ? e.message : e) + ')');
      return;
    }
    if (docArg) mod._free(docArg);
    if (booted !== BootResult.Running) {
      fail(mod.UTF8ToString(mod._quoby_error()));
      return;
    }
    resize();
    hook.bootMs = performance.now();
    hook.phase = 'running';
    running = true;
    trapBack();
    schedule();
  }

  start();
})();
