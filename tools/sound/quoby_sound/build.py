"""Renders the whole sound library into assets/sound/rendered and writes the level figures.

The catalogue (library names, gains, loop flags) is read from the game's own sound table in
game/sound/SoundController.cpp, so there is one list only.
"""
import argparse
import math
import os
import re
import sys
import time

import numpy as np

from . import dsp, music

# Perceived loudness that every sound should have in the game once its gain is applied (LUFS of
# the file + 20 log10(gain)). Music sits under the voices and effects.
TARGET = {"voice": -16.0, "effect": -17.0, "tap": -20.0, "music": -25.0}
MUSIC_RATE = 32000
MUSIC_QUALITY = 1
EFFECT_QUALITY = 3
CEILING_DB = -1.5  # leaves room for the encoder's overshoot


def read_catalogue(root):
    src = open(os.path.join(root, "game/sound/SoundController.cpp")).read()
    rows = re.findall(r'\{"(music|effect)",\s*(\w+),\s*"(\w+)",\s*"(\w+)",\s*([\d.]+),\s*(true|false)\}', src)
    if len(rows) != 57:
        raise SystemExit(f"expected 57 catalogue rows in SoundController.cpp, found {len(rows)}")
    return [dict(kind=k, identifier=i, name=n, gain=float(g), loop=(l == "true")) for k, _, i, n, g, l in rows]


def quiet_wrap(x, rate, prefer_start=0.5):
    """Turns a loop so that its wrap falls in its quietest stretch, just before a sound begins.

    The loop is a circle, so this changes nothing of what repeats; the wrap (and the very first
    start) just fall between events instead of on an onset.
    """
    from scipy.ndimage import maximum_filter1d
    mono = x if x.ndim == 1 else x.mean(axis=1)
    win, hop = int(0.02 * rate), int(0.005 * rate)
    ring = np.concatenate([mono, mono[:win]])
    starts = np.arange(0, len(mono), hop)
    levels = np.array([10 * np.log10(np.mean(ring[s:s + win] ** 2) + 1e-12) for s in starts])
    # Quiet over a whole 100 ms neighbourhood, so the wrap sits inside a gap, well away from
    # the sounds on either side (the encoder smears a sharp ending over a few milliseconds).
    around = maximum_filter1d(levels, size=21, mode="wrap")
    best = int(starts[np.argmin(around + prefer_start * starts / rate)])
    centre = (best + win // 2) % len(mono)
    # Then late in that quiet stretch, 40 ms before the next sound, so that a start is heard
    # at once; the margin keeps the encoder's pre-echo of that sound off the wrap.
    after = np.roll(np.abs(mono), -centre)
    onset = int(np.argmax(after > 0.01 * after.max()))
    centre = (centre + max(0, onset - int(0.04 * rate))) % len(mono)
    return np.roll(x, -centre, axis=0)


def music_wrap_shift(x, rate, bpm):
    """Samples to turn a music loop by so that it wraps at the quietest moment of its last beat.

    The encoder is least exact at the very start and end of a stream; a wrap where little sounds
    keeps that from becoming a click. At least 10 ms before the downbeat, clear of its attack.
    """
    mono = x.mean(axis=1)
    beat, win, hop = int(60.0 / bpm * rate), int(0.01 * rate), int(0.0025 * rate)
    best, best_level = len(mono) - beat, None
    for s in range(len(mono) - beat, len(mono) - int(0.01 * rate) - win, hop):
        level_now = np.mean(mono[s:s + win] ** 2)
        if best_level is None or level_now < best_level:
            best, best_level = s, level_now
    return len(mono) - (best + win // 2)


def level(x, rate, kind, gain, loop):
    """Scales a sound to its loudness target and keeps its peaks under the ceiling."""
    want = TARGET[kind] - 20 * math.log10(gain)
    for _ in range(3):
        now = dsp.loudness(x, rate)
        x = x * 10 ** ((want - now) / 20)
        # Noisy transients overshoot more in the encoder: give them more room.
        ceiling = CEILING_DB - (1.0 if kind in ("effect", "tap") else 0.0)
        x = dsp.soft_limit(x, ceiling, rate, circular=loop)
    return x, want


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", required=True, help="the source tree")
    ap.add_argument("--only", nargs="*", help="library names to render (default: all)")
    ap.add_argument("--figures", help="write the level table (markdown) here")
    args = ap.parse_args()

    sys.path.insert(0, os.path.join(args.root, "assets/sound/src"))
    import library  # noqa: E402  (the recipes live with the sound sources)
    import scores   # noqa: E402

    out_dir = os.path.join(args.root, "assets/sound/rendered")
    os.makedirs(out_dir, exist_ok=True)
    pieces = {p.name: p for p in scores.PIECES}
    rows = []
    for entry in read_catalogue(args.root):
        name = entry["name"]
        if args.only and name not in args.only:
            continue
        t0 = time.time()
        seed = sum(ord(c) for c in name)
        if entry["kind"] == "music":
            piece = pieces[name]
            x = music.render(piece, MUSIC_RATE, seed=seed)
            x = np.roll(x, music_wrap_shift(x, MUSIC_RATE, piece.bpm), axis=0)
            rate, kind, quality, what = MUSIC_RATE, "music", MUSIC_QUALITY, piece.description
        else:
            if name not in library.RECIPES:
                raise SystemExit(f"no recipe for {name}")
            x = library.RECIPES[name](np.random.default_rng(seed))
            rate, kind, quality, what = dsp.SR, library.KIND[name], EFFECT_QUALITY, library.WHAT[name]
            if entry["loop"]:
                x = quiet_wrap(x, rate)
            else:
                x = dsp.fade(x, 0.002, 0.03)
        x, want = level(x, rate, kind, entry["gain"], entry["loop"])
        path = os.path.join(out_dir, name + ".ogg")
        dsp.encode_ogg(x, rate, path, quality)
        # Measure what ships: the decoded file.
        y, yr = dsp.decode_ogg(path)
        at, near = dsp.wrap_click(y) if entry["loop"] else (float("nan"), float("nan"))
        row = dict(name=name, kind=kind, gain=entry["gain"], loop=entry["loop"], seconds=len(y) / yr,
                   lufs=dsp.loudness(y, yr), target=want, peak=dsp.peak_db(y), rms=dsp.rms_db(y),
                   bytes=os.path.getsize(path), wrap=at, near=near, what=what,
                   channels=1 if y.ndim == 1 else y.shape[1], rate=yr)
        row["ingame"] = row["lufs"] + 20 * math.log10(entry["gain"])
        rows.append(row)
        print(f"{name:18s} {kind:6s} {row['seconds']:6.2f}s  file {row['lufs']:6.1f} LUFS (target {want:6.1f})"
              f"  in game {row['ingame']:6.1f}  peak {row['peak']:5.1f} dBFS  {row['bytes'] / 1024:6.1f} KB"
              + (f"  wrap {at:.4f}/{near:.4f}" if entry["loop"] else "") + f"  ({time.time() - t0:.1f}s)",
              flush=True)
    if args.figures and rows:
        write_figures(args.figures, rows)


def write_figures(path, rows):
    total = sum(r["bytes"] for r in rows)
    lines = ["| Sound | Kind | Loop | Gain | Length s | File LUFS | In game LUFS | Peak dBFS | RMS dBFS | Wrap residual / p99 nearby | KB | Format | What it is |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        wrap = f"{r['wrap']:.4f} / {r['near']:.4f}" if r["loop"] else ""
        fmt = f"{'mono' if r['channels'] == 1 else 'stereo'} {r['rate'] / 1000:g} kHz"
        lines.append(f"| {r['name']} | {r['kind']} | {'loop' if r['loop'] else ''} | {r['gain']:g} | {r['seconds']:.2f} | "
                     f"{r['lufs']:.1f} | {r['ingame']:.1f} | {r['peak']:.1f} | {r['rms']:.1f} | {wrap} | "
                     f"{r['bytes'] / 1024:.0f} | {fmt} | {r['what']} |")
    lines.append("")
    by_kind = {}
    for r in rows:
        by_kind.setdefault(r["kind"], []).append(r)
    lines.append("| Kind | Count | Total KB | In-game LUFS (min / median / max) | Peak max dBFS |")
    lines.append("|---|---|---|---|---|")
    for k, rs in sorted(by_kind.items()):
        ig = sorted(r["ingame"] for r in rs)
        lines.append(f"| {k} | {len(rs)} | {sum(r['bytes'] for r in rs) / 1024:.0f} | "
                     f"{ig[0]:.1f} / {ig[len(ig) // 2]:.1f} / {ig[-1]:.1f} | {max(r['peak'] for r in rs):.1f} |")
    lines.append(f"| all | {len(rows)} | {total / 1024:.0f} | | |")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
