"""Reads the spreadsheet test_io wrote and read back through the spreadsheet
source (ExcelSource.DataExportReadBack) with the office suite's own import: its
CSV export must show the cells the test put in, worked out by hand below.

Usage: check_workbook_readback.py OUTPUT_DIR   (the folder holding io/workbook-readback.xls)
"""
import os
import subprocess
import sys
import tempfile

# The labels and values of the test's series under the header row; 1e6 is
# written out in full.
EXPECTED = [
    "Text,Y",
    "North,3.5",
    "South,-1",
    "Zürich,1000000",
    "West,0.125",
]


def main():
    source = os.path.join(sys.argv[1], "io", "workbook-readback.xls")
    if not os.path.exists(source):
        print(f"missing {source}: test_io writes it")
        return 1
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=work)
        profile = "file://" + os.path.join(work, "profile")
        result = subprocess.run(
            ["soffice", f"-env:UserInstallation={profile}", "--headless",
             "--infilter=MS Excel 95", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
             "--outdir", work, source],
            env=env, capture_output=True, text=True, timeout=300)
        target = os.path.join(work, "workbook-readback.csv")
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
    print("the spreadsheet the source read back reads the same in the office suite")
    return 0


if __name__ == "__main__":
    sys.exit(main())
