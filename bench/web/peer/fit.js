// What both peer pages share with the game's page: a canvas as large as the game's (the window,
// as dense as the screen up to the art's 1600 x 960), and the stage's 800 x 480 fitted into it.
'use strict';
window.__peer = { firstFrameMs: null, error: '', frames: 0, renderMsTotal: 0 };
window.addEventListener('error', (e) => { window.__peer.error = String(e.message || e); });
window.addEventListener('unhandledrejection', (e) => { window.__peer.error = String(e.reason && e.reason.message || e.reason); });

function peerCanvas() {
  const canvas = document.getElementById('stage');
  const w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight);
  const dpr = Math.min(window.devicePixelRatio || 1, Math.max(1, Math.min(1600 / w, 960 / h)));
  canvas.style.width = w + 'px';
  canvas.style.height = h + 'px';
  canvas.width = Math.max(1, Math.round(w * dpr));
  canvas.height = Math.max(1, Math.round(h * dpr));
  const scale = Math.min(canvas.width / 800, canvas.height / 480);
  return { canvas, scale, x: (canvas.width - 800 * scale) / 2, y: (canvas.height - 480 * scale) / 2 };
}

// Renders at every animation frame, or with ?fps=N only when a 1/N s step has come due, as the
// game draws (its 25 ticks a second, at most 5 caught up at once); the frames that draw nothing
// cost only the callback. The first frame's time is taken as the game takes its own:
// performance.now() right after the frame that shows the art was drawn.
function peerLoop(app) {
  const peer = window.__peer;
  const fps = +new URLSearchParams(location.search).get('fps') || 0;
  const step = fps > 0 ? 1000 / fps : 0;
  let due = -1;
  const frame = (now) => {
    let draw = true;
    if (step) {
      if (due < 0 || peer.firstFrameMs === null) due = now;
      const steps = Math.floor((now - due) / step);
      draw = peer.firstFrameMs === null || steps > 0;
      due = steps > 5 ? now : due + steps * step;
    }
    if (draw) {
      const t0 = performance.now();
      app.render();
      const t1 = performance.now();
      if (peer.firstFrameMs === null) peer.firstFrameMs = t1;
      else peer.renderMsTotal += t1 - t0;
      peer.frames++;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
