// Web Audio for the game, with the channel rules of every other build: a channel per start, played
// `repeats` times in a row, its own gain under one global gain; a one-shot ends by itself. Sound
// files are fetched only when wanted, the ones the game asks for first; the wasm side decodes them.
// Decoded sound is large (float samples), so little of it is kept: a long sound (music) is streamed
// while it plays, decoded a second or so at a time only a few seconds ahead of what is heard, each
// stretch scheduled on the context's clock where the one before ends; a short one (an effect)
// keeps its small file once fetched and its samples only while the screen it sounded on is up,
// decoded again from the file when it is wanted later. No sound is decoded inside the call that
// asks for it (often a tap that also changes the screen): a one-shot waiting for its samples is
// decoded first, right after the next frame, and sounds a frame or two later.
'use strict';

class QuobyAudio {
  // downloads: the page's QuobyDownloads, which fetches each file until it arrives whole and
  // checked against the build's list (and takes its SHA-256, for the game's check).
  constructor(baseUrl, soundNames, fileSizes, downloads) {
    this.baseUrl = baseUrl;
    this.downloads = downloads;
    this.available = new Set(soundNames || []);
    this.fileSizes = fileSizes || new Map();   // name -> bytes of its file
    // by handle: {name, state: idle|queued|fetching|decoding|ready|fetched|failed, or for a long
    // sound idle|queued|fetching|open (its file held by the decoder)|failed, buffer, waiting}
    this.sounds = [];
    // id -> {handle, repeats, volume, state: pending|playing, requested, source, gain, stream}
    this.channels = new Map();
    this.nextChannel = 1;
    this.queue = [];
    this.fetching = 0;
    // Set by the bridge: deliver(handle, Uint8Array, need, sha256) -> '' when taken, else the
    // reason; hurry(handle, need). need: 0 nothing waits, 1 a loop waits, 2 a one-shot waits.
    // sha256: the file's, as the page took it (see QuobyDownloads.digest), for the game's check of the file.
    this.deliver = null;
    this.hurry = null;
    // Set by the bridge too, for long sounds: holdFile(handle, Uint8Array, sha256) -> '' or the reason;
    // forgetFile(handle); openStream(channel, handle, repeats, firstMs) -> '' or the reason (the
    // first stretch arrives, through streamed(), after the next frame); closeStream(channel).
    this.holdFile = null;
    this.forgetFile = null;
    this.openStream = null;
    this.closeStream = null;
    this.tap = false;             // the tests' own: streamed stretches keep a copy of their samples
    this.underruns = 0;
    this.onError = (msg) => console.warn(msg);
    // Nothing is fetched, and there is no audio context, until go(): the first frame comes first.
    this.held = true;
    this.ctx = null;
    this.master = null;
    this.silent = false;          // this browser has no Web Audio
    this.volume = 1;
    this.hiddenSuspend = false;
    this.away = false;            // the page was left: no context until it comes back (letGo)
    this.screens = 0;             // changes of screen so far
    this.decodeMsTotal = 0;
    this.decodeMsMax = 0;
    this.slowest = '';
  }

  static get MAX_CHANNELS() { return 32; }
  // A one-shot whose sound arrives later than this is not worth playing any more.
  static get LATE_MS() { return 300; }
  static get PARALLEL_FETCHES() { return 2; }
  // Files larger than this are long sounds: streamed while they play.
  static get LONG_BYTES() { return 64 * 1024; }
  // The context runs at the rate of the game's music, so that its stretches, played back to back
  // without each being resampled, meet sample for sample; the browser resamples the whole mix once.
  static get RATE() { return 32000; }
  // A stream decodes at most this far ahead of what is heard, a stretch of STRETCH_S at a time
  // (its first, decoded after the next frame, FIRST_MS), and starts START_S after that stretch came.
  static get AHEAD_S() { return 3; }
  static get STRETCH_S() { return 1; }
  static get FIRST_MS() { return 500; }
  static get START_S() { return 0.1; }
  // The stretches a stream remembers for the test hook.
  static get STREAM_LOG() { return 64; }

  has(name) { return this.available.has(name); }

  // Sound may begin: the context is made, and what is wanted is fetched.
  go() {
    this.held = false;
    this.open();
    if (this.silent) {
      this.channels.clear();
      this.queue = [];
    }
    this.pump();
  }

  open() {
    if (this.ctx || this.silent) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
      try {
        this.ctx = Context ? new Context({ sampleRate: QuobyAudio.RATE }) : null;
      } catch (e) {
        this.ctx = new Context();   // a browser that cannot run at that rate plays at its own
      }
    } catch (e) {
      this.onError('no Web Audio here: the game plays silently (' + e.message + ')');
    }
    if (!this.ctx) {
      this.silent = true;
      return;
    }
    this.master = this.ctx.createGain();
    this.master.gain.value = this.volume;
    this.master.connect(this.ctx.destination);
    if (this.hiddenSuspend && this.ctx.suspend) Promise.resolve(this.ctx.suspend()).catch(() => {});
  }

  register(handle, name) {
    this.sounds[handle] = { name, state: 'idle', buffer: null, waiting: [], bytes: null, fetchOnly: false,
                            long: (this.fileSizes.get(name) || 0) > QuobyAudio.LONG_BYTES };
  }

  inUse(handle) {
    for (const ch of this.channels.values()) if (ch.handle === handle) return true;
    return false;
  }

  // Its samples go; its file stays where it is kept (short sounds), or is fetched again (from the
  // cache) when it is wanted (long ones, whose file the decoder lets go).
  release(handle) {
    const sound = this.sounds[handle];
    if (sound && sound.long && sound.state === 'open') {
      if (this.forgetFile) this.forgetFile(handle);
      sound.state = 'idle';
    }
    if (!sound || sound.state !== 'ready') return;
    sound.buffer = null;
    sound.state = sound.bytes ? 'fetched' : 'idle';
  }

  // A new screen: the effects of the one before that are not sounding now are let go.
  screenChanged() {
    this.screens++;
    this.sounds.forEach((s, h) => { if (s && !s.long && s.state === 'ready' && !this.inUse(h)) this.release(h); });
  }

  // Inside a user gesture: iOS lets a context sound only after it resumed and played something there.
  unlock() {
    this.open();
    const ctx = this.ctx;
    if (!ctx || ctx.state === 'running' || this.hiddenSuspend) return;
    if (ctx.resume) Promise.resolve(ctx.resume()).catch(() => {});
    try {
      const silent = ctx.createBuffer(1, 1, 22050);
      const src = ctx.createBufferSource();
      src.buffer = silent;
      src.connect(ctx.destination);
      src.start(0);
    } catch (e) { /* the next gesture tries again */ }
  }

  unlocked() { return !!this.ctx && this.ctx.state === 'running'; }

  // The page is left (it may come back from the browser's back-forward cache): the sound context
  // goes, with all it holds. What loops or streams keeps its channel and begins again, from where
  // its stream is, when the page comes back (takeBack); what else sounded is over.
  letGo() {
    if (!this.ctx) return;
    for (const [id, ch] of [...this.channels]) {
      if (ch.state !== 'playing') continue;
      if (ch.stream) {
        for (const src of ch.stream.sources) { src.onended = null; try { src.stop(); } catch (e) { /* never started */ } }
        ch.stream.sources.clear();
        ch.stream.bytes = 0;
      } else if (ch.repeats > 1 && ch.source) {
        ch.source.onended = null;
        try { ch.source.stop(); } catch (e) { /* never started */ }
        ch.source = null;
        ch.state = 'pending';
      } else {
        this.stop(id);
        continue;
      }
      ch.gain = null;
    }
    const ctx = this.ctx;
    this.ctx = null;
    this.master = null;
    this.away = true;
    if (ctx.close) Promise.resolve(ctx.close()).catch(() => {});
  }

  takeBack() {
    if (!this.away) return;
    this.away = false;
    this.open();
    if (!this.ctx) return;
    for (const [id, ch] of [...this.channels]) {
      const sound = this.sounds[ch.handle];
      if (ch.stream) {
        ch.gain = this.ctx.createGain();
        ch.gain.gain.value = ch.volume;
        ch.gain.connect(this.master);
        // Its next stretch plays a moment from now (the clock is the new context's).
        const st = ch.stream;
        if (st.rate) st.start = this.ctx.currentTime + QuobyAudio.START_S - (st.frames + st.skipped) / st.rate;
      } else if (ch.state === 'pending' && sound && sound.long && sound.state === 'open') this.stream(id, ch);
      else if (ch.state === 'pending' && sound && sound.buffer) this.play(id, ch, sound.buffer);
    }
  }

  // The page went out of sight or came back.
  setHidden(hidden) {
    this.hiddenSuspend = hidden;
    if (!this.ctx) return;
    const change = hidden ? this.ctx.suspend : this.ctx.resume;   // older Safari has neither
    if (change) Promise.resolve(change.call(this.ctx)).catch(() => {});
  }

  start(handle, repeats, volume) {
    const sound = this.sounds[handle];
    if (!sound || this.silent || this.away || sound.state === 'failed') return 0;
    if (this.channels.size >= QuobyAudio.MAX_CHANNELS) return 0;
    const id = this.nextChannel++;
    const ch = { handle, repeats: Math.max(1, repeats | 0), volume, state: 'pending',
                 requested: performance.now(), source: null, gain: null };
    this.channels.set(id, ch);
    sound.startedOn = this.screens;
    if (sound.long) {
      if (sound.state === 'open') this.stream(id, ch);
      else {
        sound.waiting.push(id);
        this.need(handle, true);
      }
    } else if (sound.buffer) this.play(id, ch, sound.buffer);
    else {
      sound.waiting.push(id);
      if (sound.state === 'decoding') {
        if (this.hurry) this.hurry(handle, ch.repeats === 1 ? 2 : 1);
      } else this.need(handle, true);
    }
    return id;
  }

  play(id, ch, buffer) {
    const ctx = this.ctx;
    // (the page was left: a loop waits for it to come back)
    if (!ctx) {
      if (ch.repeats === 1) this.channels.delete(id);
      return;
    }
    // A one-shot started while the context cannot sound would burst out at the first touch, late.
    if (ch.repeats === 1 && ctx.state !== 'running') {
      this.channels.delete(id);
      return;
    }
    const gain = ctx.createGain();
    gain.gain.value = ch.volume;
    gain.connect(this.master);
    const src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(gain);
    if (ch.repeats > 1) src.loop = true;
    src.onended = () => { if (ch.source === src) this.finish(id, ch); };
    src.start(0);
    if (ch.repeats > 1) src.stop(ctx.currentTime + ch.repeats * buffer.duration);
    ch.source = src;
    ch.gain = gain;
    ch.state = 'playing';
  }

  // A long sound's channel: its stretches come from the decoder from now on, the first after the
  // next frame.
  stream(id, ch) {
    const ctx = this.ctx, sound = this.sounds[ch.handle];
    if (!ctx) return;   // (the page was left: it begins when the page comes back)
    if (ch.repeats === 1 && ctx.state !== 'running') {
      this.finish(id, ch);
      return;
    }
    ch.gain = ctx.createGain();
    ch.gain.gain.value = ch.volume;
    ch.gain.connect(this.master);
    // start: the context's time of the stream's frame 0; frames: handed over so far; skipped:
    // frames of silence put in where the stretches came too late.
    ch.stream = { rate: 0, start: 0, frames: 0, skipped: 0, late: 0, sources: new Set(), bytes: 0, ended: false, log: [] };
    ch.state = 'playing';
    const began = performance.now();
    const error = this.openStream ? this.openStream(id, ch.handle, ch.repeats, QuobyAudio.FIRST_MS) : 'no decoder';
    this.spent(began, sound);
    if (error) {
      this.fail(ch.handle, error);
      this.stop(id);
    }
  }

  // How many frames a channel's stream wants decoded now: a stretch once what is ahead of the
  // context's clock falls a stretch short of AHEAD_S.
  wanted(id) {
    const ch = this.channels.get(id), st = ch && ch.stream;
    if (!st || !st.rate || st.ended || !this.ctx) return 0;
    const ahead = st.start + (st.frames + st.skipped) / st.rate - this.ctx.currentTime;
    return ahead < QuobyAudio.AHEAD_S - QuobyAudio.STRETCH_S ? Math.round(QuobyAudio.STRETCH_S * st.rate) : 0;
  }

  // A stretch of a channel's stream (float planes, one per channel of the sound), `offset` frames
  // into pass `pass` of its file: it plays from where the one before ends.
  streamed(id, planes, rate, pass, offset) {
    const ch = this.channels.get(id), st = ch && ch.stream;
    if (!st || !this.ctx) return;
    const ctx = this.ctx, count = planes[0].length;
    if (!st.rate) {
      st.rate = rate;
      st.start = Math.ceil((ctx.currentTime + QuobyAudio.START_S) * rate) / rate;
    }
    let at = st.frames + st.skipped;
    // Too late (the page stalled longer than what was ahead): it follows a short silence rather
    // than pile onto what plays now.
    const late = ctx.state === 'running' ? ctx.currentTime + QuobyAudio.START_S / 2 - (st.start + at / rate) : 0;
    if (late > 0) {
      const skip = Math.ceil((late + QuobyAudio.START_S / 2) * rate);
      st.skipped += skip;
      at += skip;
      st.late++;
      this.underruns++;
    }
    let buffer;
    try {
      buffer = ctx.createBuffer(planes.length, count, rate);
    } catch (e) {
      this.streamFailed(id, 'cannot hold it (' + planes.length + ' channels, ' + rate + ' Hz): ' + e.message);
      return;
    }
    planes.forEach((p, c) => buffer.getChannelData(c).set(p));
    const src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(ch.gain);
    const bytes = count * planes.length * 4;
    src.onended = () => {
      if (!st.sources.delete(src)) return;
      st.bytes -= bytes;
      src.disconnect();
      if (st.ended && st.sources.size === 0 && ch.stream === st) this.finish(id, ch);
    };
    const when = st.start + at / rate;
    src.start(when);
    st.sources.add(src);
    st.bytes += bytes;
    st.frames += count;
    // lead: how far ahead of the clock it was scheduled
    const entry = { at, frames: count, pass, offset, lead: when - ctx.currentTime };
    if (this.tap) entry.planes = planes.map((p) => p.slice());
    st.log.push(entry);
    if (st.log.length > QuobyAudio.STREAM_LOG) st.log.shift();
  }

  // The last pass of the file is handed over: the channel ends when it has sounded.
  streamEnded(id) {
    const ch = this.channels.get(id), st = ch && ch.stream;
    if (!st) return;
    st.ended = true;
    if (st.sources.size === 0) this.finish(id, ch);
  }

  // A fault further into the file: what was handed over still sounds.
  streamFailed(id, message) {
    const ch = this.channels.get(id);
    if (!ch || !ch.stream) return;
    this.fail(ch.handle, message);
    this.streamEnded(id);
  }

  finish(id, ch) {
    const st = ch.stream;
    if (st) {
      ch.stream = null;
      for (const src of st.sources) {
        src.onended = null;
        try { src.stop(); } catch (e) { /* never started */ }
        src.disconnect();
      }
      st.sources.clear();
      st.bytes = 0;
      if (this.closeStream) this.closeStream(id);
    }
    if (ch.gain) ch.gain.disconnect();
    ch.source = null;
    this.channels.delete(id);
    const sound = this.sounds[ch.handle];
    if (sound && sound.long && !this.inUse(ch.handle)) this.release(ch.handle);
  }

  stop(id) {
    const ch = this.channels.get(id);
    if (!ch) return;
    if (ch.source) {
      const src = ch.source;
      ch.source = null;
      src.onended = null;
      try { src.stop(); } catch (e) { /* never started */ }
    }
    this.finish(id, ch);
  }

  setVolume(id, volume) {
    const ch = this.channels.get(id);
    if (!ch) return;
    ch.volume = volume;
    if (ch.gain) ch.gain.gain.value = volume;
  }

  isPlaying(id) { return this.channels.has(id); }

  setGlobalVolume(volume) {
    this.volume = volume;
    if (this.master) this.master.gain.value = volume;
  }

  makeBuffer(handle, channels, frames, rate) {
    this.open();
    if (!this.ctx) return null;
    try {
      return this.ctx.createBuffer(channels, Math.max(1, frames), rate);
    } catch (e) {
      this.fail(handle, 'cannot hold it (' + channels + ' channels, ' + rate + ' Hz): ' + e.message);
      return null;
    }
  }

  // A short sound is decoded in slices after the frames and arrives a stretch at a time (float
  // planes, one per channel) into a buffer made at the start.
  begin(handle, channels, frames, rate) {
    const sound = this.sounds[handle];
    if (!sound) return;
    sound.filling = this.makeBuffer(handle, channels, frames, rate);
  }

  stretch(handle, planes, offset) {
    const sound = this.sounds[handle];
    if (!sound || !sound.filling) return;
    planes.forEach((p, c) => sound.filling.getChannelData(c).set(p, offset));
  }

  end(handle, frames) {
    const sound = this.sounds[handle];
    if (!sound || !sound.filling) return;
    let buffer = sound.filling;
    sound.filling = null;
    if (frames < buffer.length) {
      // Shorter than the file said: trim it, or a loop would have a gap of silence.
      const trimmed = this.makeBuffer(handle, buffer.numberOfChannels, frames, buffer.sampleRate);
      if (!trimmed) return;
      for (let c = 0; c < buffer.numberOfChannels; ++c) trimmed.getChannelData(c).set(buffer.getChannelData(c).subarray(0, frames));
      buffer = trimmed;
    }
    this.ready(handle, buffer);
  }

  ready(handle, buffer) {
    const sound = this.sounds[handle];
    sound.buffer = buffer;
    sound.state = 'ready';
    const now = performance.now();
    for (const id of sound.waiting) {
      const ch = this.channels.get(id);
      if (!ch || ch.state !== 'pending') continue;
      if (ch.repeats === 1 && now - ch.requested > QuobyAudio.LATE_MS) this.channels.delete(id);
      else this.play(id, ch, buffer);
    }
    sound.waiting = [];
    // An effect whose screen went while it was on its way: not kept.
    if (sound.startedOn !== this.screens && !this.inUse(handle)) this.release(handle);
  }

  // A long sound's file arrived: the decoder keeps it while channels stream it.
  arrived(handle, sound, bytes) {
    const began = performance.now();
    const error = this.holdFile ? this.holdFile(handle, bytes, sound.sha256 || '') : 'no decoder';
    this.spent(began, sound);
    if (error) {
      this.fail(handle, error);
      return;
    }
    sound.state = 'open';
    const now = performance.now(), waiting = sound.waiting;
    sound.waiting = [];
    for (const id of waiting) {
      const ch = this.channels.get(id);
      if (!ch || ch.state !== 'pending') continue;
      if (ch.repeats === 1 && now - ch.requested > QuobyAudio.LATE_MS) this.channels.delete(id);
      else this.stream(id, ch);
    }
    // Music stopped before its file came: not kept.
    if (!this.inUse(handle)) this.release(handle);
  }

  fail(handle, message) {
    const sound = this.sounds[handle];
    if (!sound) return;
    if (sound.long && sound.state === 'open' && this.forgetFile) this.forgetFile(handle);
    sound.state = 'failed';
    sound.filling = null;
    for (const id of sound.waiting) this.channels.delete(id);
    sound.waiting = [];
    this.onError('sound ' + sound.name + ': ' + message);
  }

  // Wanted now (a start waits for it) goes to the front; wanted some time goes to the back.
  need(handle, urgent) {
    const sound = this.sounds[handle];
    if (!sound) return;
    if (urgent) sound.fetchOnly = false;
    if (sound.state === 'fetched') {
      if (urgent) this.decode(handle, sound, sound.bytes);
      return;
    }
    if (sound.state === 'queued' && urgent) {
      this.queue.splice(this.queue.indexOf(handle), 1);
      this.queue.unshift(handle);
    } else if (sound.state === 'idle') {
      sound.state = 'queued';
      if (urgent) this.queue.unshift(handle);
      else this.queue.push(handle);
    }
    this.pump();
  }

  needOf(sound) {
    let need = 0;
    for (const id of sound.waiting) {
      const ch = this.channels.get(id);
      if (ch) need = Math.max(need, ch.repeats === 1 ? 2 : 1);
    }
    return need;
  }

  // Fetches the files of the short sounds, one after another, behind whatever is wanted now, and
  // keeps them undecoded; the long ones come when they start.
  prefetchShort() {
    this.sounds.forEach((s, h) => {
      if (!s || s.long || s.state !== 'idle') return;
      s.fetchOnly = true;
      this.need(h, false);
    });
  }

  decode(handle, sound, bytes) {
    const began = performance.now();
    const error = this.deliver ? this.deliver(handle, bytes, this.needOf(sound), sound.sha256 || '') : 'no decoder';
    if (!error && (sound.state === 'fetching' || sound.state === 'fetched')) sound.state = 'decoding';
    this.spent(began, sound);
    if (error) this.fail(handle, error);
  }

  // Decoding done on the page's time (not in the slices after the frames).
  spent(began, sound) {
    const spent = performance.now() - began;
    this.decodeMsTotal += spent;
    if (spent > this.decodeMsMax) { this.decodeMsMax = spent; this.slowest = sound.name; }
  }

  pump() {
    while (!this.held && this.fetching < QuobyAudio.PARALLEL_FETCHES && this.queue.length) {
      const handle = this.queue.shift();
      const sound = this.sounds[handle];
      sound.state = 'fetching';
      this.fetching++;
      // Tried again until it comes (a file damaged the same way twice goes to the game, whose own
      // check refuses it by name).
      // A file that came damaged leaves its place to the next one while it waits to be fetched
      // again (the network works); one that failed to come keeps it (the next would fail too).
      const onPause = (waits) => {
        this.fetching += waits ? -1 : 1;
        if (waits) this.pump();
      };
      this.downloads.get(this.baseUrl + encodeURIComponent(sound.name) + '.ogg', { handOver: true, onPause })
        .then(({ bytes, sha256 }) => {
          sound.sha256 = sha256;
          if (sound.long) {
            this.arrived(handle, sound, bytes);
            return;
          }
          sound.bytes = bytes;
          if (sound.fetchOnly && sound.waiting.length === 0) {
            sound.state = 'fetched';
            return;
          }
          this.decode(handle, sound, bytes);
        })
        .catch((e) => this.fail(handle, e.message))
        .finally(() => { this.fetching--; this.pump(); });
    }
  }

  // What the test hook shows.
  describe() {
    const count = (st) => this.sounds.filter((s) => s && s.state === st).length;
    let decodedBytes = 0, keptFileBytes = 0, streams = 0;
    const decoded = new Set();
    for (const s of this.sounds) {
      if (s && s.buffer) {
        decodedBytes += s.buffer.length * s.buffer.numberOfChannels * 4;
        decoded.add(s.name);
      }
      if (s && s.bytes) keptFileBytes += s.bytes.length;
    }
    // A stream holds the stretches scheduled and not yet heard.
    for (const ch of this.channels.values()) {
      if (!ch.stream) continue;
      ++streams;
      decodedBytes += ch.stream.bytes;
      if (ch.stream.bytes) decoded.add(this.sounds[ch.handle].name);
    }
    return { context: this.ctx ? this.ctx.state : 'none', rate: this.ctx ? this.ctx.sampleRate : 0, channels: this.channels.size,
             ready: count('ready'), failed: count('failed'), registered: this.sounds.filter(Boolean).length,
             fetched: count('fetched'), open: count('open'), decodedBytes, keptFileBytes, streams, underruns: this.underruns,
             decoded: [...decoded],
             decodeMsTotal: Math.round(this.decodeMsTotal), decodeMsMax: Math.round(this.decodeMsMax), slowest: this.slowest };
  }
}
