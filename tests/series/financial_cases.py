#!/usr/bin/python3
"""Expected values of the financial series tests, worked out from the written
rules of each chart (not from the series code): price extremes, up/down
decisions, point-and-figure columns, Renko bricks, Kagi lines and Darvas boxes
over the 12-bar and 40-bar fixtures, and pixels of the 40 bars drawn as candles.
Prints C++ initialisers to paste; with the argument "probes" the candle pixels.
"""
import math
import sys
from decimal import Decimal, ROUND_HALF_EVEN

# Date, open, high, low, close.
BARS12 = [
    (10, 12, 9, 11), (11, 11.5, 10, 10.5), (10.5, 11, 10, 10.5), (10.5, 13, 10.4, 12.8),
    (12.8, 13.5, 12, 12.8), (13, 14, 12.5, 13.9), (14, 14.2, 11, 11.2), (11.2, 11.5, 9.8, 10),
    (10, 10.6, 9.5, 10.4), (10.4, 10.5, 8, 8.2), (8.2, 9.9, 8.1, 9.8), (20, 19, 8, 7)]


def bars40():
    # Halves and whole numbers only: exact in any language.
    out = []
    close = 50.0
    for i in range(40):
        o = close + ((i * 7) % 5 - 2) * 0.5
        c = o + ((i * 11) % 9 - 4) * 0.5
        h = max(o, c) + (i % 3) * 0.5
        l = min(o, c) - (i % 4) * 0.5
        out.append((o, h, l, c))
        close = c
    return out


def half_even(x):
    return int(Decimal(x).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def decisions(bars, to_open):
    res = []
    for i in range(len(bars)):
        k = i
        while True:
            o, _, _, c = bars[k]
            if to_open or k == 0:
                if c > o: res.append(True); break
                if c < o: res.append(False); break
                if k == 0: res.append(True); break
            pc = bars[k - 1][3]
            if c > pc: res.append(True); break
            if c < pc: res.append(False); break
            k -= 1
    return res


def point_figure(bars, box, rev):
    """Columns as (column, 'X' or 'O', [prices]) runs and the column per bar."""
    R = rev * box
    runs = []
    def run(col, sym, a, b):
        n = max(1, math.floor((b - a) / box + 1e-9) + 1)
        runs.append((col, sym, [a + k * box for k in range(n)]))
    inv = [0] * len(bars)
    col = 0; rising = False
    lo = bars[0][2]; hi = bars[0][1]
    run(0, 'O', bars[0][2], bars[0][1])
    for i in range(1, len(bars)):
        h, l = bars[i][1], bars[i][2]
        if not rising:
            if l <= lo - box:
                run(col, 'O', l, lo - box); lo = l
            elif h >= lo + R:
                col += 1; rising = True; hi = h; run(col, 'X', lo + box, h)
        else:
            if h >= hi + box:
                run(col, 'X', hi + box, h); hi = h
            elif l <= hi - R:
                col += 1; rising = False; lo = l; run(col, 'O', l, hi - box)
        inv[i] = col
    return runs, inv, col + 1


def renko(closes, box):
    bricks = lambda a, b: half_even(abs(a - b) / box)
    out = []  # (position, low, high, up)
    n = len(closes)
    imin, imax = min(closes), max(closes)
    if n <= 1: return out, imin, imax
    i = 1
    while i < n and bricks(closes[i], closes[0]) == 0: i += 1
    if i >= n: return out, imin, imax
    imin = imax = closes[0]
    up = closes[i] > closes[0]; level = closes[0]; total = 0
    def lay(k, rising):
        nonlocal level, imin, imax, total
        for b in range(k):
            a = level + (b if rising else -b) * box
            e = level + ((b + 1) if rising else -(b + 1)) * box
            out.append((total + b, min(a, e), max(a, e), rising))
        level += (k if rising else -k) * box
        imin = min(imin, level); imax = max(imax, level); total += k
    lay(bricks(closes[i], level), up)
    for j in range(i + 1, n):
        new_up = closes[j] > level
        if new_up != up: level += box if new_up else -box
        k = bricks(closes[j], level)
        if k > 0: lay(k, new_up)
        up = new_up
    return out, imin, imax


def kagi(closes, amount, absolute):
    """Segments (x0, y0, x1, y1, thick) and symbols ('buy'/'sell', column, price)."""
    segs, syms = [], []
    n = len(closes)
    if n <= 1: return segs, syms, 0
    i = 1
    while i < n and closes[i] == closes[0]: i += 1
    if i >= n: return segs, syms, 0
    thick = closes[i] > closes[0]
    segs.append((0, closes[0], 0, closes[i], thick))
    cols = 1; cur = closes[i]; prev = closes[0]; L = closes[0]
    for j in range(i + 1, n):
        c = closes[j]; move = c - cur
        need = amount if absolute else amount * cur
        if abs(move) > need and move * (cur - prev) < 0:
            segs.append((cols - 1, cur, cols, cur, thick))
            if c > cur and c > L:
                segs.append((cols, cur, cols, L, thick))
                if not thick: syms.append(('buy', cols, L))
                thick = True
                segs.append((cols, L, cols, c, thick))
            elif c < cur and c < L:
                segs.append((cols, cur, cols, L, thick))
                if thick: syms.append(('sell', cols, L))
                thick = False
                segs.append((cols, L, cols, c, thick))
            else:
                segs.append((cols, cur, cols, c, thick))
            cols += 1; prev = cur; cur = c; L = c
        elif move * (cur - prev) > 0:
            segs.append((cols - 1, cur, cols - 1, c, thick)); prev = cur; cur = c
    return segs, syms, cols


def darvas(highs, lows):
    n = len(highs); boxes = []
    if n == 0: return boxes
    st = 'start'; i = 0; s = ti = bi = 0; top = bottom = 0
    while True:
        if st == 'start': s = i; st = 'top'
        elif st == 'top':
            if i >= n: st = 'holding'; continue
            top = highs[i]; ti = bi = i; i += 1
            if i < n and not highs[i] >= top: st = 'second'
        elif st == 'second':
            if i >= n: st = 'holding'; continue
            i += 1
            if i < n: st = 'top' if highs[i] >= top else 'bottom'
        elif st == 'bottom':
            if i >= n: st = 'holding'; continue
            bottom = lows[i]; bi = i; i += 1
            if i >= n: continue
            if highs[i] >= top: st = 'top'
            elif not lows[i] <= bottom: st = 'confirm'
        elif st == 'confirm':
            if i >= n: st = 'holding'; continue
            i += 1
            if i >= n: continue
            st = 'top' if highs[i] >= top else ('bottom' if lows[i] <= bottom else 'holding')
        elif st == 'holding':
            if i >= n: st = 'close'; continue
            i += 1
            if i < n and (highs[i] > top or lows[i] < bottom): st = 'close'
        elif st == 'close':
            e = i if i < n else i - 1
            boxes.append((s, ti, e, bi))
            if i >= n: return boxes
            st = 'start'


def candle_probes(bars, width, chart_w, chart_h):
    """Pixels of 2D candlesticks of the given width on a chart of chart_w x chart_h
    without axes or margins, bar i dated i: (x, y, what) with what 'U' a rising
    body (white), 'D' a falling one (red), 'K' the wick (black; at x - 1, x or x + 1)
    and 'B' the background. The axes keep half a bar's room at both ends (but no
    less than the half candle plus one) and no room above or below."""
    n = len(bars)
    room = max(chart_w // (2 * n), width // 2 + 1, width - width // 2 + 1)
    lo = min(b[2] for b in bars); hi = max(b[1] for b in bars)
    X = lambda i: round(room + i * (chart_w - 2 * room) / (n - 1))
    Y = lambda v: round(chart_h - (v - lo) * chart_h / (hi - lo))
    ups = decisions(bars, True)
    out = []
    for i, (o, h, l, c) in enumerate(bars):
        x = X(i); top, bottom = max(o, c), min(o, c)
        if top - bottom >= 0.5:
            out.append((x + width // 4, round((Y(o) + Y(c)) / 2), 'U' if ups[i] else 'D'))
        for end, body in ((h, top), (l, bottom)):
            if abs(end - body) >= 0.5:
                out.append((x, round((Y(end) + Y(body)) / 2), 'K'))
            else:
                out.append((x, Y(body) + (-4 if end == h else 4), 'B'))
        if i + 1 < n:  # halfway to the next bar
            out.append((x + (X(1) - X(0)) // 2, round((Y(o) + Y(c)) / 2), 'B'))
    return out


def show(name, bars):
    print(f'// ---- {name}')
    closes = [b[3] for b in bars]
    print('max', max(max(b) for b in bars), 'min', min(min(b) for b in bars))
    print('upToOpen', ''.join('U' if d else 'D' for d in decisions(bars, True)))
    print('upToClose', ''.join('U' if d else 'D' for d in decisions(bars, False)))
    for rev in (3, 2):
        runs, inv, cols = point_figure(bars, 1, rev)
        print(f'pf box 1 rev {rev}: columns {cols} inversions {inv}')
        for r in runs: print('   ', r)
    for box in (1, 0.5):
        out, imin, imax = renko(closes, box)
        print(f'renko box {box}: bricks {len(out)} range {imin}..{imax}')
        print('   ', out)
    for amount, absolute in ((1, True), (0.03, False)):
        segs, syms, cols = kagi(closes, amount, absolute)
        print(f'kagi {amount} abs={absolute}: columns {cols}')
        print('   segs', segs)
        print('   syms', syms)
    print('darvas', darvas([b[1] for b in bars], [b[2] for b in bars]))


def print_candle_probes():
    print('// Generated by tests/series/financial_cases.py (candle_probes of the 40-bar')
    print('// fixture, 8-pixel candles on 600 x 400); x, y and what the pixel shows.')
    probes = candle_probes(bars40(), 8, 600, 400)
    for k in range(0, len(probes), 5):
        print('    ' + ' '.join("{%d, %d, '%s'}," % p for p in probes[k:k + 5]))


if __name__ == '__main__' and sys.argv[1:] == ['probes']:
    # python3 financial_cases.py probes > CandleProbes40.inc
    print_candle_probes()
elif __name__ == '__main__':
    show('12 bars', BARS12)
    show('40 bars', bars40())
    print('// ---- edge cases')
    print('pf', point_figure([(0, 10, 9, 0), (0, 10.5, 7, 0), (0, 9.5, 8, 0), (0, 10.5, 9, 0)], 1, 3))
    print('renko', renko([10, 10.2, 12, 11.4, 9], 1))
    print('kagi', kagi([10, 12, 11, 8, 7], 1, True))
    print('darvas', darvas([10, 12, 11, 11.5, 11, 11.8, 13], [8, 9, 9.5, 10, 10.5, 10.2, 11]))
