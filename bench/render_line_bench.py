#!/usr/bin/python3
"""Times bench_render_line as a whole process on seeded data and checks its PNG.

Data: x = 0..N-1 and a random walk with a +10 sigma single-sample spike every
100 000 points (--noise: white noise instead, the worst case for compression).
Runs the program --runs times under /usr/bin/time, reports the best and median
wall time, the ratio to --baseline seconds and the peak resident memory against
1.2 x the raw data (16 bytes a point), and checks the picture against the exact
per-column extents of the data through the program's .map.json sidecar.
Exit status 1 when a check fails.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

SPIKE_EVERY = 100_000
BLUE = (0, 0, 255)


def make_data(n, noise, seed):
    rng = np.random.default_rng(seed)
    x = np.arange(n, dtype='<f8')
    y = rng.standard_normal(n) if noise else np.cumsum(rng.standard_normal(n))
    spikes = np.arange(SPIKE_EVERY // 2, n, SPIKE_EVERY)
    sigma = float(np.std(y)) or 1.0
    y[spikes] += 10 * sigma
    return x, y.astype('<f8'), spikes


def run_once(exe, args):
    timed = ['/usr/bin/time', '-f', 'TIME %e %M %U %S', exe] + args
    done = subprocess.run(timed, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit('bench_render_line failed: ' + done.stderr.strip())
    wall, rss_kb, user, system = re.search(r'TIME ([\d.]+) (\d+) ([\d.]+) ([\d.]+)',
                                           done.stderr).groups()
    phases = dict((k, float(v)) for k, v in re.findall(r'(\w+)_ms=([\d.]+)', done.stderr))
    return float(wall), int(rss_kb) * 1024, phases, float(user) + float(system)


def pixel_of(values, mapping):
    v0, p0, v1, p1 = mapping
    return np.floor(p0 + (values - v0) * (p1 - p0) / (v1 - v0)).astype(np.int64)


def check_picture(png, sidecar, x, y, spikes):
    """Problems found, as text lines."""
    problems = []
    meta = json.load(open(sidecar))
    img = np.asarray(Image.open(png).convert('RGB'))
    blue = np.all(img == BLUE, axis=2)
    cols = pixel_of(x, meta['x'])
    rows = pixel_of(y, meta['y'])
    # Exact per-column extents of the points (x is ordered, so columns are too).
    starts = np.flatnonzero(np.diff(cols, prepend=cols[0] - 1))
    col_ids = cols[starts]
    lo = np.minimum.reduceat(rows, starts)
    hi = np.maximum.reduceat(rows, starts)
    h, w = blue.shape
    drawn = set(np.flatnonzero(blue.any(axis=0)).tolist())
    wanted = set(c for c in col_ids.tolist() if 0 <= c < w)
    missing = [c for c in wanted - drawn if c != col_ids[-1]]
    stray = [c for c in drawn - wanted if not (c - 1 in wanted or c + 1 in wanted)]
    if missing:
        problems.append(f'{len(missing)} columns with points but no line, e.g. {missing[:5]}')
    if stray:
        problems.append(f'{len(stray)} columns with line but no points nearby, e.g. {stray[:5]}')
    # Each column covers the rows of its points from the lowest to the highest.
    short = 0
    for c, a, b in zip(col_ids, lo, hi):
        if 0 <= c < w:
            a, b = max(a, 0), min(b, h - 1)
            if a <= b and not blue[a:b + 1, c][1:-1].all():
                short += 1
    if short:
        problems.append(f'{short} columns miss rows between their extremes')
    reached = 0
    for s in spikes:
        c, r = cols[s], rows[s]
        if not (0 <= c < w and 0 <= r < h):
            continue
        reached += bool(blue[r, c])
        # The columns beside a spike stay near the line's level, unless the spike
        # is its column's first or last point: the line to the neighbour in the
        # next column then climbs through both columns, as joining points does.
        base = rows[s - 1]
        height = abs(base - r)
        for side, neighbour in ((c - 1, s - 1), (c + 1, s + 1)):
            if not (0 <= side < w) or height <= 20 or cols[neighbour] == side:
                continue
            ys = np.flatnonzero(blue[:, side])
            reach = max(0, base - ys.min()) if r < base else max(0, ys.max() - base)
            if reach > 0.05 * height:
                problems.append(f'spike at column {c}: stroke beside it {reach} of {height} px')
    if reached != len([s for s in spikes if 0 <= cols[s] < w and 0 <= rows[s] < h]):
        problems.append(f'only {reached} of {len(spikes)} spikes reach their row')
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--exe', default=os.path.join(here, '..', 'build', 'bench', 'bench_render_line'))
    parser.add_argument('--points', type=int, default=10_000_000)
    parser.add_argument('--runs', type=int, default=10)
    parser.add_argument('--baseline', type=float, default=0.40, help='seconds to compare with')
    parser.add_argument('--width', type=int, default=1920)
    parser.add_argument('--height', type=int, default=1080)
    parser.add_argument('--noise', action='store_true', help='white noise instead of a walk')
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--keep', help='folder to keep the data and picture in')
    a = parser.parse_args()

    folder = a.keep or tempfile.mkdtemp(prefix='render-line-')
    os.makedirs(folder, exist_ok=True)
    x, y, spikes = make_data(a.points, a.noise, a.seed)
    xf, yf = os.path.join(folder, 'x.bin'), os.path.join(folder, 'y.bin')
    x.tofile(xf)
    y.tofile(yf)
    out = os.path.join(folder, 'line.png')
    args = ['--x', xf, '--y', yf, '--width', str(a.width), '--height', str(a.height), '--out', out]

    # The process on two points: what it costs beside the data.
    tiny = os.path.join(folder, 'tiny')
    x[:2].tofile(tiny + '.x')
    y[:2].tofile(tiny + '.y')
    _, base_rss, _, _ = run_once(a.exe, ['--x', tiny + '.x', '--y', tiny + '.y', '--width', str(a.width),
                                      '--height', str(a.height), '--out', tiny + '.png'])
    runs = [run_once(a.exe, args) for _ in range(a.runs)]
    walls = [r[0] for r in runs]
    rss = max(r[1] for r in runs)
    median = statistics.median(walls)
    phases = {k: statistics.median(r[2][k] for r in runs) for k in runs[0][2]}
    raw = 16 * a.points
    print(f'points {a.points} ({"noise" if a.noise else "walk"}), {a.width}x{a.height}, {a.runs} runs')
    print(f'wall best {min(walls):.3f} s, median {median:.3f} s; baseline {a.baseline:.2f} s: '
          f'{a.baseline / median:.2f}x faster')
    print('median phases ' + ' '.join(f'{k}={v:.1f}ms' for k, v in phases.items()))
    print(f'peak RSS {rss / 2**20:.1f} MiB = {rss / raw:.3f} x raw data ({raw / 2**20:.1f} MiB); '
          f'process on two points {base_rss / 2**20:.1f} MiB')
    problems = check_picture(out, os.path.join(folder, 'line.map.json'), x, y, spikes)
    encode_share = phases.get('save', 0) / phases.get('total', 1)
    print(f'encoding {100 * encode_share:.1f} % of the time')
    if encode_share > 0.10:
        problems.append('encoding takes more than 10 % of the time')
    if rss > 1.2 * raw:
        problems.append('peak RSS above 1.2 x the raw data')
    for p in problems:
        print('PROBLEM: ' + p)
    print('picture checks: ' + ('passed' if not problems else f'{len(problems)} problems'))
    print(f'files in {folder}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
