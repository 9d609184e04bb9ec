"""Voices: spoken lines through Festival (or espeak-ng) with tuned child and adult voices, and vocal sounds
(crying, laughing, sobbing, cooing) from a small harmonic formant synthesiser."""
import os
import subprocess
import tempfile

import numpy as np

from . import dsp

SR = dsp.SR

# Speakers. Mom is Festival's HTS voice cmu_us_slt_arctic (a natural adult woman's voice). The
# children: sox's pitch shift lifts the pitch and the formants together (a smaller vocal tract);
# Quoby and the girl start from the same woman's voice, lifted a lot and slowed for Quoby, less
# for the girl; the boy is Festival's male diphone voice kal with its own pitch raised to a
# boy's, then lifted, so that his timbre differs from both girls. A speaker may also use
# engine="espeak" (voice, pitch 0-99, speed).
SPEAKERS = {
    "quoby": dict(engine="festival", voice="cmu_us_slt_arctic_hts", shift=760, tempo=0.88),
    "girl": dict(engine="festival", voice="cmu_us_slt_arctic_hts", shift=430, tempo=1.02),
    "boy": dict(engine="festival", voice="kal_diphone", f0=(215, 38), shift=420, tempo=1.05),
    "mom": dict(engine="festival", voice="cmu_us_slt_arctic_hts", shift=0, tempo=1.0),
}


def _scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _festival(s, text, raw, tmp):
    script = [f"(voice_{s['voice']})"]
    if "f0" in s:
        mean, std = s["f0"]
        script.append(f"(set! int_lr_params '((target_f0_mean {mean}) (target_f0_std {std}) "
                      f"(model_f0_mean 170) (model_f0_std 34)))")
    script.append(f"(set! utt (utt.synth (Utterance Text {_scheme_string(text)})))")
    script.append(f"(utt.save.wave utt {_scheme_string(raw)} 'riff)")
    path = os.path.join(tmp, "say.scm")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    subprocess.run(["festival", "-b", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(raw):
        raise RuntimeError(f"festival produced nothing for {text!r}")


def _espeak(s, text, raw):
    subprocess.run(["espeak-ng", "-v", s["voice"], "-p", str(s["pitch"]), "-s", str(s["speed"]),
                    "-a", "120", "-w", raw, text], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def speak(speaker, text):
    """Renders `text` in the given speaker's voice; returns mono float samples at SR."""
    s = SPEAKERS[speaker]
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        out = os.path.join(tmp, "out.wav")
        if s["engine"] == "festival":
            _festival(s, text, raw, tmp)
        else:
            _espeak(s, text, raw)
        # -R -D: repeatable and undithered, so a regeneration without changes gives the same bytes.
        fx = ["sox", "-R", "-D", raw, "-r", str(SR), "-b", "16", "-c", "1", out, "highpass", "90"]
        if s["shift"]:
            fx += ["pitch", str(s["shift"])]
        if s["tempo"] != 1.0:
            fx += ["tempo", "-s", str(s["tempo"])]
        # A touch of warmth and room so the voice does not sound boxed in.
        fx += ["lowpass", "8000", "equalizer", "250", "1.0q", "2", "equalizer", "3000", "1.2q", "2",
               "reverb", "12", "50", "30", "100", "0", "0"]
        subprocess.run(fx, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x, rate = dsp.read_wav(out)
    if x.ndim > 1:
        x = x.mean(axis=1)
    return dsp.fade(dsp.trim_silence(x, -45, 0.03), 0.005, 0.04)


# ---------------------------------------------------------------- formant vocaliser

# Vowel formants (F1, F2, F3, F4) of a toddler; older children are scaled down by `size`.
VOWELS = {
    "a": (1150, 2050, 3700, 4800),
    "ae": (1050, 2500, 3800, 4900),
    "e": (700, 2600, 3900, 5000),
    "i": (450, 3100, 4200, 5200),
    "o": (750, 1300, 3500, 4600),
    "u": (480, 1100, 3400, 4500),
    "uh": (850, 1700, 3600, 4700),
    "m": (300, 1300, 3400, 4500),   # hummed, mouth closed
}
BANDWIDTHS = (110, 160, 260, 350)


def _interp(points, n):
    """[(t0, v0), (t1, v1), ...] with t in 0..1 -> n samples, piecewise linear."""
    ts = np.array([p[0] for p in points], dtype=float)
    vs = np.array([p[1] for p in points], dtype=float)
    return np.interp(np.linspace(0, 1, n), ts, vs)


def vocal(dur, f0, vowels, amp=None, rng=None, breath=0.08, vibrato=(5.5, 0.015), jitter=0.01,
          size=1.0, rough=0.0, tilt=-10.0):
    """One voiced gesture.

    f0: [(t, Hz)] contour over the gesture (t 0..1); vowels: [(t, vowel)] glide of the mouth;
    amp: [(t, level)] envelope; size > 1 lengthens the vocal tract (an older child);
    rough > 0 adds subharmonic crack as in a strained cry.
    """
    rng = rng or np.random.default_rng(0)
    n = int(round(dur * SR))
    t = np.arange(n) / SR
    pitch = _interp(f0, n)
    # Slow random wander plus vibrato: a held baby tone never stays put.
    wander = np.cumsum(rng.standard_normal(n)) / np.sqrt(SR) * jitter * 4
    wander = dsp.lowpass(wander, 8.0)
    pitch = pitch * (1 + vibrato[1] * np.sin(2 * np.pi * vibrato[0] * t + rng.uniform(0, 6)) + wander)
    phase = 2 * np.pi * np.cumsum(pitch) / SR
    # Formant tracks.
    formants = np.zeros((4, n))
    ts = np.array([v[0] for v in vowels], dtype=float)
    for k in range(4):
        vs = np.array([VOWELS[v[1]][k] for v in vowels], dtype=float) / size
        formants[k] = np.interp(np.linspace(0, 1, n), ts, vs)
    y = np.zeros(n)
    kmax = int(SR * 0.45 / max(pitch.min(), 60))
    for h in range(1, kmax + 1):
        fh = h * pitch
        alive = fh < SR * 0.45
        if not alive.any():
            break
        # Source: a falling spectrum; tract: sum of formant resonances.
        src = 10 ** (tilt * np.log2(h) / 20)
        resp = np.zeros(n)
        for k in range(4):
            bw = BANDWIDTHS[k] / size
            resp += 1.0 / np.sqrt(1 + ((fh - formants[k]) / (bw / 2)) ** 2) * (0.9 ** k)
        y += alive * src * resp * np.sin(h * phase)
    if rough > 0:
        sub = np.sin(0.5 * phase) * rough * (0.5 + 0.5 * np.sin(2 * np.pi * 23 * t))
        y *= 1 + sub
    # Breath through the same mouth.
    if breath > 0:
        nz = rng.standard_normal(n)
        b = np.zeros(n)
        for k in range(3):
            b += dsp.bandpass(nz, max(150, formants[k].mean() * 0.8), formants[k].mean() * 1.25)
        y += breath * b * np.abs(y).max() / max(np.abs(b).max(), 1e-9)
    env = _interp(amp or [(0, 0), (0.08, 1), (0.85, 0.9), (1, 0)], n)
    # Shimmer: the loudness of a real voice flickers a little from cycle to cycle.
    shimmer = 1 + 0.1 * dsp.lowpass(rng.standard_normal(n), 40) / 0.15
    y *= env * np.clip(shimmer, 0.6, 1.4)
    return y / max(np.abs(y).max(), 1e-9)


def breath(dur, rng, lo=500, hi=4000, amp=None, inhale=True):
    """An audible breath; an inhale rises in brightness, an exhale falls."""
    n = int(round(dur * SR))
    x = dsp.bandpass(rng.standard_normal(n), lo, hi)
    env = _interp(amp or ([(0, 0), (0.3, 1), (0.8, 0.9), (1, 0)] if inhale else [(0, 0), (0.1, 1), (1, 0)]), n)
    return x * env / max(np.abs(x).max(), 1e-9)
