"""Reads the spreadsheet test_io wrote back through an independent reader: the
office suite's Excel 95 import, converted to CSV headless, must show the cells
worked out by hand below.

Usage: check_spreadsheet.py OUTPUT_DIR   (the folder holding io/readback.xls)
"""
import os
import subprocess
import sys
import tempfile

# Index column, then per series a label and a value column. Series A has 3 points
# (the second one null: a blank cell), series B 5 points without labels (empty
# text cells); B's last value went through "#,##0.###" and reads 1234.568.
EXPECTED = [
    "Index,Text,Y,Text,Y",
    "0,one,1.5,,10",
    "1,two,,,20",
    "2,three,3,,30",
    "3,,,,40",
    "4,,,,1234.568",
]


def main():
    source = os.path.join(sys.argv[1], "io", "readback.xls")
    if not os.path.exists(source):
        print(f"missing {source}: test_io writes it")
        return 1
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=work)
        profile = "file://" + os.path.join(work, "profile")
        result = subprocess.run(
            ["soffice", f"-env:UserInstallation={profile}", "--headless",
             "--infilter=MS Excel 95", "--convert-to", "csv", "--outdir", work, source],
            env=env, capture_output=True, text=True, timeout=300)
        target = os.path.join(work, "readback.csv")
        if result.returncode != 0 or not os.path.exists(target):
            print("conversion failed:", result.returncode, result.stdout, result.stderr)
            return 1
        with open(target, encoding="utf-8") as f:
            lines = f.read().splitlines()
    if lines != EXPECTED:
        print("cells differ")
        print("expected:", *EXPECTED, sep="\n  ")
        print("read:", *lines, sep="\n  ")
        return 1
    print("spreadsheet reads back as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
