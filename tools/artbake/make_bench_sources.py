#!/usr/bin/env python3
"""Writes a large made-up art source folder (FILES x PARTS drawings, one class placing them all)
for timing the baker:

    tools/artbake/make_bench_sources.py /tmp/big 50 20
    quoby-artbake -j 2 /tmp/big /tmp/big-out      # prints the time of each phase
"""
import os
import random
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, files, parts = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rnd = random.Random(1)
    os.makedirs(os.path.join(out, "parts"), exist_ok=True)
    lines = ["class Big", "frames 10"]
    for f in range(files):
        shapes = []
        for i in range(parts):
            r = rnd.randint(20, 80)
            colour = rnd.randint(0, 0xFFFFFF)
            shapes.append(
                f'<g id="p{i}"><circle r="{r}" fill="#{colour:06x}" stroke="#333" stroke-width="3"/>'
                f'<path d="M{-r},0 Q0,{r} {r},0" fill="none" stroke="#900" stroke-width="4"/>'
                f'<rect x="-10" y="-10" width="20" height="20" fill-opacity="0"/></g>')
            lines.append(f"place - drawing parts/f{f}#p{i} x={rnd.randint(0, 800)} y={rnd.randint(0, 480)}")
        with open(os.path.join(out, "parts", f"f{f}.svg"), "w") as svg:
            svg.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="-100 -100 200 200">'
                      + "".join(shapes) + "</svg>\n")
    with open(os.path.join(out, "big.clip"), "w") as clip:
        clip.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
