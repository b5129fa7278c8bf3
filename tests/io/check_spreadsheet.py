"""Reads the spreadsheet test_io wrote back through an independent reader: the
office suite's Excel 95 import, converted to CSV headless, must show the cells
worked out by hand below.

Usage: check_spreadsheet.py OUTPUT_DIR   (the folder holding io/readback.xls)
"""
import sys

from office_csv import check_office_reading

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

if __name__ == "__main__":
    sys.exit(check_office_reading(sys.argv[1], "readback.xls", EXPECTED,
                                  "spreadsheet reads back as expected"))
