#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into <folder>/<target>/.

Each seed spells out, in the byte layout that fuzz_case.h and the targets
read, a page with something for the effect to do (noise of a density,
blocks, rules and rings) and parameters its checks take, so that fuzzing
starts inside the effects instead of at their first refusal.
Usage: seeds.py <folder>
"""
import os
import struct
import sys


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def u16(v):
    return struct.pack('<H', v & 0xFFFF)


def side(n):
    return bytes([150]) + u32(n - 1)  # the 1..600 class


def param(v):
    if -4 <= v <= 35:
        return bytes([0, v + 4])
    return bytes([170]) + u16(v + 64)


def page(w, h, density, shapes=(), extra=1, seed=7):
    out = side(w) + side(h) + u32(extra) + bytes([0]) + u32(seed) + bytes([0, density, len(shapes)])
    for (x, y, sw, sh, on, ring) in shapes:
        out += u32(x) + u32(y) + u32(sw - 1) + u32(sh - 1) + bytes([on, ring])
    return out


def tail(region=0, changed=1, stop=255):
    return bytes([region, changed, stop])


RULES = [(5, 40, 150, 3, 1, 0), (60, 5, 2, 120, 1, 0), (0, 0, 4, 150, 1, 0)]
HOLES = [(150, 20, 16, 16, 1, 1), (150, 70, 16, 16, 1, 1), (150, 120, 16, 16, 1, 1)]
PAGES = [page(170, 150, 6, RULES + HOLES), page(37, 29, 30), page(300, 9, 12, RULES, extra=3),
         page(9, 300, 50), page(170, 150, 2, HOLES + [(20, 20, 60, 24, 1, 0)], extra=2)]


def seeds():
    s = {}
    s['fuzz_smooth'] = [p + u32(0) + param(3) + tail(r) for p, r in zip(PAGES, [0, 5, 6, 0, 4])] + \
        [PAGES[0] + u32(0x100) + param(7) + tail(6)]
    line = lambda t, var: u32(0x800 if var else 0) + param(10) + param(3) + param(4) + param(20) + param(0) + \
        param(var) + bytes([t])
    s['fuzz_lines'] = [p + line(t, v) + tail(r) for p, t, v, r in
                       zip(PAGES, [1, 2, 1, 2, 1], [0, 2, 0, 1, 3], [0, 5, 6, 0, 4])]
    border = u32(0) + bytes([0, 15]) + param(20) + param(2) + param(1)
    s['fuzz_borders'] = [p + border + tail(r) for p, r in zip(PAGES, [0, 5, 6, 0, 4])]
    dots = lambda f: u32(f) + param(1) + param(1) + param(3) + param(3)
    s['fuzz_dots'] = [p + dots(f) + tail(r) for p, f, r in
                      zip(PAGES, [0x20, 0x1020, 0, 0x20, 0x21], [0, 5, 6, 0, 4])]
    inv = u32(0) + param(8) + param(8) + param(40) + bytes([0])
    s['fuzz_inverted'] = [p + inv + tail(r) for p, r in zip(PAGES, [0, 5, 6, 0, 4])]
    circle = bytes([0]) + u32(300) + bytes([0]) + u32(140) + bytes([0]) + u32(30) + bytes([32, 32])
    hole = lambda f: u32(f) + bytes([0]) + u32(1) + bytes([0]) + u32(3) + param(6) + param(6) + param(30) + \
        param(30) + bytes([0]) + u32(1)
    s['fuzz_holes'] = [p + circle + hole(f) + tail(r) for p, f, r in
                       zip(PAGES, [0x20, 0xA0, 0, 0x20, 0xE0], [0, 5, 6, 0, 4])]
    s['fuzz_page_checks'] = [bytes([0]) + param(9) + param(3) + bytes([0]),
                             bytes([1]) + PAGES[1] + bytes([6, 2]) + u32(5) + bytes([4]) + u32(3) + u32(1) + u32(9),
                             bytes([2]) + param(10) + param(60) + u32(1000) + bytes([3])]
    eye = lambda depth, x, y, r: bytes([depth]) + side(160) + side(120) + u32(1) + u32(11) + bytes([2]) + \
        u32(x) + u32(y) + u32(r - 1) + u32(110) + u32(40) + u32(7) + bytes([0, 0, 0]) + bytes([20, 20, 20]) + \
        bytes([0, 100]) + bytes([0]) + u32(100)
    s['fuzz_redeye'] = [eye(0, 40, 60, 8) + bytes([0, 255]), eye(1, 40, 60, 12) + bytes([5, 255]),
                        eye(0, 100, 30, 5) + bytes([6, 2, 0, 0, 9, 9, 255]), eye(2, 10, 10, 3) + bytes([0, 255])]
    return s


def main():
    folder = sys.argv[1]
    for target, inputs in seeds().items():
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for i, data in enumerate(inputs):
            with open(os.path.join(folder, target, 'seed-%d' % i), 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    main()
