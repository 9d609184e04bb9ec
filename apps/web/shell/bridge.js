// The page's side of the game: loads the wasm and the art (with a loading bar), starts the game,
// runs it from requestAnimationFrame and passes it the page's events. window.__quoby shows what the
// game is doing, for the browser tests.
'use strict';

(function () {
  const canvas = document.getElementById('stage');
  const loading = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const panel = document.getElementById('message');
  const panelText = document.getElementById('message-text');
  const panelButton = document.getElementById('message-button');

  let mod = null;
  let running = false;
  let audio = null;
  const atlasPictures = [];

  const hook = window.__quoby = {
    phase: 'loading',          // loading | running | exited | error
    error: '',
    // performance.now() at each step of the start-up: files fetched, wasm ready, game booted, first frame
    filesMs: null,
    moduleMs: null,
    bootMs: null,
    firstFrameMs: null,
    log: [],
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

  async function fetchBytes(url, onBytes) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
    if (!r.body || !r.body.getReader) {
      const all = new Uint8Array(await r.arrayBuffer());
      onBytes(all.length);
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
    for (const p of parts) { all.set(p, at); at += p.length; }
    return all;
  }

  // --- page events -------------------------------------------------------------------------

  function resize() {
    const w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight);
    const dpr = window.devicePixelRatio || 1;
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

  function gesture() {
    if (audio) audio.unlock();
    // Chrome ignores history entries made without a gesture when going back, so set it again here.
    if (running && !(history.state && history.state.quoby)) { trapped = false; trapBack(); }
  }

  function listen() {
    canvas.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      gesture();
      if (e.isPrimary && canvas.setPointerCapture) {
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
      }
      pointer(0, e);
    });
    canvas.addEventListener('pointermove', (e) => pointer(2, e));
    canvas.addEventListener('pointerup', (e) => pointer(1, e));
    canvas.addEventListener('pointercancel', (e) => pointer(1, e));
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
    window.addEventListener('online', () => running && guarded(() => mod._quoby_network(1)));
    window.addEventListener('offline', () => running && guarded(() => mod._quoby_network(0)));
    canvas.addEventListener('webglcontextlost', (e) => e.preventDefault());
    canvas.addEventListener('webglcontextrestored', () => mod && mod._quoby_context_restored());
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
    // An atlas the browser decoded (premultiplied, colours untouched), handed over once.
    takeAtlasPicture(index) {
      const picture = atlasPictures[index] || null;
      atlasPictures[index] = null;
      return picture;
    },
    firstFrame() {
      hook.firstFrameMs = performance.now();
      loading.hidden = true;
      canvas.classList.add('shown');
      // Now that the game shows, fetch the rest of the sounds in the background.
      setTimeout(() => audio && audio.prefetchAll(), 1000);
    },
  };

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
    try {
      rc = mod._quoby_frame(now);
    } catch (e) {
      fail('the game stopped (' + e.message + ')');
      return;
    }
    if (rc === 1) {
      hook.phase = 'exited';
      if (audio) audio.setHidden(true);
      showPanel('Thank you for playing!', 'Play again');
      return;
    }
    if (rc === 0) schedule();
  }

  // --- start-up ----------------------------------------------------------------------------

  async function start() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch((e) => note('no offline play: ' + e.message));
    }
    listen();
    resize();
    let list;
    try {
      const r = await fetch('files.json', { cache: 'no-cache' });
      if (!r.ok) throw new Error('HTTP ' + r.status);
      list = await r.json();
    } catch (e) {
      fail('the list of game files did not load (' + e.message + ')');
      return;
    }
    if (typeof createQuoby !== 'function') { fail('quoby.js did not load'); return; }
    if (!list.art || list.art.length === 0) { fail('this build has no art (assets/art is empty)'); return; }

    const sizes = new Map(list.files.map((f) => [f.path, f.size]));
    const wanted = ['quoby.wasm'].concat(list.art);
    const total = wanted.reduce((n, p) => n + (sizes.get(p) || 0), 0) || 1;
    let got = 0;
    const progress = (n) => { got += n; bar.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%'; };

    audio = new QuobyAudio('assets/sound/', list.sounds);
    audio.onError = (msg) => { note(msg); console.warn(msg); };
    bridge.audio = audio;
    hook.audio = audio;

    // The browser decodes the atlases while the wasm compiles; where it cannot, the game decodes
    // them itself.
    const decodeAtlas = async (path, bytes) => {
      const m = /\/atlas_(\d+)\.png$/.exec(path);
      if (!m || typeof createImageBitmap !== 'function') return;
      try {
        atlasPictures[+m[1]] = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                                       { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
      } catch (e) { /* left to the game's own decoder */ }
    };
    let files;
    try {
      files = await Promise.all(wanted.map(async (p) => {
        const bytes = await fetchBytes(p, progress);
        await decodeAtlas(p, bytes);
        return bytes;
      }));
    } catch (e) {
      fail('a game file did not load (' + e.message + ')');
      return;
    }

    hook.filesMs = performance.now();
    try {
      mod = await createQuoby({
        wasmBinary: files[0].buffer,
        quoby: bridge,
        print: (t) => note(t),
        printErr: (t) => { note(t); console.warn(t); },
        onAbort: (what) => fail('the game stopped (' + what + ')'),
      });
    } catch (e) {
      fail('the game code did not start (' + e.message + ')');
      return;
    }

    hook.moduleMs = performance.now();
    for (let i = 1; i < wanted.length; ++i) {
      const path = '/' + wanted[i];
      mod.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      mod.FS.writeFile(path, files[i]);
    }
    files = null;

    audio.deliver = (handle, bytes, need) => {
      const ptr = mod._malloc(bytes.length);
      if (!ptr) return 'out of memory';
      mod.HEAPU8.set(bytes, ptr);
      const ok = mod._quoby_sound_data(handle, ptr, bytes.length, need);
      mod._free(ptr);
      return ok ? '' : mod.UTF8ToString(mod._quoby_error());
    };
    audio.hurry = (handle, need) => mod._quoby_sound_hurry(handle, need);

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
    if (booted !== 0) {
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
