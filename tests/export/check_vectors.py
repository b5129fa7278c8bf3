"""Reads the SVG, PDF, EPS, VML, XAML and JavaScript files the vector export tests
wrote with independent tools (xmllint, lxml, html5lib, qpdf, pdffonts, pdftotext,
pdfimages, Ghostscript, node, Chromium) and compares each chart, as rsvg-convert, pdftoppm, mutool and
Ghostscript rasterise it (and rsvg-convert the XAML drawing, read into SVG by the
toolkit's layout rules), with the engine's own PNG of the same chart. The VML
page's shapes and texts must be those of the SVG drawing of the same chart. Text boxes are masked; every other pixel must find a pixel within 40
levels in a 2-pixel neighbourhood of the other picture (at most 0.5 % may not, in
no blob over 25 pixels), and probes inside series shapes must match within 12
levels. Difference pictures are left beside the files (*-diff.png)."""
import glob
import json
import os
import subprocess
import sys
import warnings

import re

import html5lib
import numpy as np
from lxml import etree
from PIL import Image
from scipy import ndimage

SVG_NS = "{http://www.w3.org/2000/svg}"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL", message)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def check_svg_parses(path, validate):
    result = run("xmllint", "--noout", "--nonet", path)
    if result.returncode:
        fail("%s: xmllint: %s" % (path, result.stderr.strip()[:500]))
    if validate:
        result = run("xmllint", "--noout", "--nonet", "--valid", path)
        if result.returncode:
            fail("%s: not valid SVG 1.1: %s" % (path, result.stderr.strip()[:500]))


def xml_clean(text):
    """The text as XML can hold it: characters below the space but tab, line feed
    and carriage return are dropped."""
    return "".join(c for c in text if c >= " " or c in "\t\n\r")


def svg_shown(text):
    """What SVG shows of a text under the default white-space handling: line
    breaks removed, tabs made spaces, spaces at either end dropped, runs of
    spaces made one."""
    text = text.replace("\n", "").replace("\r", "").replace("\t", " ").strip(" ")
    while "  " in text:
        text = text.replace("  ", " ")
    return text


def check_stress_svg(folder):
    path = os.path.join(folder, "stress.svg")
    with open(os.path.join(folder, "stress.txt"), encoding="utf-8") as f:
        wanted = [svg_shown(xml_clean(t)) for t in f.read().split("\n")]
    tree = etree.parse(path, etree.XMLParser(no_network=True, resolve_entities=False))
    texts = [svg_shown(t.text or "") for t in tree.iter(SVG_NS + "text")]
    for w in wanted:
        if w not in texts:
            fail("stress.svg: %r is not the text of any <text> (found %r)" % (w, texts[:20]))
    title = " ".join(wanted)
    if title not in texts:
        fail("stress.svg: the title %r is missing" % title)


def check_pdf(path, fonts_expected):
    result = run("qpdf", "--check", path)
    if result.returncode or "No syntax or stream encoding errors" not in result.stdout:
        fail("%s: qpdf --check: %s %s" % (path, result.stdout.strip()[-500:], result.stderr.strip()[:300]))
    fonts = run("pdffonts", path).stdout.splitlines()[2:]
    if fonts_expected and not fonts:
        fail("%s: pdffonts lists no font" % path)
    for line in fonts:
        if "TrueType" not in line or "WinAnsi" not in line:
            fail("%s: unexpected font line %r" % (path, line))


def pdf_words(path):
    out = run("pdftotext", "-bbox-layout", path, "-").stdout
    doc = etree.fromstring(out.encode("utf-8"), etree.XMLParser(recover=True))
    words = []
    for w in doc.iter("{http://www.w3.org/1999/xhtml}word"):
        words.append((w.text or "", float(w.get("xMin")), float(w.get("yMin")),
                      float(w.get("xMax")), float(w.get("yMax"))))
    return words


def check_pdf_labels(path, facts):
    """Every word the engine drew is found by pdftotext close to where it was drawn."""
    words = pdf_words(path)
    for text, x, y, size in facts["texts"]:
        for word in text.split():
            if not word.isascii():
                continue
            reach = size
            near = [w for w in words if w[0] == word and abs((w[1] + w[3]) / 2 - x) <= reach
                    and abs((w[2] + w[4]) / 2 - y) <= reach]
            if not near:
                fail("%s: pdftotext does not find %r near %d,%d" % (path, word, x, y))


def check_stress_pdf(folder):
    path = os.path.join(folder, "stress.pdf")
    check_pdf(path, True)
    text = run("pdftotext", path, "-").stdout
    for expected in ("A B", "<&>\"'", "R&D", "é€", "</script>"):
        if expected not in text:
            fail("stress.pdf: pdftotext misses %r" % expected)


def check_pictures_pdf(folder):
    path = os.path.join(folder, "pictures.pdf")
    check_pdf(path, True)
    rows = [line.split() for line in run("pdfimages", "-list", path).stdout.splitlines()[2:]]
    kinds = {(r[2], r[5], r[8]) for r in rows if len(r) > 8}  # type, colour, encoding
    if ("image", "rgb", "jpeg") not in kinds:
        fail("pictures.pdf: no JPEG image in %r" % kinds)
    if ("image", "rgb", "image") not in kinds:
        fail("pictures.pdf: no raw RGB image in %r" % kinds)


def check_eps(path):
    """Ghostscript reads the whole file without a word on standard error."""
    result = run("gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER", path)
    if result.returncode or result.stderr.strip():
        fail("%s: gs: %s %s" % (path, result.stdout.strip()[-300:], result.stderr.strip()[:500]))


def eps_text(path):
    return run("gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=txtwrite",
               "-sOutputFile=-", path).stdout


def check_eps_labels(path, facts):
    """txtwrite recovers every word the engine drew."""
    words = set(eps_text(path).split())
    for text, x, y, size in facts["texts"]:
        for word in text.split():
            if word.isascii() and word not in words:
                fail("%s: txtwrite does not find %r" % (path, word))


def check_stress_eps(folder):
    path = os.path.join(folder, "stress.eps")
    check_eps(path)
    text = eps_text(path)
    # Latin 1 letters come back; what Latin 1 cannot hold is a question mark.
    for expected in ("A B", "<&>\"'", "R&D", "é?", "</script>", "bellhere"):
        if expected not in text:
            fail("stress.eps: txtwrite misses %r in %r" % (expected, text[:300]))


# The basic colour names both markups use, as RGB.
NAMED = {"black": (0, 0, 0), "maroon": (128, 0, 0), "red": (255, 0, 0), "green": (0, 128, 0),
         "olive": (128, 128, 0), "lime": (0, 255, 0), "yellow": (255, 255, 0),
         "navy": (0, 0, 128), "purple": (128, 0, 128), "teal": (0, 128, 128),
         "gray": (128, 128, 128), "silver": (192, 192, 192), "blue": (0, 0, 255),
         "fuchsia": (255, 0, 255), "white": (255, 255, 255)}


def rgb_of(text):
    text = (text or "").strip().lower()
    if text in NAMED:
        return NAMED[text]
    m = re.fullmatch(r"#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})", text)
    if m:
        return tuple(int(g, 16) for g in m.groups())
    m = re.fullmatch(r"rgb\((\d+),(\d+),(\d+)\)", text)
    if m:
        return tuple(int(g) for g in m.groups())
    return text


def svg_primitives(path):
    tree = etree.parse(path, etree.XMLParser(no_network=True, resolve_entities=False))
    rects, lines, texts = [], [], []
    for e in tree.iter():
        tag = etree.QName(e).localname if isinstance(e.tag, str) else ""
        if tag == "rect" and e.get("fill", "").startswith("url("):
            continue  # gradients: compared by their own rule
        if tag == "rect" and "clipPath" not in [etree.QName(a).localname for a in e.iterancestors()]:
            fill = e.get("fill")
            rects.append((int(e.get("x")), int(e.get("y")), int(e.get("width")), int(e.get("height")),
                          None if fill == "none" else rgb_of(fill)))
        elif tag == "line":
            lines.append((int(e.get("x1")), int(e.get("y1")), int(e.get("x2")), int(e.get("y2")),
                          rgb_of(e.get("stroke"))))
        elif tag == "text":
            texts.append(svg_shown(e.text or ""))
    return sorted(rects, key=str), sorted(lines, key=str), sorted(texts)


def parse_html(path):
    """The page as an HTML5 browser builds it: (tag, element) for every element,
    "v:rect" spelled as in the page (the tree builder codes the colon)."""
    with open(path, "rb") as f, warnings.catch_warnings():
        warnings.simplefilter("ignore")
        doc = html5lib.parse(f.read(), treebuilder="lxml", namespaceHTMLElements=False)
    return [(e.tag.replace("U0003A", ":"), e) for e in doc.iter() if isinstance(e.tag, str)]


def vml_primitives(path):
    rects, lines, texts = [], [], []
    for tag, e in parse_html(path):
        style = dict(kv.split(":", 1) for kv in (e.get("style") or "").replace(" ", "").split(";") if ":" in kv)
        if tag in ("v:rect", "v:roundrect"):
            fill = None if e.get("filled") == "false" else rgb_of(e.get("fillcolor"))
            rects.append((int(style["left"]), int(style["top"]), int(style["width"]), int(style["height"]), fill))
        elif tag == "v:line":
            (x1, y1), (x2, y2) = (map(int, e.get(k).split(",")) for k in ("from", "to"))
            lines.append((x1, y1, x2, y2, rgb_of(e.get("strokecolor"))))
        elif tag == "v:textbox":
            texts.append(svg_shown(e.text or ""))
    return sorted(rects, key=str), sorted(lines, key=str), sorted(texts)


def check_vml(folder, name):
    """The page parses as HTML and holds the SVG drawing's rectangles, lines and
    texts: same boxes (both write width - 1), same colours, same words."""
    svg = svg_primitives(os.path.join(folder, name + ".svg"))
    vml = vml_primitives(os.path.join(folder, name + ".htm"))
    for kind, a, b in zip(("rectangles", "lines", "texts"), svg, vml):
        if a != b:
            missing = [x for x in a if x not in b][:5]
            extra = [x for x in b if x not in a][:5]
            fail("%s.htm: %s differ from the SVG: missing %r, extra %r" % (name, kind, missing, extra))


def check_stress_vml(folder):
    """Hostile text stays text: the page has no element the chart did not write."""
    elements = parse_html(os.path.join(folder, "stress.htm"))
    tags = {tag for tag, e in elements}
    allowed = {"html", "head", "meta", "body", "xml:namespace", "style", "v:group", "v:rect",
               "v:roundrect", "v:line", "v:oval", "v:shape", "v:path", "v:stroke", "v:fill",
               "v:textbox"}
    if tags - allowed:
        fail("stress.htm: elements the chart did not write: %r" % sorted(tags - allowed))
    texts = [(e.text or "").strip("\r\n") for tag, e in elements if tag == "v:textbox"]
    with open(os.path.join(folder, "stress.txt"), encoding="utf-8") as f:
        wanted = [xml_clean(t) for t in f.read().split("\n")]
    for w in wanted:
        if w not in texts:
            fail("stress.htm: %r is not the text of any text box" % w)


XAML_ELEMENTS = {"Canvas", "Line", "Rectangle", "Ellipse", "Polygon", "Polyline", "Path",
                 "TextBlock", "Rectangle.Fill", "Ellipse.Fill", "Polygon.Fill", "Path.Fill",
                 "LinearGradientBrush", "RadialGradientBrush", "GradientStop", "ImageBrush",
                 "TextBlock.TextDecorations", "TextDecorationCollection", "TextDecoration",
                 "TextDecoration.Pen", "Pen"}
XAML_COLOUR = re.compile(r"#[0-9A-F]{6}|#[0-9A-F]{8}|[A-Z][a-z]+")


def check_xaml(path):
    """Well-formed, only elements the toolkit has, no negative sizes, colours it reads."""
    result = run("xmllint", "--noout", "--nonet", path)
    if result.returncode:
        fail("%s: xmllint: %s" % (path, result.stderr.strip()[:500]))
        return None
    tree = etree.parse(path, etree.XMLParser(no_network=True, resolve_entities=False))
    for e in tree.iter():
        if not isinstance(e.tag, str):
            continue
        local = etree.QName(e).localname
        if local not in XAML_ELEMENTS:
            fail("%s: element %r does not exist in XAML" % (path, local))
        for attribute in ("Width", "Height", "StrokeThickness", "FontSize"):
            if e.get(attribute) is not None and float(e.get(attribute)) < 0:
                fail("%s: %s %s=%s" % (path, local, attribute, e.get(attribute)))
        for attribute in ("Fill", "Stroke", "Foreground", "Background", "Color", "Brush"):
            value = e.get(attribute)
            if value is not None and not XAML_COLOUR.fullmatch(value):
                fail("%s: %s %s=%r is no colour" % (path, local, attribute, value))
    return tree


def check_stress_xaml(folder):
    tree = check_xaml(os.path.join(folder, "stress.xaml"))
    if tree is None:
        return
    ns = "{http://schemas.microsoft.com/winfx/2006/xaml/presentation}"
    texts = [(e.text or "").strip("\r\n") for e in tree.iter(ns + "TextBlock")]
    with open(os.path.join(folder, "stress.txt"), encoding="utf-8") as f:
        wanted = [xml_clean(t) for t in f.read().split("\n")]
    for w in wanted:
        if w not in texts:
            fail("stress.xaml: %r is not the text of any TextBlock" % w)


def check_pictures_xaml(folder):
    path = os.path.join(folder, "pictures.xaml")
    tree = check_xaml(path)
    if tree is None:
        return
    sources = [e.get("ImageSource") for e in tree.iter() if e.get("ImageSource")]
    if len(sources) < 2:
        fail("pictures.xaml: %d pictures, expected the back image and the legend's" % len(sources))
    for source in sources:
        if os.path.isabs(source) or not os.path.exists(os.path.join(folder, source)):
            fail("pictures.xaml: picture %r is not a file beside the page" % source)
        elif Image.open(os.path.join(folder, source)).size[0] <= 0:
            fail("pictures.xaml: picture %r does not open" % source)


XAML_NS = "{http://schemas.microsoft.com/winfx/2006/xaml/presentation}"
# The toolkit's colour names the export uses, and its dash patterns in multiples of
# the stroke's thickness.
XAML_NAMED = {"Black": "000000", "Maroon": "800000", "Red": "FF0000", "Green": "008000",
              "Olive": "808000", "Lime": "00FF00", "Yellow": "FFFF00", "Navy": "000080",
              "Purple": "800080", "Teal": "008080", "Gray": "808080", "Silver": "C0C0C0",
              "Blue": "0000FF", "Fuchsia": "FF00FF", "White": "FFFFFF"}
XAML_DASHES = {"Dash": [2, 2], "Dot": [0, 2], "DashDot": [2, 2, 0, 2], "DashDotDot": [2, 2, 0, 2, 0, 2]}


def xaml_paint(value):
    """An SVG colour and opacity for a XAML colour text."""
    if value in XAML_NAMED:
        return "#" + XAML_NAMED[value], 1.0
    if len(value) == 9:
        return "#" + value[3:], int(value[1:3], 16) / 255
    return value, 1.0


def xaml_as_svg(path, svg_path):
    """The XAML drawing as the toolkit lays it out, written as SVG for a rasteriser:
    rectangles and ellipses keep their strokes inside their bounds, polygons and
    paths fill even-odd, dashes scale with the thickness, pictures stretch to their
    rectangles. Text is left out (its boxes are masked in the comparison)."""
    tree = etree.parse(path, etree.XMLParser(no_network=True, resolve_entities=False))
    root = tree.getroot()
    out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'shape-rendering="crispEdges" width="%s" height="%s">' % (root.get("Width"), root.get("Height"))]
    colour, opacity = xaml_paint(root.get("Background"))
    out.append('<rect width="100%%" height="100%%" fill="%s" fill-opacity="%g"/>' % (colour, opacity))
    folder = os.path.dirname(os.path.abspath(path))
    for n, e in enumerate(root):
        local = etree.QName(e).localname
        if local == "TextBlock":
            continue
        attributes = []
        thickness = float(e.get("StrokeThickness", "1"))
        stroke = e.get("Stroke")
        if stroke:
            colour, opacity = xaml_paint(stroke)
            attributes.append('stroke="%s" stroke-opacity="%g" stroke-width="%g"' % (colour, opacity, thickness))
            binding = re.search(r"DashStyles\.(\w+)", e.get("StrokeDashArray", ""))
            if binding:
                dashes = " ".join("%g" % (d * thickness) for d in XAML_DASHES[binding.group(1)])
                attributes.append('stroke-dasharray="%s" stroke-linecap="round"' % dashes)
        else:
            thickness = 0
        fill = e.get("Fill")
        brush = e.find(XAML_NS + local + ".Fill")
        if brush is not None:
            attributes.append(xaml_brush(brush[0], "b%d" % n, folder, out))
        elif fill:
            colour, opacity = xaml_paint(fill)
            attributes.append('fill="%s" fill-opacity="%g"' % (colour, opacity))
        else:
            attributes.append('fill="none"')
        a = " ".join(attributes)
        if local == "Line":
            out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' %
                       (e.get("X1"), e.get("Y1"), e.get("X2"), e.get("Y2"), a))
        elif local in ("Rectangle", "Ellipse"):
            x, y = float(e.get("Canvas.Left")), float(e.get("Canvas.Top"))
            w, h = float(e.get("Width")), float(e.get("Height"))
            t = min(thickness, w, h)
            x, y, w, h = x + t / 2, y + t / 2, w - t, h - t
            if local == "Rectangle":
                out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%s" ry="%s" %s/>' %
                           (x, y, w, h, e.get("RadiusX", "0"), e.get("RadiusY", "0"), a))
            else:
                out.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' %
                           (x + w / 2, y + h / 2, w / 2, h / 2, a))
        elif local in ("Polygon", "Polyline"):
            out.append('<%s points="%s" fill-rule="evenodd" %s/>' % (local.lower(), e.get("Points"), a))
        elif local == "Path":
            out.append('<path d="%s" fill-rule="evenodd" %s/>' % (e.get("Data"), a))
    out.append("</svg>")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def xaml_brush(brush, name, folder, out):
    """The fill attribute for a gradient or picture brush, its definition added to out."""
    local = etree.QName(brush).localname
    if local == "ImageBrush":
        out.append('<defs><pattern id="%s" width="1" height="1" patternContentUnits="objectBoundingBox">'
                   '<image width="1" height="1" preserveAspectRatio="none" xlink:href="%s"/>'
                   '</pattern></defs>' % (name, os.path.join(folder, brush.get("ImageSource"))))
        return 'fill="url(#%s)"' % name
    stops = []
    for stop in brush.iter(XAML_NS + "GradientStop"):
        colour, opacity = xaml_paint(stop.get("Color"))
        stops.append('<stop offset="%s" stop-color="%s" stop-opacity="%g"/>' %
                     (stop.get("Offset"), colour, opacity))
    if local == "RadialGradientBrush":
        out.append('<defs><radialGradient id="%s">%s</radialGradient></defs>' % (name, "".join(stops)))
    else:
        (x1, y1), (x2, y2) = (brush.get(k, d).split(",") for k, d in
                              (("StartPoint", "0,0"), ("EndPoint", "1,1")))
        out.append('<defs><linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient></defs>' %
                   (name, x1, y1, x2, y2, "".join(stops)))
    return 'fill="url(#%s)"' % name


CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
            "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1"]


def chromium(folder, *args):
    profile = os.path.join(folder, "chromium-profile")
    return run(*(CHROMIUM + ["--user-data-dir=" + profile] + list(args)))


def page_script(path):
    """The page's own script, between its last <script ...> and </script>."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.rindex('<script type="text/javascript">')
    return text[text.index(">", start) + 1:text.index("</script>", start)]


def check_javascript_syntax(path):
    script = path + ".check.js"
    with open(script, "w", encoding="utf-8") as f:
        f.write(page_script(path))
    for source in (script, os.path.join(os.path.dirname(path), "plotiva.js"),
                   os.path.join(os.path.dirname(path), "plotiva-extras.js")):
        result = run("node", "--check", source)
        if result.returncode:
            fail("%s: node --check: %s" % (source, result.stderr.strip()[:500]))


# Charts in perspective, which the page's script draws flat: their pages are run
# and screenshot, their pixels compared only for the other formats.
TURNED_3D = {"bars-3d-turned", "pie-3d"}


def check_javascript_page(folder, name, facts, reference):
    """The page drawn by Chromium with our script looks like the chart. The script
    draws the chart's model, not the chart's pixels (its own axis labels, marks
    and bar widths; no grid, pointers, pen styles or 3D), so the thresholds are
    looser than for the vector formats (measured: 1.4 % for a pie, 4.5 % for bars,
    7.8 % for 3D bars):
    text boxes masked, at most 10 % of the pixels without a match within 3 pixels
    and 60 levels."""
    path = os.path.join(folder, name + ".html")
    check_javascript_syntax(path)
    shot = os.path.join(folder, name + "-chromium.png")
    result = chromium(folder, "--window-size=%d,%d" % (facts["width"], facts["height"]),
                      "--screenshot=" + shot, "file://" + os.path.abspath(path))
    if not os.path.exists(shot):
        fail("%s: chromium made no screenshot: %s" % (path, result.stderr.strip()[-300:]))
        return
    raster = load_rgb(shot)
    mask = np.zeros(reference.shape[:2], dtype=bool)
    h, w = mask.shape
    for left, top, right, bottom in facts["textboxes"]:
        mask[max(0, top):max(0, min(h, bottom)), max(0, left):max(0, min(w, right))] = True
    if raster.shape != reference.shape:
        fail("%s: screenshot %s, expected %s" % (path, raster.shape[:2], reference.shape[:2]))
        return
    if name in TURNED_3D:
        return
    bad = (unmatched(raster, reference, 3, 60) | unmatched(reference, raster, 3, 60)) & ~mask
    share = bad.sum() / max(1, (~mask).sum())
    diff = np.where(bad[..., None], np.array([255, 0, 0]), raster // 2 + 127)
    Image.fromarray(diff.astype(np.uint8)).save(shot.replace(".png", "-diff.png"))
    print("%-14s %-8s unmatched %.3f %% of %d pixels" % (name, "chromium", 100 * share, (~mask).sum()))
    if share > 0.10:
        fail("%s: %.2f %% of the page's pixels do not match the chart" % (path, 100 * share))


def check_stress_javascript(folder):
    """Hostile titles and labels stay text: one canvas, no element the page did not write."""
    path = os.path.join(folder, "stress.html")
    check_javascript_syntax(path)
    result = chromium(folder, "--dump-dom", "file://" + os.path.abspath(path))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        doc = html5lib.parse(result.stdout, treebuilder="lxml", namespaceHTMLElements=False)
    tags = [e.tag for e in doc.iter() if isinstance(e.tag, str)]
    if tags.count("canvas") != 1:
        fail("stress.html: %d canvas elements in the page" % tags.count("canvas"))
    extra = set(tags) - {"html", "head", "meta", "style", "title", "script", "body", "canvas"}
    if extra:
        fail("stress.html: elements the page did not write: %r" % sorted(extra))
    if len([t for t in tags if t == "script"]) != 3:
        fail("stress.html: %d script elements, expected 3" % tags.count("script"))


def load_rgb(path):
    picture = Image.open(path)
    if picture.mode in ("RGBA", "LA", "P"):
        white = Image.new("RGBA", picture.size, (255, 255, 255, 255))
        picture = Image.alpha_composite(white, picture.convert("RGBA"))
    return np.asarray(picture.convert("RGB"), dtype=np.int16)


def unmatched(a, b, radius=2, levels=40):
    """Pixels of a with no pixel of b within levels in the neighbourhood."""
    h, w, _ = a.shape
    padded = np.pad(b, ((radius, radius), (radius, radius), (0, 0)), mode="edge")
    best = np.full((h, w), 1000, dtype=np.int16)
    for dy in range(2 * radius + 1):
        for dx in range(2 * radius + 1):
            diff = np.abs(a - padded[dy:dy + h, dx:dx + w]).max(axis=2)
            best = np.minimum(best, diff)
    return best > levels


def compare(name, raster_path, reference, facts, tool):
    raster = load_rgb(raster_path)
    if raster.shape != reference.shape:
        fail("%s (%s): size %s, expected %s" % (name, tool, raster.shape[:2], reference.shape[:2]))
        return
    mask = np.zeros(reference.shape[:2], dtype=bool)
    h, w = mask.shape
    for left, top, right, bottom in facts["textboxes"]:
        mask[max(0, top):max(0, min(h, bottom)), max(0, left):max(0, min(w, right))] = True
    bad = (unmatched(raster, reference) | unmatched(reference, raster)) & ~mask
    share = bad.sum() / max(1, (~mask).sum())
    labels, count = ndimage.label(bad)
    largest = max(np.bincount(labels.ravel())[1:], default=0)
    diff = np.where(bad[..., None], np.array([255, 0, 0]), raster // 2 + 127)
    diff[mask] = diff[mask] // 2
    Image.fromarray(diff.astype(np.uint8)).save(raster_path.replace(".png", "-diff.png"))
    print("%-14s %-8s unmatched %.3f %% of %d pixels, largest blob %d" %
          (name, tool, 100 * share, (~mask).sum(), largest))
    if share > 0.005:
        fail("%s (%s): %.3f %% of the pixels do not match" % (name, tool, 100 * share))
    if largest > 25:
        fail("%s (%s): a blob of %d unmatched pixels" % (name, tool, largest))
    for x, y in facts["probes"]:
        if 0 <= x < w and 0 <= y < h:
            d = int(np.abs(raster[y, x] - reference[y, x]).max())
            if d > 12:
                fail("%s (%s): probe %d,%d is %s, the engine drew %s" %
                     (name, tool, x, y, raster[y, x].tolist(), reference[y, x].tolist()))


def check_chart(folder, name):
    with open(os.path.join(folder, name + ".json")) as f:
        facts = json.load(f)
    w, h = facts["width"], facts["height"]
    svg, pdf, eps = (os.path.join(folder, name + e) for e in (".svg", ".pdf", ".eps"))
    check_svg_parses(svg, True)
    check_pdf(pdf, bool(facts["texts"]))
    check_pdf_labels(pdf, facts)
    check_eps(eps)
    check_eps_labels(eps, facts)
    check_vml(folder, name)
    check_xaml(os.path.join(folder, name + ".xaml"))
    reference = load_rgb(os.path.join(folder, name + ".png"))
    check_javascript_page(folder, name, facts, reference)
    base = os.path.join(folder, name)
    # The engine draws without anti-aliasing: so do the rasterisers (for SVG through a
    # copy that asks for crisp edges, as rsvg-convert has no switch for it).
    crisp = base + "-crisp.svg"
    with open(svg, encoding="utf-8") as f:
        markup = f.read()
    with open(crisp, "w", encoding="utf-8") as f:
        f.write(markup.replace("<svg ", '<svg shape-rendering="crispEdges" ', 1))
    xaml_as_svg(base + ".xaml", base + "-xaml.svg")
    rasters = [("rsvg", base + "-rsvg.png",
                ["rsvg-convert", "-w", str(w), "-h", str(h), "-b", "white", "-o", base + "-rsvg.png", crisp]),
               ("xaml", base + "-xaml.png",
                ["rsvg-convert", "-w", str(w), "-h", str(h), "-b", "white", "-o", base + "-xaml.png",
                 base + "-xaml.svg"]),
               ("pdftoppm", base + "-pdftoppm.png",
                ["pdftoppm", "-r", "72", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf,
                 base + "-pdftoppm"]),
               ("mutool", base + "-mutool.png",
                ["mutool", "draw", "-q", "-A", "0", "-r", "72", "-o", base + "-mutool.png", pdf, "1"]),
               ("gs", base + "-gs.png",
                ["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dEPSCrop", "-r72", "-sDEVICE=png16m",
                 "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1", "-sOutputFile=" + base + "-gs.png", eps])]
    for tool, out, command in rasters:
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode or not os.path.exists(out):
            fail("%s: %s failed: %s" % (name, tool, result.stderr.strip()[:300]))
            continue
        compare(name, out, reference, facts, tool)


def main(folder):
    charts = sorted(os.path.basename(p)[:-5] for p in glob.glob(os.path.join(folder, "*.json")))
    if not charts:
        fail("no charts in %s" % folder)
    for name in charts:
        check_chart(folder, name)
    check_svg_parses(os.path.join(folder, "stress.svg"), True)
    check_stress_svg(folder)
    check_stress_pdf(folder)
    check_stress_eps(folder)
    check_stress_vml(folder)
    check_stress_xaml(folder)
    check_pictures_xaml(folder)
    check_stress_javascript(folder)
    check_pictures_pdf(folder)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all vector files read back")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
