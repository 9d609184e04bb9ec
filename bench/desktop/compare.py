#!/usr/bin/env python3
# The desktop game beside plain SDL2 programs, in one run (see compare.sh): draw+present per frame
# on level 1 against a raw SDL2 loop drawing the same quads from the same atlases; first present
# from the process's start against a program showing one atlas; the longest frame around each
# change of screen; peak resident memory through a play of the title, a page, the tutorial and
# level 1. Frames are timed without vsync, back to back, in rounds taken in turns with the raw
# loop (the median of the rounds); first presents are the median of several starts taken in turns. Other builds of the game
# (BENCH_BEFORE=path/to/quoby ...) get a column each, measured in the same run.
import os, re, statistics, struct, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else 'build/release'
games = [('game', os.path.join(build, 'apps/desktop/quoby'))]
for i, other in enumerate(os.environ.get('BENCH_BEFORE', '').split()):
    games.insert(i, ('before' if i == 0 else f'before{i + 1}', other))
raw_loop = os.path.join(build, 'bench/desktop/quoby_bench_raw_loop')
one_atlas = os.path.join(build, 'bench/desktop/quoby_bench_one_atlas')
assets = os.path.join(build, 'assets')
frames = int(os.environ.get('BENCH_FRAMES', '300'))
starts = int(os.environ.get('BENCH_STARTS', '7'))
size = os.environ.get('BENCH_WINDOW', '1620x972')   # the game's own first size on a 1920 x 1080 screen
tmp = tempfile.mkdtemp(prefix='quoby-compare-')
# Without vsync in both, so a frame's time is its work, not the wait for the screen's refresh.
env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get('SDL_AUDIODRIVER', 'dummy'), SDL_RENDER_VSYNC='0')

# Title -> instructions -> back -> title -> tutorial -> level 1.
play = ['--test-click', '110,402@1500', '--test-click', '46,48@4000', '--test-click', '400,394@6500',
        '--test-click', '690,402@11000']
# Straight to level 1 for the timed frames (without sound: the raw loop has none either).
to_level = ['--mute', '--test-click', '400,394@1000', '--test-click', '690,402@3500']
rounds = int(os.environ.get('BENCH_ROUNDS', '3'))


def run(args):
    """Runs a program; returns (spawn time on the monotonic clock in ms, stdout, stderr, peak RSS in MB)."""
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


figures = {}
for name, exe in games:
    f = figures[name] = {'medians': [], 'p95s': [], 'starts': []}
    _, out, err, f['rss'] = run([exe, '--assets', assets, '--window-size', size, *play, '--bench-frames', '25@15000'])
    f['changes'] = re.findall(
        r'bench: screen (\S+) -> (\S+) at (\d+) ms: longest frame ([\d.]+) ms, longest gap ([\d.]+) ms', out)
    f['first_atlases'] = [int(i) for i in need(r'atlases([\d ]*)', out, 'first atlases').group(1).split()]
    # The same play without sound in a 1000 x 600 window, as memory has been measured before.
    _, _, _, f['rss_muted'] = run([exe, '--assets', assets, '--mute', '--window-size', '1000x600', *play,
                                   '--bench-frames', '25@15000'])

# Timed frames in rounds, each game's then the raw loop's on the current game's level-1 frame
# (the machine may be busy with other things: the median of the rounds).
game = figures['game']
raw_medians, raw_p95s = [], []
for _ in range(rounds):
    for name, exe in games:
        f = figures[name]
        scene = os.path.join(tmp, f'{name}.scene')
        _, out, err, _ = run([exe, '--assets', assets, '--window-size', size, *to_level,
                              '--bench-frames', f'{frames}@6000', '--bench-scene', scene])
        m = need(r"bench: (\d+) frames of (\d+) quads on '(\w*)': draw\+present median ([\d.]+) ms, p95 ([\d.]+) ms",
                 out, f'timed frames of {exe}')
        f['frames'], f['quads'], f['screen'] = m.group(1), m.group(2), m.group(3)
        f['medians'].append(float(m.group(4)))
        f['p95s'].append(float(m.group(5)))
        f['scene'] = scene
    _, out, err, _ = run([raw_loop, game['scene'], str(frames)])
    m = need(r'quads on (\S+): draw\+present median ([\d.]+) ms, p95 ([\d.]+) ms', out + err, 'raw loop figures')
    driver = m.group(1)
    raw_medians.append(float(m.group(2)))
    raw_p95s.append(float(m.group(3)))
r_med, r_p95 = statistics.median(raw_medians), statistics.median(raw_p95s)
for f in figures.values():
    f['median'], f['p95'] = statistics.median(f['medians']), statistics.median(f['p95s'])

# First present, in turns; the one atlas is the largest the title draws from.
art = os.path.join(assets, 'art')
biggest = max(game['first_atlases'], key=lambda i: (lambda w, h: w * h)(*png_size(os.path.join(art, f'atlas_{i}.png'))))
atlas_png = os.path.join(art, f'atlas_{biggest}.png')
sdl_starts = []
for _ in range(starts):
    for name, exe in games:
        t0, out, err, _ = run([exe, '--assets', assets, '--window-size', size, '--bench-frames', '1@0'])
        figures[name]['starts'].append(float(need(r'first present at ([\d.]+) ms', out, 'first present').group(1)) - t0)
    t0, out, err, _ = run([one_atlas, atlas_png, size, driver])
    sdl_starts.append(float(need(r'first present at ([\d.]+) ms', out + err, 'first present').group(1)) - t0)
ss = statistics.median(sdl_starts)

w, h = png_size(atlas_png)
print(f'window {size}, renderer {driver}; {game["frames"]} frames of {game["quads"]} quads on {game["screen"]}, '
      f'{rounds} rounds; first present: {starts} starts each, the SDL2 program shows atlas {biggest} ({w} x {h})')
names = [n for n, _ in games]
print(f'{"":36}' + ''.join(f'{n:>10}' for n in names) + f'{"raw SDL2":>10}' + ''.join(f'{"x " + n:>10}' for n in names))
def row(label, key, raw, fmt='10.2f'):
    vals = [figures[n][key] for n in names]
    print(f'{label:36}' + ''.join(f'{v:{fmt}}' for v in vals) + f'{raw:{fmt}}' + ''.join(f'{v / raw:10.2f}' for v in vals))
row('draw+present median (ms)', 'median', r_med)
row('draw+present p95 (ms)', 'p95', r_p95)
for n in names:
    figures[n]['start'] = statistics.median(figures[n]['starts'])
row('first present from start (ms)', 'start', ss, '10.1f')
for n in names:
    f = figures[n]
    longest = max((float(c[3]) for c in f['changes']), default=0)
    longest_gap = max((float(c[4]) for c in f['changes']), default=0)
    print(f'{n}: peak RSS {f["rss_muted"]:.0f} MB through the play without sound in 1000 x 600 '
          f'({f["rss"]:.0f} MB with sound in {size}); around screen changes longest frame {longest:.1f} ms, '
          f'longest gap {longest_gap:.1f} ms')
    for frm, to, at, busy, gap in f['changes']:
        print(f'    {frm} -> {to} at {at} ms: longest frame {busy} ms, longest gap {gap} ms')
