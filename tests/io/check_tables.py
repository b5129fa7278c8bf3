"""The values test_io read from each file of data/import, compared with what a
data-frame reader makes of the same file with the options of its proposal.

Usage: check_tables.py DATA_IMPORT_DIR TEST_OUTPUT_IMPORT_DIR
"""
import io
import json
import math
import os
import sys

import pandas as pd

EPOCH = pd.Timestamp("1899-12-30")
ENCODINGS = {"UTF-8": "utf-8-sig", "windows-1252": "cp1252", "UTF-16LE": "utf-16", "UTF-16BE": "utf-16"}
DATE_FORMATS = {"d-MMM-yy": "%d-%b-%y", "dd.mm.yyyy": "%d.%m.%Y", "dd/mm/yyyy": "%d/%m/%Y",
                "mm/dd/yyyy": "%m/%d/%Y", "yyyymmdd": "%Y%m%d"}
CURRENCY = ["$", "\u20ac", "\u00a3", "\u00a5"]


def frame(path, layout):
    """The table as strings, read by pandas with the proposal's options."""
    with open(path, encoding=ENCODINGS[layout["encoding"]], newline="") as f:
        lines = f.read().splitlines(keepends=True)
    skipped = {n - 1 for n in layout["skippedLines"]}
    comment = layout["comment"]
    kept = []
    for i, line in enumerate(lines):
        if i in skipped:
            continue
        if comment and i >= layout["firstDataLine"] - 1 and line.lstrip().startswith(comment):
            continue
        kept.append(line)
    sep = layout["separator"]
    options = dict(header=0 if layout["headerLine"] else None, dtype=str, quotechar='"',
                   skipinitialspace=True, na_values=["-", "--"], keep_default_na=True,
                   on_bad_lines="skip", skip_blank_lines=True)
    if sep == "spaces":
        options.update(sep=r"\s+", engine="python")
    else:
        options.update(sep=sep or "\x01")
    table = pd.read_csv(io.StringIO("".join(kept)), **options)
    return table.reindex(columns=table.columns[:len(layout["columns"])])


def numbers(cells, layout):
    text = cells.astype("string").str.strip()
    for sign in CURRENCY + ["%"]:
        text = text.str.replace(sign, "", regex=False)
    text = text.str.replace(r"^\((.*)\)$", r"-\1", regex=True)
    if layout["grouping"]:
        text = text.str.replace(layout["grouping"], "", regex=False)
    if layout["decimalMark"] != ".":
        text = text.str.replace(layout["decimalMark"], ".", regex=False)
    return pd.to_numeric(text, errors="coerce")


def dates(cells, form):
    if form == "unix seconds":
        stamps = pd.to_datetime(pd.to_numeric(cells), unit="s")
    elif form == "unix milliseconds":
        stamps = pd.to_datetime(pd.to_numeric(cells), unit="ms")
    elif form == "yyyy-mm-dd":
        stamps = pd.to_datetime(cells, utc=True, errors="coerce").dt.tz_convert(None)
    else:
        stamps = pd.to_datetime(cells, format=DATE_FORMATS[form], errors="coerce")
    return (stamps - EPOCH) / pd.Timedelta(days=1)


def expected_values(path, layout):
    table = frame(path, layout)
    columns = layout["columns"]
    roles = [c["role"] for c in columns]
    # Every column read for its values: series and the prices of daily bars.
    series = [i for i, r in enumerate(roles) if r not in ("x", "label", "ignore")]
    values = [numbers(table.iloc[:, i], layout) for i in series]
    keep = pd.Series(True, index=table.index)
    x = pd.Series(range(len(table)), index=table.index, dtype=float)
    if "x" in roles:
        i = roles.index("x")
        c = columns[i]
        x = dates(table.iloc[:, i], c["format"]) if c["kind"] == "date-time" else numbers(table.iloc[:, i], layout)
        keep &= x.notna()
    # Rows whose numeric cells all hold texts are not rows of the table.
    unread = pd.Series(0, index=table.index)
    for i, v in zip(series, values):
        unread += (v.isna() & table.iloc[:, i].notna()).astype(int)
    keep &= ~((unread > 0) & (unread == len(series)))
    x, values = x[keep], [v[keep] for v in values]
    labels = table.iloc[:, roles.index("label")][keep].fillna("").tolist() if "label" in roles else []
    if "x" not in roles:
        x = pd.Series(range(len(x)), dtype=float)
    order = -1 if layout["order"] == "descending" else 1
    return (list(x)[::order], [list(v)[::order] for v in values], labels[::order])


def same(a, b):
    if a is None or (isinstance(a, float) and math.isnan(a)):
        return b is None or (isinstance(b, float) and math.isnan(b))
    return b is not None and not math.isnan(b) and abs(a - b) <= 1e-9 * max(1.0, abs(a))


def main():
    data_dir, out_dir = sys.argv[1], sys.argv[2]
    failures = []
    checked = 0
    for name in sorted(os.listdir(data_dir)):
        if name.endswith(".json"):
            continue
        base = os.path.splitext(name)[0]
        with open(os.path.join(data_dir, base + ".json"), encoding="utf-8") as f:
            layout = json.load(f)["layout"]
        with open(os.path.join(out_dir, base + ".values.json"), encoding="utf-8") as f:
            got = json.load(f)
        x, series, labels = expected_values(os.path.join(data_dir, name), layout)
        problems = []
        if len(got["x"]) != len(x) or not all(same(a, b) for a, b in zip(x, got["x"])):
            problems.append("x: expected %s, got %s" % (x, got["x"]))
        for k, values in enumerate(series):
            theirs = got["series"][k] if k < len(got["series"]) else []
            if len(theirs) != len(values) or not all(same(a, b) for a, b in zip(values, theirs)):
                problems.append("series %d: expected %s, got %s" % (k, values, theirs))
        if labels != got["labels"]:
            problems.append("labels: expected %s, got %s" % (labels, got["labels"]))
        if problems:
            failures.append(name + ":\n  " + "\n  ".join(problems))
        checked += 1
    for failure in failures:
        print(failure)
    print("%d files checked, %d differ" % (checked, len(failures)))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
