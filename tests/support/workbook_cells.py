"""Prints every cell of the workbooks named as the tests read them, one a line, fields parted by
tabs: the workbook's place among those named (from 0), sheet, cell, f (formula) / n (number) / s (text), the formula or value, the value the file
keeps for a formula (nothing for other cells), the cell's note. Numbers as Python writes a float; tabs and line ends in
texts as spaces."""
import sys

import openpyxl


def shown(value):
    if value is None:
        return ""
    if isinstance(value, (int, float)):
        return repr(float(value))
    return str(value).replace("\t", " ").replace("\r", " ").replace("\n", " ")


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
                cached = shown(kept[cell.coordinate].value) if kind == "f" else ""
                print("\t".join([str(number), sheet.title, cell.coordinate, kind,
                                 shown(cell.value), cached, shown(comment)]))


for number, path in enumerate(sys.argv[1:]):
    dump(number, path)
