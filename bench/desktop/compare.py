#!/usr/bin/env python3
# The desktop game beside plain SDL2 programs, in one run (see compare.sh): draw+present per frame
# on level 1 against a raw SDL2 loop drawing the same quads from the same atlases; first present
# from the process's start against a program showing one atlas; the longest frame around each
# change of screen; peak resident memory through a play of the title, a page, the tutorial and
# level 1. Frames are timed without vsync, back to back; the raw loop's figures are the median of
# three runs.
import os, re, statistics, struct, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else 'build/release'
game = os.path.join(build, 'apps/desktop/quoby')
raw_loop = os.path.join(build, 'bench/desktop/quoby_bench_raw_loop')
one_atlas = os.path.join(build, 'bench/desktop/quoby_bench_one_atlas')
frames = int(os.environ.get('BENCH_FRAMES', '300'))
starts = int(os.environ.get('BENCH_STARTS', '7'))
size = os.environ.get('BENCH_WINDOW', '1620x972')   # the game's own first size on a 1920 x 1080 screen
tmp = tempfile.mkdtemp(prefix='quoby-compare-')
scene = os.path.join(tmp, 'scene.txt')
# Without vsync in both, so a frame's time is its work, not the wait for the screen's refresh.
env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get('SDL_AUDIODRIVER', 'dummy'), SDL_RENDER_VSYNC='0')

# Title -> instructions -> back -> title -> tutorial -> level 1, then the timed frames.
play = ['--test-click', '110,402@1500', '--test-click', '46,48@4000', '--test-click', '400,394@6500',
        '--test-click', '690,402@11000']


def run(args):
    """Runs a program; returns (spawn time on the monotonic clock in ms, stdout, stderr, peak RSS MB)."""
    t0 = time.monotonic() * 1000
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    out, err = p.communicate()
    return t0, out, err, p.returncode


def run_rss(args):
    t0 = time.monotonic() * 1000
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    out = p.stdout.read()
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    return t0, out, err, usage.ru_maxrss / 1024


def need(pattern, text, what):
    m = re.search(pattern, text)
    if not m:
        sys.exit(f'compare: no {what} in the output:\n{text}')
    return m


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    return struct.unpack('>II', head[16:24])


# The play, with the timed frames on level 1 and its scene written for the raw loop; the raw loop
# before and after it (the machine may be busy with other things: the median of its runs).
raw_runs = []
def raw_loop_run():
    _, raw_out, raw_err, _ = run([raw_loop, scene, str(frames)])
    m = need(r'quads on (\S+): draw\+present median ([\d.]+) ms, p95 ([\d.]+) ms', raw_out + raw_err,
             'raw loop figures')
    raw_runs.append((float(m.group(2)), float(m.group(3)), m.group(1)))

_, out, err, rss = run_rss([game, '--window-size', size, *play, '--bench-frames', f'{frames}@15000',
                            '--bench-scene', scene])
timed = need(r"bench: (\d+) frames of (\d+) quads on '(\w*)': draw\+present median ([\d.]+) ms, p95 ([\d.]+) ms",
             out, 'timed frames')
changes = re.findall(r'bench: screen (\S+) -> (\S+) at (\d+) ms: longest frame ([\d.]+) ms, longest gap ([\d.]+) ms',
                     out)
first_atlases = [int(i) for i in need(r'atlases([\d ]*)', out, 'first atlases').group(1).split()]
raw_loop_run()
raw_loop_run()
raw_loop_run()
driver = raw_runs[0][2]
# The same play without sound in a 1000 x 600 window, as memory has been measured before.
_, _, _, rss_muted = run_rss([game, '--mute', '--window-size', '1000x600', *play, '--bench-frames', '25@15000'])

# First present, alternating the two programs; the one atlas is the largest the title draws from.
art = os.path.join(os.path.dirname(game), 'assets', 'art')
if not os.path.isdir(art):
    art = os.path.join(build, 'assets', 'art')
biggest = max(first_atlases, key=lambda i: (lambda w, h: w * h)(*png_size(os.path.join(art, f'atlas_{i}.png'))))
atlas_png = os.path.join(art, f'atlas_{biggest}.png')
game_starts, sdl_starts = [], []
for _ in range(starts):
    t0, out, err, _ = run([game, '--window-size', size, '--bench-frames', '1@0'])
    game_starts.append(float(need(r'first present at ([\d.]+) ms', out, 'first present').group(1)) - t0)
    t0, out, err, _ = run([one_atlas, atlas_png, size, driver])
    sdl_starts.append(float(need(r'first present at ([\d.]+) ms', out + err, 'first present').group(1)) - t0)

g_med, g_p95 = float(timed.group(4)), float(timed.group(5))
r_med, r_p95 = statistics.median(r[0] for r in raw_runs), statistics.median(r[1] for r in raw_runs)
gs, ss = statistics.median(game_starts), statistics.median(sdl_starts)
w, h = png_size(atlas_png)
print(f'window {size}, renderer {driver}; {timed.group(1)} frames of {timed.group(2)} quads on {timed.group(3)}')
print(f'{"":38}{"game":>10}{"raw SDL2":>10}{"ratio":>8}')
print(f'{"draw+present median (ms)":38}{g_med:10.2f}{r_med:10.2f}{g_med / r_med:8.2f}')
print(f'{"draw+present p95 (ms)":38}{g_p95:10.2f}{r_p95:10.2f}{g_p95 / r_p95:8.2f}')
print(f'{"first present from start, median (ms)":38}{gs:10.1f}{ss:10.1f}{gs / ss:8.2f}'
      f'   ({starts} starts each; SDL2 shows atlas {biggest}, {w} x {h})')
print(f'peak RSS through the play: {rss_muted:.0f} MB without sound in 1000 x 600, {rss:.0f} MB with sound in {size}')
longest = max((float(c[3]) for c in changes), default=0)
for frm, to, at, busy, gap in changes:
    print(f'screen {frm} -> {to} at {at} ms: longest frame {busy} ms, longest gap {gap} ms')
print(f'longest frame around a screen change: {longest:.1f} ms')
