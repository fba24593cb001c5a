"""Writes the workbooks the import tests read into the folder given as the only argument.

book.xlsx comes from openpyxl, as a spreadsheet program would write it; the others are assembled
with zipfile, part by part, to hold what openpyxl never writes (inline strings, odd relationship
targets) and what a damaged or hostile file may hold.
"""
import datetime
import os
import sys
import zipfile

import openpyxl

out = sys.argv[1]


def path(name):
    return os.path.join(out, name)


# --- openpyxl ---------------------------------------------------------------------------------
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Produits"
ws.append(["Nom", "Prix", "Qté", "Date"])
ws.append(["Café", 12.0, 0.30000000000000004, datetime.date(2024, 1, 31)])
ws["A3"] = "Thé vert"
ws["C3"] = 2.5
ws.append([None, None, None, None])  # a blank row in the middle
ws["A5"] = "  padded  "
ws["B5"] = 1 / 3
ws["C5"] = 6130001000012
other = wb.create_sheet("Other")
other.append(["not", "this", "sheet"])
wb.save(path("book.xlsx"))

# Formulas as a script writes them: openpyxl saves no result, so each cell holds "=..." and no
# value until a spreadsheet program computes and saves it. Row 3 is blank.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Nom", "Prix", "Coût", "Quantité"])
ws.append(["Sirop", "=100/1.19", 50, 3])
ws["A4"], ws["B4"], ws["C4"], ws["D4"] = "Gel", 200, "=B4*0.6", 2
ws["A5"], ws["B5"], ws["C5"], ws["D5"] = "Savon", 150, 90, "=2+3"
ws["A6"], ws["B6"], ws["C6"], ws["D6"] = "Thé", 300, 100, 5
wb.save(path("formulas.xlsx"))

# Cells a price, a cost or a stock column cannot read: a text cell and an error cell, as a
# spreadsheet program saves them; a negative stock (a count) and a negative price stored as numbers.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Nom", "Prix", "Coût", "Quantité", "TVA"])
ws.append(["Texte", "12a4", 50, 3, 19])
ws.append(["Erreur", 100, "#N/A", 2, 19])
ws.append(["Dette", 100, 50, -2, 0.19])
ws.append(["Bon", 120.5, 60, 1, 9])
wb.save(path("unreadable.xlsx"))
ws.append(["Négatif", -5, 60, 1, 9])
wb.save(path("negative.xlsx"))

# --- zipfile -------------------------------------------------------------------------------------
CT = ('<?xml version="1.0" encoding="UTF-8"?>'
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
WB = ('<?xml version="1.0" encoding="UTF-8"?>'
      '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
      '<sheets><sheet name="S" sheetId="1" r:id="rId7"/></sheets></workbook>')


def rels(target):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="x" Target="wrong.xml"/>'
            f'<Relationship Id="rId7" Type="x" Target="{target}"/></Relationships>')


def sheet(rows_xml):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f'<sheetData>{rows_xml}</sheetData></worksheet>')


def book(name, parts):
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT)
        for part, text in parts.items():
            z.writestr(part, text)


INLINE = ('<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c>'
          '<c r="B1" t="inlineStr"><is><r><t>Pri</t></r><r><t>ce</t></r></is></c></row>'
          '<row r="2"><c r="A2" t="inlineStr"><is><t>Tea</t></is></c><c r="B2"><v>3</v></c></row>')
# Shared strings (one of rich-text runs, one under a namespace prefix) and numbers as stored.
book("numbers.xlsx", {
    "xl/sharedStrings.xml": '<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                            '<x:si><x:t>Name</x:t></x:si><x:si><x:r><x:t>Val</x:t></x:r><x:r><x:t>ue</x:t></x:r></x:si>'
                            '<x:si><x:t xml:space="preserve"> Café </x:t></x:si></x:sst>',
    "xl/worksheets/sheet1.xml": sheet(
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
        '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>12.0</v></c></row>'
        '<row r="3"><c r="A3"><v>0.30000000000000004</v></c><c r="B3" t="n"><v>1E3</v></c></row>'
        '<row r="4"><c r="A4"><v>-0.0000001</v></c><c r="B4" t="e"><v>#DIV/0!</v></c></row>'
        '<row r="5"><c r="A5" t="b"><v>1</v></c><c r="B5"><v>2.0000004</v></c></row>'
        '<row r="6"><c r="A6"><v>abc</v></c><c r="B6" t="s"><v>x</v></c></row>')})


def text_cell(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


def number_cell(ref, value, formula=None):
    f = f"<f>{formula}</f>" if formula else ""
    return f'<c r="{ref}">{f}<v>{value}</v></c>'


# Prices, costs and stocks stored as numbers (one the cached result of a formula, as a spreadsheet
# program saves it) and the same kinds of values typed as text.
PRICE_ROWS = [
    ("Formula", number_cell("B{r}", "84.033613445378151", "100/1.19"), number_cell("C{r}", "96.805"),
     number_cell("D{r}", "2.5")),
    ("Halves", number_cell("B{r}", "1234.5"), number_cell("C{r}", "0.005"), number_cell("D{r}", "0.0005")),
    ("Just below", number_cell("B{r}", "0.004999"), number_cell("C{r}", "2.675"), number_cell("D{r}", "1.0005")),
    ("Typed", text_cell("B{r}", "84.034"), text_cell("C{r}", "96,80"), text_cell("D{r}", "1.5")),
]
price_xml = ('<row r="1">' + text_cell("A1", "Name") + text_cell("B1", "Price") + text_cell("C1", "Cost")
             + text_cell("D1", "Stock") + '</row>')
for i, (name, *cells) in enumerate(PRICE_ROWS, start=2):
    price_xml += f'<row r="{i}">' + text_cell(f"A{i}", name) + "".join(c.format(r=i) for c in cells) + "</row>"
book("prices.xlsx", {"xl/worksheets/sheet1.xml": sheet(price_xml)})
# A formula whose result was saved, whatever its kind, reads as that result; an empty text result
# is a value too.
saved_xml = ('<row r="1">' + text_cell("A1", "Name") + text_cell("B1", "Price") + text_cell("C1", "Code") + '</row>'
             + '<row r="2">' + text_cell("A2", "Sirop") + number_cell("B2", "84.033613445378151", "100/1.19")
             + '<c r="C2" t="str"><f>""</f><v></v></c></row>')
book("saved_formulas.xlsx", {"xl/worksheets/sheet1.xml": sheet(saved_xml)})
# A price stored as a number beyond what the program keeps, on the third data row.
beyond_xml = ('<row r="1">' + text_cell("A1", "Name") + text_cell("B1", "Prix") + '</row>'
              + '<row r="2">' + text_cell("A2", "A") + number_cell("B2", "5") + '</row>'
              + '<row r="3">' + text_cell("A3", "B") + number_cell("B3", "6") + '</row>'
              + '<row r="4">' + text_cell("A4", "C") + number_cell("B4", "1E15") + '</row>')
book("beyond.xlsx", {"xl/worksheets/sheet1.xml": sheet(beyond_xml)})
# A barcode pasted into the price column, then into the cost column, between rows a product takes;
# the last at the most a product's price may be.
dear_xml = ('<row r="1">' + text_cell("A1", "Name") + text_cell("B1", "Price") + text_cell("C1", "Cost") + '</row>'
            + '<row r="2">' + text_cell("A2", "Honey") + number_cell("B2", "250") + number_cell("C2", "180") + '</row>'
            + '<row r="3">' + text_cell("A3", "Scanned") + number_cell("B3", "6130000000022") + '</row>'
            + '<row r="4">' + text_cell("A4", "Oil") + number_cell("B4", "320") + number_cell("C4", "6130000000022")
            + '</row>'
            + '<row r="5">' + text_cell("A5", "Gold") + number_cell("B5", "100000000") + '</row>')
book("barcode_prices.xlsx", {"xl/worksheets/sheet1.xml": sheet(dear_xml)})
# Inline strings, the sheet found through the workbook's relationships (a target with a leading "/").
book("inline.xlsx", {"xl/workbook.xml": WB, "xl/_rels/workbook.xml.rels": rels("/xl/worksheets/data.xml"),
                     "xl/worksheets/data.xml": sheet(INLINE)})
# A relative target, put under xl/.
book("relative.xlsx", {"xl/workbook.xml": WB, "xl/_rels/workbook.xml.rels": rels("sheets/first.xml"),
                       "xl/sheets/first.xml": sheet(INLINE)})
# No workbook part: the default worksheet path; cells without "r"; a formula's text result.
book("default_path.xlsx", {"xl/worksheets/sheet1.xml": sheet(
    '<row><c t="inlineStr"><is><t>Name</t></is></c><c t="inlineStr"><is><t>Code</t></is></c></row>'
    '<row><c t="str"><f>A1</f><v>#N/A</v></c><c><v>00123</v></c></row>')})
# The relationship points at a part the archive does not have.
book("missing_sheet.xlsx", {"xl/workbook.xml": WB, "xl/_rels/workbook.xml.rels": rels("worksheets/gone.xml")})
# A column reference far beyond the last column a sheet can have.
book("huge_column.xlsx", {"xl/worksheets/sheet1.xml": sheet(
    '<row><c r="A1" t="inlineStr"><is><t>Name</t></is></c><c r="ZZZZZZZZZZ1"><v>1</v></c></row>'
    '<row><c r="A2"><v>2</v></c></row>')})
# The last column there is, XFD, is fine (a sheet of 2 × 16 384 cells).
book("last_column.xlsx", {"xl/worksheets/sheet1.xml": sheet(
    '<row><c r="A1" t="inlineStr"><is><t>Name</t></is></c><c r="XFD1"><v>1</v></c></row>'
    '<row><c r="A2"><v>2</v></c></row>')})
# A shared-string index past the table's end.
book("bad_index.xlsx", {
    "xl/sharedStrings.xml": '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                            '<si><t>Name</t></si></sst>',
    "xl/worksheets/sheet1.xml": sheet('<row><c r="A1" t="s"><v>0</v></c></row><row><c r="A2" t="s"><v>5</v></c></row>')})
# Only a header row.
book("header_only.xlsx", {"xl/worksheets/sheet1.xml": sheet('<row><c t="inlineStr"><is><t>Name</t></is></c></row>')})
# Broken XML.
book("broken_xml.xlsx", {"xl/worksheets/sheet1.xml": sheet('<row><c r="A1"><v>1</v></row>')})
# Many rows and one cell far to the right: filled to that width they would be 50 000 × 16 384 cells.
wide = "".join(f'<row><c r="A{i}"><v>{i}</v></c></row>' for i in range(1, 50001))
wide += '<row><c r="A50001"><v>1</v></c><c r="XFD50001"><v>1</v></c></row>'
book("wide.xlsx", {"xl/worksheets/sheet1.xml": sheet(wide)})
# A zip bomb: a worksheet part that inflates to more than 200 MiB from a few hundred KB.
with zipfile.ZipFile(path("bomb.xlsx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr("[Content_Types].xml", CT)
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
        f.write(b'<?xml version="1.0"?><worksheet><sheetData>')
        chunk = b" " * (1 << 20)
        for _ in range(201):
            f.write(chunk)
        f.write(b"</sheetData></worksheet>")

# --- text files ----------------------------------------------------------------------------------
# A product list saved as "Unicode text": UTF-16 behind its byte-order mark, in both byte orders,
# and the same without its mark.
UNICODE_TEXT = "Nom\tPrix\tQuantité\r\nCafé moulu\t450,50\t12\r\nشاي\t120\t3\r\n"
for name, codec, mark in (("utf16le.csv", "utf-16-le", True), ("utf16be.csv", "utf-16-be", True),
                          ("utf16_no_mark.csv", "utf-16-le", False)):
    with open(path(name), "wb") as f:
        f.write((("\ufeff" if mark else "") + UNICODE_TEXT).encode(codec))
