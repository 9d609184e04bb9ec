#!/usr/bin/env python3
# Peak resident memory and first-frame time of the desktop game through the title, the tutorial
# and 4 s of level 1 (scripted clicks, under Xvfb): one line per program given, so builds can be
# compared in one run.
#   xvfb-run -a python3 bench/desktop_memory.py build/release/apps/desktop/quoby [OTHER_QUOBY ...]
import os, re, subprocess, sys, tempfile

for exe in sys.argv[1:]:
    shot = os.path.join(tempfile.gettempdir(), 'quoby_desktop_memory.png')
    args = [exe, '--verbose', '--mute', '--window-size', '1000x600', '--test-click', '400,394@1500',
            '--test-click', '690,402@6000', '--screenshot-after-ms', '10000', shot]
    p = subprocess.Popen(args, stderr=subprocess.PIPE, text=True)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    first = re.search(r'first frame after (\d+) ms', err)
    last = re.search(r"screenshot .* screen '(\w+)'", err)
    frames = re.search(r'(\d+) frames: building and drawing ([\d.]+) ms mean, ([\d.]+) ms max; presenting ([\d.]+) ms mean, ([\d.]+) ms max', err)
    print(f'{exe}: peak RSS {usage.ru_maxrss / 1024:.0f} MB, first frame after {first and first.group(1)} ms, '
          f'ends on {last and last.group(1)}, draw mean/max {frames and frames.group(2)}/{frames and frames.group(3)} ms, '
          f'present mean/max {frames and frames.group(4)}/{frames and frames.group(5)} ms')
