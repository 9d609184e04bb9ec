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

// Renders at every animation frame; the first frame's time is taken as the game takes its own:
// performance.now() right after the frame that shows the art was drawn.
function peerLoop(app) {
  const peer = window.__peer;
  const frame = () => {
    const t0 = performance.now();
    app.render();
    const t1 = performance.now();
    if (peer.firstFrameMs === null) peer.firstFrameMs = t1;
    else peer.renderMsTotal += t1 - t0;
    peer.frames++;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
