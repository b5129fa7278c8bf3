#!/usr/bin/python3
"""Expected groups of an orders table, computed with hand-written GROUP BY queries
through Python's sqlite3 module, for the database chart tests.

Usage: sqlite_oracle.py DB FUNCTION PERIOD
  FUNCTION: SUM COUNT AVG HIGH LOW
  PERIOD:   NONE (group by region) MONTH QUARTER YEAR WEEK
Prints one line per group, in the order of the group's first record:
  label<TAB>value<TAB>x   (x is empty without a period)
"""
import datetime
import sqlite3
import sys

AGGREGATE = {
    "SUM": "SUM(COALESCE(amount, 0))",
    "COUNT": "COUNT(*)",
    "AVG": "AVG(COALESCE(amount, 0))",
    "HIGH": "MAX(COALESCE(amount, 0))",
    "LOW": "MIN(COALESCE(amount, 0))",
}
BASE = datetime.date(1899, 12, 30)


def serial(day):
    return (day - BASE).days


def period(kind, text):
    """Label and X of a date text, the way the chart's date periods are defined."""
    day = datetime.date.fromisoformat(text[:10])
    if kind == "MONTH":
        return day.strftime("%m/%y"), serial(day.replace(day=15))
    if kind == "QUARTER":
        quarter = (day.month - 1) // 3 + 1
        return f"{quarter}/{day.year}", serial(datetime.date(day.year, quarter * 3 - 1, 1))
    if kind == "YEAR":
        return str(day.year), serial(datetime.date(day.year, 6, 15))
    if kind == "WEEK":
        year, week, weekday = day.isocalendar()
        return f"{week}/{year}", serial(day + datetime.timedelta(days=4 - weekday))
    raise SystemExit("unknown period " + kind)


def main():
    path, function, kind = sys.argv[1:4]
    db = sqlite3.connect(path)
    if kind == "NONE":
        rows = db.execute(
            f"SELECT COALESCE(region, ''), {AGGREGATE[function]}, MIN(rowid) AS first "
            "FROM orders GROUP BY COALESCE(region, '') ORDER BY first").fetchall()
        for label, value, _ in rows:
            print(f"{label}\t{value!r}\t")
        return
    # Periods: the key computed per row in Python, the aggregate by SQL.
    db.create_function("period_label", 1, lambda text: period(kind, text)[0])
    rows = db.execute(
        f"SELECT period_label(order_date) AS label, {AGGREGATE[function]}, MIN(rowid) AS first, "
        "MIN(order_date) FROM orders GROUP BY label ORDER BY first").fetchall()
    for label, value, _, some_date in rows:
        print(f"{label}\t{value!r}\t{period(kind, some_date)[1]}")


if __name__ == "__main__":
    main()
