"""Reads the spreadsheet test_io wrote and read back through the spreadsheet
source (ExcelSource.DataExportReadBack) with the office suite's own import: its
CSV export must show the cells the test put in, worked out by hand below.

Usage: check_workbook_readback.py OUTPUT_DIR   (the folder holding io/workbook-readback.xls)
"""
import sys

from office_csv import check_office_reading

# The labels and values of the test's series under the header row; 1e6 is
# written out in full.
EXPECTED = [
    "Text,Y",
    "North,3.5",
    "South,-1",
    "Zürich,1000000",
    "West,0.125",
]

if __name__ == "__main__":
    sys.exit(check_office_reading(
        sys.argv[1], "workbook-readback.xls", EXPECTED,
        "the spreadsheet the source read back reads the same in the office suite"))
