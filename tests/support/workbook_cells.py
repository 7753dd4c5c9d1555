"""Prints every cell of the workbooks named as the tests read them, one a line, fields parted by
tabs: the workbook's place among those named (from 0), sheet, cell, f (formula) / n (number) /
s (text), the formula or value, the value the file keeps for a formula (nothing for other
cells), the cell's note. Numbers as Python writes a float; tabs and line ends in texts as spaces.

After the cells, what else a user of the workbook meets, as lines of the same shape: each defined
name (sheet "#names", the name, s, what it refers to) and each sheet's page setup (sheet
"#print", the sheet's name, s, "key=value" parted by "|")."""
import sys

import openpyxl


def shown(value):
    if value is None:
        return ""
    if isinstance(value, (int, float)):
        return repr(float(value))
    return str(value).replace("\t", " ").replace("\r", " ").replace("\n", " ")


def line(number, sheet, cell, kind, value, cached="", comment=""):
    print("\t".join([str(number), sheet, cell, kind, shown(value), shown(cached), shown(comment)]))


def page_setup(sheet):
    setup = sheet.page_setup
    fit = sheet.sheet_properties.pageSetUpPr
    items = {
        "orientation": setup.orientation,
        "paper": setup.paperSize,
        "fitToPage": fit.fitToPage if fit else None,
        "fitToWidth": setup.fitToWidth,
        "fitToHeight": setup.fitToHeight,
        "titleRows": sheet.print_title_rows,
        "header": sheet.oddHeader.left.text,
        "headerRight": sheet.oddHeader.right.text,
        "footer": sheet.oddFooter.center.text,
        "state": sheet.sheet_state,
        "rowBreaks": ",".join(str(b.id) for b in sheet.row_breaks.brk),
    }
    return "|".join(f"{key}={'' if value is None else value}" for key, value in items.items())


def dump(number, path):
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    for sheet in formulas.worksheets:
        kept = values[sheet.title]
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if isinstance(cell.value, str) and cell.value.startswith("="):
                    kind = "f"
                elif isinstance(cell.value, (int, float)):
                    kind = "n"
                else:
                    kind = "s"
                comment = cell.comment.text if cell.comment else ""
                cached = kept[cell.coordinate].value if kind == "f" else None
                line(number, sheet.title, cell.coordinate, kind, cell.value, cached, comment)
    for name in formulas.defined_names.definedName:
        line(number, "#names", name.name, "s", name.attr_text)
    for sheet in formulas.worksheets:
        line(number, "#print", sheet.title, "s", page_setup(sheet))


for number, path in enumerate(sys.argv[1:]):
    dump(number, path)
