"""The office suite's own reading of a spreadsheet file test_io wrote: its Excel 95
import, converted to UTF-8 CSV headless, compared line by line with cells worked
out by hand. Shared by the read-back checks beside this file.
"""
import os
import subprocess
import sys
import tempfile


def office_csv_lines(source):
    """The CSV lines of SOURCE's first sheet as the office suite reads it, or None."""
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=work)
        profile = "file://" + os.path.join(work, "profile")
        result = subprocess.run(
            ["soffice", f"-env:UserInstallation={profile}", "--headless",
             "--infilter=MS Excel 95", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
             "--outdir", work, source],
            env=env, capture_output=True, text=True, timeout=300)
        stem = os.path.splitext(os.path.basename(source))[0]
        target = os.path.join(work, stem + ".csv")
        if result.returncode != 0 or not os.path.exists(target):
            print("conversion failed:", result.returncode, result.stdout, result.stderr)
            return None
        with open(target, encoding="utf-8") as f:
            return f.read().splitlines()


def check_office_reading(output_dir, name, expected, success):
    """Exit status of the check: 0 when OUTPUT_DIR/io/NAME reads as EXPECTED."""
    source = os.path.join(output_dir, "io", name)
    if not os.path.exists(source):
        print(f"missing {source}: test_io writes it")
        return 1
    lines = office_csv_lines(source)
    if lines is None:
        return 1
    if lines != expected:
        print("cells differ")
        print("expected:", *expected, sep="\n  ")
        print("read:", *lines, sep="\n  ")
        return 1
    print(success)
    return 0


if __name__ == "__main__":
    sys.exit("a module of the read-back checks, not a check itself")
