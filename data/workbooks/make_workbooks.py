#!/usr/bin/python3
"""Writes the workbook fixtures of this folder and what an independent reader
sees in them.

- table.xlsx, table.ods, table.xls: table.csv converted by the office suite.
- mixed.xlsx: written by libxlsxwriter (write_mixed.c): shared strings, a formula
  with its computed value, dates, a boolean, "12" as text, a merged area, two
  sheets; mixed1904.xlsx is the same book switched to the 1904 date system.
- *.expected.csv: every sheet as the office suite's own CSV export shows it,
  one file per workbook and sheet ("BOOK.SHEET.expected.csv"), with its date
  texts turned into day numbers (days since 1899-12-30).
- hostile/: hand-made parts that must be refused or read in bounded time.

Needs soffice (libreoffice-calc-nogui), gcc and libxlsxwriter-dev.
Usage: make_workbooks.py   (run in any folder; writes beside this script)
"""
import csv
import datetime
import glob
import io
import os
import re
import shutil
import struct
import subprocess
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
EPOCH = datetime.datetime(1899, 12, 30)


def soffice(work, args):
    profile = "file://" + os.path.join(work, "profile")
    env = dict(os.environ, HOME=work)
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", *args],
                   env=env, check=True, capture_output=True, timeout=300)


def convert(work, source, target_filter, outdir):
    soffice(work, ["--convert-to", target_filter, "--outdir", outdir, source])


def day_number(text):
    """The day number of a date text of the CSV export, or None."""
    for form in ("%Y-%m-%d %H:%M:%S", "%Y-%m-%d", "%m/%d/%Y", "%m/%d/%y %H:%M", "%H:%M:%S"):
        try:
            when = datetime.datetime.strptime(text, form)
        except ValueError:
            continue
        if form == "%H:%M:%S":
            return (when - datetime.datetime(1900, 1, 1)).total_seconds() / 86400
        return (when - EPOCH).total_seconds() / 86400
    return None


def expected_csv(work, book):
    """Every sheet of book as the office suite exports it: raw values, UTF-8."""
    outdir = os.path.join(work, "csv")
    os.makedirs(outdir, exist_ok=True)
    # Separator, quote, UTF-8, first line 1, cell formats, English (US), quoted
    # as text, detect special numbers, not as shown, no formulas, no trimming, all sheets.
    convert(work, book, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1",
            outdir)
    name = os.path.splitext(os.path.basename(book))[0]
    for path in sorted(glob.glob(os.path.join(outdir, name + "-*.csv"))):
        sheet = os.path.basename(path)[len(name) + 1:-4]
        with open(path, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        for row in rows:
            for i, cell in enumerate(row):
                number = day_number(cell)
                if number is not None:
                    row[i] = repr(round(number, 9))
        target = os.path.join(HERE, f"{os.path.basename(book)}.{sheet}.expected.csv")
        with open(target, "w", encoding="utf-8", newline="") as f:
            csv.writer(f, lineterminator="\n").writerows(rows)
        os.remove(path)


def switch_to_1904(source, target):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for item in old.infolist():
            data = old.read(item.filename)
            if item.filename == "xl/workbook.xml":
                data = data.replace(b"<workbookPr ", b'<workbookPr date1904="1" ')
            new.writestr(item, data)


# ---- hand-made parts -------------------------------------------------------------------

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def xlsx_bytes(sheets, shared=None, workbook_pr="", styles=None, compression=zipfile.ZIP_DEFLATED):
    """An xlsx of the given (name, sheet XML or None for a missing part) pairs."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        entries = "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>'
                          for i, (n, _) in enumerate(sheets))
        z.writestr("xl/workbook.xml",
                   f'<?xml version="1.0"?><workbook xmlns="{MAIN}" xmlns:r="{RELS}">{workbook_pr}'
                   f"<sheets>{entries}</sheets></workbook>")
        rels = "".join(f'<Relationship Id="rId{i + 1}" Type="{RELS}/worksheet" Target="worksheets/sheet{i + 1}.xml"/>'
                       for i in range(len(sheets)))
        z.writestr("xl/_rels/workbook.xml.rels",
                   f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}</Relationships>')
        for i, (_, body) in enumerate(sheets):
            if body is not None:
                z.writestr(f"xl/worksheets/sheet{i + 1}.xml", body)
        if shared is not None:
            items = "".join(f"<si><t>{s}</t></si>" for s in shared)
            z.writestr("xl/sharedStrings.xml", f'<?xml version="1.0"?><sst xmlns="{MAIN}">{items}</sst>')
        if styles is not None:
            z.writestr("xl/styles.xml", styles)
    return out.getvalue()


def sheet(rows):
    return f'<?xml version="1.0"?><worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>'


def ods_bytes(table_xml):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml",
                   '<?xml version="1.0"?><office:document-content'
                   ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
                   ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
                   ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
                   ' xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0">'
                   f"<office:body><office:spreadsheet>{table_xml}</office:spreadsheet></office:body>"
                   "</office:document-content>")
    return out.getvalue()


def claim_sizes(data, claimed):
    """The zip with every entry's uncompressed size field set to claimed."""
    data = bytearray(data)
    for match in re.finditer(rb"PK\x03\x04", bytes(data)):
        struct.pack_into("<I", data, match.start() + 22, claimed)
    for match in re.finditer(rb"PK\x01\x02", bytes(data)):
        struct.pack_into("<I", data, match.start() + 24, claimed)
    return bytes(data)


def write_hostile():
    folder = os.path.join(HERE, "hostile")
    os.makedirs(folder, exist_ok=True)
    files = {}
    # Cells every reader must answer for: a formula without a computed value, an
    # error, a shared string past the table, an inline string, cells without a
    # reference following the one before, a date typed as text in ISO form.
    files["edge.xlsx"] = xlsx_bytes(
        [("Edge", sheet('<row r="1"><c r="A1"><f>1+1</f></c><c r="B1"><v>5</v></c><c><v>6</v></c></row>'
                        '<row r="2"><c r="A2" t="e"><v>#DIV/0!</v></c></row>'
                        '<row r="3"><c r="A3" t="s"><v>7</v></c><c r="B3" t="s"><v>-1</v></c></row>'
                        '<row r="4"><c r="A4" t="inlineStr"><is><t>inline</t></is></c>'
                        '<c r="B4" t="s"><v>1</v></c></row>'
                        '<row><c r="A5" t="str"><f>"x"</f><v>formula text</v></c></row>'
                        '<row r="7"><c r="A7" t="d"><v>2024-03-01T06:00:00</v></c></row>'))],
        shared=["zero", "one"])
    # Number formats that show dates and times, and ones that only look alike.
    formats = {164: "[h]:mm", 165: '"day" 0.00', 166: "[Red]0.00", 167: "mmm-yy"}
    styles = (f'<?xml version="1.0"?><styleSheet xmlns="{MAIN}"><numFmts>'
              + "".join(f'<numFmt numFmtId="{i}" formatCode="{c.replace(chr(34), "&quot;")}"/>'
                        for i, c in formats.items())
              + '</numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/>'
              + "".join(f'<xf numFmtId="{i}"/>' for i in formats) + "</cellXfs></styleSheet>")
    files["styles.xlsx"] = xlsx_bytes(
        [("Styles", sheet('<row r="1"><c r="A1" s="1"><v>45351</v></c><c r="B1" s="2"><v>1.25</v></c>'
                          '<c r="C1" s="3"><v>3</v></c><c r="D1" s="4"><v>4</v></c>'
                          '<c r="E1" s="99"><v>5</v></c><c r="F1" s="5"><v>45352</v></c>'
                          '<c r="G1" s="0"><v>7</v></c></row>'))],
        styles=styles)
    files["empty.xlsx"] = xlsx_bytes([("Empty", sheet(""))])
    files["missing-part.xlsx"] = xlsx_bytes([("Gone", None)])
    files["broken-xml.xlsx"] = xlsx_bytes([("Broken", sheet('<row r="1"><c r="A1"><v>1</v></c>')[:-30])])
    files["doctype.xlsx"] = xlsx_bytes(
        [("Lol", '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]>'
                 f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>')])
    files["huge-reference.xlsx"] = xlsx_bytes(
        [("Far", sheet('<row r="4294967297"><c r="XFE99999999999"><v>1</v></c></row>'
                       '<row r="2"><c r="A2"><v>2</v></c></row>'))])
    files["claims-gigabytes.xlsx"] = claim_sizes(
        xlsx_bytes([("Claims", sheet('<row r="1"><c r="A1"><v>1</v></c></row>'))]), 0xFFFFFFF0)
    # 136 MiB of blanks after the sheet's start: past what one part may unpack to.
    blanks = b" " * (136 << 20)
    bomb = io.BytesIO()
    with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("xl/workbook.xml",
                   f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets><sheet name="Bomb" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", f'<worksheet xmlns="{MAIN}">'.encode() + blanks + b"</worksheet>")
    files["bomb.xlsx"] = bomb.getvalue()
    # The largest sheet an office suite holds, every cell repeated from one element,
    # and counts far past it.
    files["repeated.ods"] = ods_bytes(
        '<table:table table:name="Huge">'
        '<table:table-row><table:table-cell office:value-type="float" office:value="1"/>'
        '<table:table-cell office:value-type="string"><text:p>2</text:p></table:table-cell>'
        '<table:table-cell table:number-columns-repeated="16382" office:value-type="float" office:value="3"/></table:table-row>'
        '<table:table-row table:number-rows-repeated="1048575">'
        '<table:table-cell table:number-columns-repeated="16384" office:value-type="float" office:value="9"/></table:table-row>'
        '<table:table-row table:number-rows-repeated="4294967296">'
        '<table:table-cell table:number-columns-repeated="99999999999" office:value-type="float" office:value="8"/></table:table-row>'
        "</table:table>")
    files["cells.ods"] = ods_bytes(
        '<table:table table:name="Cells">'
        '<table:table-row><table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0"'
        ' calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>'
        '<table:table-cell table:formula="of:=A9"/>'
        '<table:table-cell office:value-type="date" office:date-value="2024-02-29T12:00:00"/>'
        '<table:table-cell office:value-type="boolean" office:boolean-value="true"/>'
        '<table:table-cell office:value-type="percentage" office:value="0.25"/>'
        '<table:table-cell office:value-type="time" office:time-value="PT06H30M00S"/></table:table-row>'
        '<table:table-row><table:table-cell table:number-columns-spanned="2" office:value-type="float" office:value="7"/>'
        '<table:covered-table-cell/><table:table-cell office:value-type="string">'
        '<text:p>a<text:s text:c="2"/>b</text:p><text:p>c</text:p></table:table-cell></table:table-row>'
        "</table:table>")
    # 4 MiB of blanks: unpacked and read, in a file of a few KiB.
    small = io.BytesIO()
    with zipfile.ZipFile(small, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("xl/workbook.xml",
                   f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets><sheet name="Blanks" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1"><v>4</v></c></row>'.encode()
                   + b" " * (4 << 20) + b"</sheetData></worksheet>")
    files["small-bomb.xlsx"] = small.getvalue()
    # The data export's records: a number in B1, a label in A2 (code page 1252), a
    # blank, then a label whose length runs past the end of the file.
    def record(code, payload):
        return struct.pack("<HH", code, len(payload)) + payload
    records = (b"\x09\x08\x08\x00\x00\x05\x10\x00\x00\x00\x00\x00"
               + record(0x0200, struct.pack("<5H", 0, 2, 0, 2, 0))
               + record(0x0003, struct.pack("<HH3xd", 0, 1, 2.5))
               + record(0x0004, struct.pack("<HH3xB", 1, 0, 6) + "Zürich".encode("cp1252"))
               + record(0x0001, struct.pack("<HH3x", 1, 1)))
    files["records.xls"] = records + b"\x0A\x00\x00\x00"
    files["records-truncated.xls"] = records + struct.pack("<HH", 0x0004, 200) + b"\x00" * 10
    files["not-a-workbook.xlsx"] = b"Month,Sales\nJan,10\n"
    files["truncated.xlsx"] = files["edge.xlsx"][: len(files["edge.xlsx"]) // 2]
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    with tempfile.TemporaryDirectory() as work:
        books = []
        for target in ("xlsx", "ods", "xls:MS Excel 97"):
            convert(work, os.path.join(HERE, "table.csv"), target, work)
        for ext in ("xlsx", "ods", "xls"):
            shutil.copy(os.path.join(work, "table." + ext), os.path.join(HERE, "table." + ext))
            books.append(os.path.join(HERE, "table." + ext))
        writer = os.path.join(work, "write_mixed")
        subprocess.run(["gcc", "-o", writer, os.path.join(HERE, "write_mixed.c"),
                        *subprocess.run(["pkg-config", "--cflags", "--libs", "xlsxwriter"],
                                        check=True, capture_output=True, text=True).stdout.split()],
                       check=True)
        subprocess.run([writer, os.path.join(HERE, "mixed.xlsx")], check=True)
        switch_to_1904(os.path.join(HERE, "mixed.xlsx"), os.path.join(HERE, "mixed1904.xlsx"))
        books += [os.path.join(HERE, "mixed.xlsx"), os.path.join(HERE, "mixed1904.xlsx")]
        for book in books:
            expected_csv(work, book)
    write_hostile()


if __name__ == "__main__":
    main()
