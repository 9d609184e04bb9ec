"""Signal helpers shared by the renderers: wav I/O, filters, envelopes, loudness, encoding."""
import os
import subprocess
import tempfile
import wave

import numpy as np
from scipy import signal

SR = 22050  # effects and voices are rendered and shipped at this rate


# ---------------------------------------------------------------- I/O

def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    if width == 2:
        x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    elif width == 4:
        x = np.frombuffer(raw, dtype="<i4").astype(np.float64) / 2147483648.0
    else:
        raise ValueError(f"{path}: unsupported sample width {width}")
    x = x.reshape(-1, ch)
    return (x[:, 0] if ch == 1 else x), rate


def write_wav(path, x, rate):
    x = np.asarray(x, dtype=np.float64)
    ch = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def encode_ogg(x, rate, path, quality):
    """Encodes with oggenc; the exact sample count survives (granule positions).

    The stream serial number is fixed so that a regeneration without changes gives the same bytes.
    """
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, x, rate)
        serial = sum(ord(c) for c in os.path.basename(path)) + 1
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", path, wav], check=True)


def decode_ogg(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["oggdec", "-Q", "-b", "16", "-o", wav, path], check=True)
        return read_wav(wav)


def resample(x, rate_in, rate_out):
    if rate_in == rate_out:
        return x
    g = np.gcd(rate_in, rate_out)
    return signal.resample_poly(x, rate_out // g, rate_in // g, axis=0)


# ---------------------------------------------------------------- building blocks

def t_axis(dur, sr=SR):
    return np.arange(int(round(dur * sr))) / sr


def silence(dur, sr=SR):
    return np.zeros(int(round(dur * sr)))


def noise(dur, rng, sr=SR):
    return rng.standard_normal(int(round(dur * sr)))


def adsr(n, a, d, s, r, sr=SR):
    """Envelope of n samples: attack, decay to sustain level s, release at the end (seconds)."""
    env = np.full(n, s, dtype=np.float64)
    na, nd, nr = int(a * sr), int(d * sr), int(r * sr)
    na = min(na, n)
    env[:na] = np.linspace(0, 1, na, endpoint=False) if na else env[:na]
    nd = min(nd, n - na)
    env[na:na + nd] = np.linspace(1, s, nd, endpoint=False) if nd else env[na:na + nd]
    nr = min(nr, n)
    if nr:
        env[n - nr:] *= np.linspace(1, 0, nr)
    return env


def exp_decay(n, tau, sr=SR):
    return np.exp(-np.arange(n) / (tau * sr))


def bandpass(x, lo, hi, sr=SR, order=2):
    sos = signal.butter(order, [lo, min(hi, sr * 0.45)], btype="band", fs=sr, output="sos")
    return signal.sosfilt(sos, x, axis=0)


def lowpass(x, f, sr=SR, order=2):
    sos = signal.butter(order, min(f, sr * 0.45), btype="low", fs=sr, output="sos")
    return signal.sosfilt(sos, x, axis=0)


def highpass(x, f, sr=SR, order=2):
    sos = signal.butter(order, f, btype="high", fs=sr, output="sos")
    return signal.sosfilt(sos, x, axis=0)


def resonator(x, freq, bw, sr=SR):
    """Two-pole resonance at freq (Hz) with bandwidth bw (Hz), unit gain at the peak."""
    r = np.exp(-np.pi * bw / sr)
    th = 2 * np.pi * freq / sr
    b = [(1 - r) * np.sqrt(1 - 2 * r * np.cos(2 * th) + r * r)]
    a = [1, -2 * r * np.cos(th), r * r]
    return signal.lfilter(b, a, x)


def tv_resonator(x, freqs, bws, sr=SR):
    """A resonator whose frequency and bandwidth follow per-sample arrays (formant glides)."""
    y = np.zeros_like(x)
    r = np.exp(-np.pi * np.asarray(bws) / sr)
    th = 2 * np.pi * np.asarray(freqs) / sr
    a1 = -2 * r * np.cos(th)
    a2 = r * r
    g = (1 - r) * np.sqrt(np.maximum(1 - 2 * r * np.cos(2 * th) + r * r, 1e-9))
    y1 = y2 = 0.0
    for i in range(len(x)):
        v = g[i] * x[i] - a1[i] * y1 - a2[i] * y2
        y[i] = v
        y2, y1 = y1, v
    return y


def place(buf, x, at, sr=SR, wrap=False):
    """Adds x into buf at time `at` (s); with wrap the overhang comes round to the start (loops)."""
    i = int(round(at * sr))
    n = len(buf)
    if wrap:
        idx = (i + np.arange(len(x))) % n
        np.add.at(buf, idx, x)
    else:
        j = min(n, i + len(x))
        if j > i:
            buf[i:j] += x[: j - i]
    return buf


def fade(x, fin=0.005, fout=0.02, sr=SR):
    x = np.array(x, dtype=np.float64)
    ni, no = min(len(x), int(fin * sr)), min(len(x), int(fout * sr))
    if ni:
        x[:ni] *= np.linspace(0, 1, ni)
    if no:
        x[len(x) - no:] *= np.linspace(1, 0, no)
    return x


def trim_silence(x, thresh_db=-50, pad=0.02, sr=SR):
    a = np.abs(x if x.ndim == 1 else x.max(axis=1))
    th = 10 ** (thresh_db / 20) * max(a.max(), 1e-9)
    idx = np.nonzero(a > th)[0]
    if len(idx) == 0:
        return x
    s = max(0, idx[0] - int(pad * sr))
    e = min(len(x), idx[-1] + int(pad * sr))
    return x[s:e]


# ---------------------------------------------------------------- loudness

def k_weight(x, sr):
    """BS.1770 K-weighting (pre-filter shelf and RLB high-pass), designed for any rate."""
    # High shelf +4 dB around 1.68 kHz.
    f0, g, q = 1681.97, 3.99984, 0.7071752
    k = np.tan(np.pi * f0 / sr)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    y = signal.lfilter(b, a, x, axis=0)
    f0, q = 38.13547, 0.5003270
    k = np.tan(np.pi * f0 / sr)
    a0 = 1 + k / q + k * k
    b = [1, -2, 1]
    a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return signal.lfilter(b, a, y, axis=0)


def loudness(x, sr, block=0.4):
    """Gated loudness in LUFS. Short sounds use shorter blocks so a click is measured while it sounds."""
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    y = k_weight(x, sr)
    dur = len(y) / sr
    block = min(block, max(0.05, dur / 2))
    n = int(block * sr)
    hop = max(1, n // 4)
    ms = []
    for s in range(0, max(1, len(y) - n + 1), hop):
        seg = y[s:s + n]
        ms.append(np.sum(np.mean(seg * seg, axis=0)))
    ms = np.array(ms)
    lk = -0.691 + 10 * np.log10(np.maximum(ms, 1e-12))
    gated = ms[lk > -70]
    if len(gated) == 0:
        return -70.0
    rel = -0.691 + 10 * np.log10(np.mean(gated)) - 10
    gated = ms[(lk > -70) & (lk > rel)]
    return float(-0.691 + 10 * np.log10(np.mean(gated)))


def peak_db(x):
    return float(20 * np.log10(max(np.max(np.abs(x)), 1e-9)))


def rms_db(x):
    return float(10 * np.log10(max(np.mean(np.asarray(x) ** 2), 1e-12)))


def soft_limit(x, ceiling_db=-1.0, sr=SR, circular=False):
    """Gentle peak control: a smooth gain ride below the ceiling (no hard clipping)."""
    c = 10 ** (ceiling_db / 20)
    a = np.abs(x if x.ndim == 1 else x.max(axis=1))
    over = np.maximum(a / c, 1.0)
    if over.max() <= 1.0:
        return x
    # Look-ahead gain curve: max over a short window, then smoothed.
    w = int(0.005 * sr) * 2 + 1
    from scipy.ndimage import maximum_filter1d, uniform_filter1d
    mode = "wrap" if circular else "nearest"
    g = 1.0 / maximum_filter1d(over, size=w, mode=mode)
    g = uniform_filter1d(g, size=w, mode=mode)
    g = np.minimum(g, 1.0 / over)
    return x * (g if x.ndim == 1 else g[:, None])


def wrap_click(x, span=1024, order=24):
    """Click detector for a loop wrap (the library test does the same).

    Fits a linear predictor to the 2 x span samples around the wrap and returns the largest
    prediction residual at the wrap and the 99th percentile of the residual around it. A seamless
    wrap is no outlier; a cut stands out far above its neighbourhood.
    """
    x = np.asarray(x, dtype=np.float64)
    y = x if x.ndim == 1 else x.mean(axis=1)
    ring = np.concatenate([y[-span:], y[:span]])
    w = ring * np.hanning(len(ring))
    r = np.array([np.dot(w[:len(w) - k], w[k:]) for k in range(order + 1)])
    r[0] = r[0] * 1.0001 + 1e-12
    a = np.zeros(order + 1)
    a[0] = 1.0
    err = r[0]
    for i in range(1, order + 1):
        k = -(r[i] + np.dot(a[1:i], r[i - 1:0:-1])) / err
        a[1:i + 1] = a[1:i + 1] + k * a[i - 1::-1][:i]
        err *= 1 - k * k
    res = np.abs(np.convolve(ring, a)[:len(ring)])
    at = res[span - 1:span + 3].max()
    nearby = np.concatenate([res[order:span - 1], res[span + 3:]])
    return float(at), float(np.percentile(nearby, 99))
