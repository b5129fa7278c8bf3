#!/usr/bin/python3
"""Times bench_render_series for every series type against bench_render_line.

The data of render_line_bench.py (x = 0..N-1, a random walk with a +10 sigma
spike every 100 000 points) at each --points size; each series class is drawn
in 2D and in the default 3D view, and the fast line of bench_render_line is
timed in the same run. Reports the median wall time of --runs whole processes,
its ratio to the fast line (goal: at most --goal), the peak resident memory
against 1.2 x the raw data (16 bytes a point), and, with --exact, the time of
drawing every point one by one. Exit status 1 when a goal is missed.
"""
import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from render_line_bench import make_data, run_once  # noqa: E402

CLASSES = ['TFastLineSeries', 'TLineSeries', 'THorizLineSeries', 'TAreaSeries', 'THorizAreaSeries',
           'TPointSeries', 'TBarSeries', 'THorizBarSeries']


def median_run(exe, args, runs, cpu=False):
    """Median seconds (wall, or user + system with cpu) and peak RSS."""
    results = [run_once(exe, args) for _ in range(runs)]
    return statistics.median(r[3 if cpu else 0] for r in results), max(r[1] for r in results)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(here, '..', 'build', 'bench')
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--exe', default=os.path.join(build, 'bench_render_series'))
    parser.add_argument('--line-exe', default=os.path.join(build, 'bench_render_line'))
    parser.add_argument('--points', type=int, nargs='+', default=[1_000_000, 10_000_000])
    parser.add_argument('--series', nargs='+', default=CLASSES, help='CLASS[:STYLE] entries')
    parser.add_argument('--views', nargs='+', default=['2d', '3d'], choices=['2d', '3d'])
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--goal', type=float, default=2.0, help='largest ratio to the fast line')
    parser.add_argument('--exact', action='store_true', help='also time drawing every point')
    parser.add_argument('--width', type=int, default=1920)
    parser.add_argument('--height', type=int, default=1080)
    parser.add_argument('--keep', help='folder to keep the data and pictures in')
    parser.add_argument('--cpu', action='store_true',
                        help='time user + system CPU instead of wall (on a shared machine)')
    a = parser.parse_args()

    folder = a.keep or tempfile.mkdtemp(prefix='render-series-')
    os.makedirs(folder, exist_ok=True)
    missed = []
    for n in a.points:
        x, y, _ = make_data(n, False, 1)
        xf, yf = os.path.join(folder, f'x{n}.bin'), os.path.join(folder, f'y{n}.bin')
        x.tofile(xf)
        y.tofile(yf)
        size = ['--width', str(a.width), '--height', str(a.height)]
        line, _ = median_run(a.line_exe, ['--x', xf, '--y', yf, '--out',
                                          os.path.join(folder, 'line.png')] + size, a.runs, a.cpu)
        raw = 16 * n
        clock = 'cpu s' if a.cpu else 'wall s'
        print(f'{n} points, {a.width}x{a.height}, {a.runs} runs; fast line {line:.3f} {clock}')
        print(f'{"series":32} {"view":4} {clock:>8} {"x line":>7} {"RSS/raw":>8}' +
              (f' {"exact s":>8}' if a.exact else ''))
        for entry in a.series:
            for view in a.views:
                name = entry.replace(':', '-').replace(' ', '_') + '-' + view
                args = ['--x', xf, '--y', yf, '--out', os.path.join(folder, name + '.png'),
                        '--series', entry] + size + (['--3d'] if view == '3d' else [])
                wall, rss = median_run(a.exe, args, a.runs, a.cpu)
                ratio = wall / line
                row = f'{entry:32} {view:4} {wall:8.3f} {ratio:7.2f} {rss / raw:8.2f}'
                if a.exact:
                    exact, _ = median_run(a.exe, args + ['--exact'], 1, a.cpu)
                    row += f' {exact:8.3f}'
                print(row, flush=True)
                if ratio > a.goal:
                    missed.append(f'{entry} {view} at {n}: {ratio:.2f} x the fast line')
                if rss > 1.2 * raw:
                    missed.append(f'{entry} {view} at {n}: peak RSS {rss / raw:.2f} x the raw data')
    for m in missed:
        print('MISSED: ' + m)
    print(f'files in {folder}')
    return 1 if missed else 0


if __name__ == '__main__':
    sys.exit(main())
