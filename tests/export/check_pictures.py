"""Reads every picture the export tests wrote with Pillow and compares it with the
reference render (a PPM written beside it). Each line of a *.manifest file is
"check file reference [argument]"."""
import glob
import math
import os
import sys

from PIL import Image


def web_cube():
    return {(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)}


def windows20():
    return {(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
            (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240), (255, 251, 240),
            (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
            (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)}


def palette(name):
    """The colours a fixed reduction may use; None for the adaptive ones (at most 256)."""
    greys = lambda n: {(v, v, v) for v in (round(i * 255 / (n - 1)) for i in range(n))}
    return {
        "windows20": windows20(),
        "windows256": windows20() | web_cube() | {(i * 255 // 21,) * 3 for i in range(1, 21)},
        "windowsgray": {(0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255)},
        "monochrome": {(0, 0, 0), (255, 255, 255)},
        "grayscale": greys(256),
        "netscape": web_cube(),
        "palette16": {(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
                      (128, 0, 128), (0, 128, 128), (128, 128, 128), (192, 192, 192),
                      (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
                      (0, 255, 255), (255, 255, 255)},
    }.get(name)


def psnr(a, b):
    pa, pb = list(a.getdata()), list(b.getdata())
    n = len(pa) * (len(pa[0]) if isinstance(pa[0], tuple) else 1)
    if isinstance(pa[0], tuple):
        se = sum((x - y) ** 2 for p, q in zip(pa, pb) for x, y in zip(p, q))
    else:
        se = sum((p - q) ** 2 for p, q in zip(pa, pb))
    return 99.0 if se == 0 else 10 * math.log10(255 * 255 * n / se)


def check(folder, kind, name, reference, argument):
    picture = Image.open(os.path.join(folder, name))
    ref = Image.open(os.path.join(folder, reference)).convert("RGB")
    if picture.size != ref.size:
        return "size %s, expected %s" % (picture.size, ref.size)
    rgb = picture.convert("RGB")
    pixels, wanted = list(rgb.getdata()), list(ref.getdata())
    if kind == "exact":
        bad = [i for i, (p, q) in enumerate(zip(pixels, wanted)) if p != q]
        return "pixel %d differs: %s vs %s" % (bad[0], pixels[bad[0]], wanted[bad[0]]) if bad else None
    if kind in ("bits555", "bits565"):
        limits = (8, 8, 8) if kind == "bits555" else (8, 4, 8)
        for p, q in zip(pixels, wanted):
            if any(abs(x - y) > l for x, y, l in zip(p, q, limits)):
                return "channels %s too far from %s" % (p, q)
        return None
    if kind in ("palette16", "gifpalette"):
        allowed = palette(argument if kind == "gifpalette" else kind)
        used = set(pixels)
        if allowed is None:
            return None if len(used) <= 256 else "%d colours" % len(used)
        outside = used - allowed
        return "colours outside the palette: %s" % sorted(outside)[:5] if outside else None
    if kind == "monochrome":
        return None if set(pixels) <= {(0, 0, 0), (255, 255, 255)} else "not black and white"
    if kind == "dpi":
        dpi = picture.info.get("dpi", (0, 0))
        return None if round(dpi[0]) == int(argument) else "dpi %s" % (dpi,)
    if kind == "jpeg":
        if picture.mode != "RGB":
            return "mode " + picture.mode
        if picture.info.get("dpi") != (int(argument),) * 2 or picture.info.get("jfif_unit") != 1:
            return "dpi %s" % (picture.info.get("dpi"),)
        value = psnr(rgb, ref)
        return None if value >= 35 else "PSNR %.1f dB" % value
    if kind == "jpeggrey":
        if picture.mode != "L":
            return "mode " + picture.mode
        value = psnr(picture, ref.convert("L"))
        return None if value >= 30 else "PSNR %.1f dB" % value
    if kind == "blackshare":
        share = sum(1 for p in pixels if p == (0, 0, 0)) / len(pixels)
        return None if abs(share - float(argument)) <= 0.02 else "black share %.3f" % share
    if kind == "mean":
        outside = set(pixels) - palette(argument)
        if outside:
            return "colours outside the palette"
        mean = sum(p[0] for p in pixels) / len(pixels)
        expected = sum(p[0] for p in wanted) / len(wanted)
        return None if abs(mean - expected) <= 2 else "mean %.2f, expected %.2f" % (mean, expected)
    return "unknown check " + kind


def main():
    folder = sys.argv[1]
    failures, checked = [], 0
    manifests = glob.glob(os.path.join(folder, "*.manifest"))
    if not manifests:
        print("no manifest in " + folder)
        return 1
    for manifest in manifests:
        for line in open(manifest):
            fields = line.split()
            if not fields:
                continue
            kind, name, reference = fields[:3]
            argument = fields[3] if len(fields) > 3 else ""
            problem = check(folder, kind, name, reference, argument)
            checked += 1
            if problem:
                failures.append("%s (%s): %s" % (name, kind, problem))
    for failure in failures:
        print(failure)
    print("%d pictures checked, %d failed" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
