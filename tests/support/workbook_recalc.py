"""Recalculates workbooks as a user's LibreOffice does once told to compute every formula on
opening (the profile's Calc setting "recalculation on file load: always"), after editing cells
the way a user of openpyxl would.

    workbook_recalc.py SOFFICE FOLDER WORKBOOK[:SHEET!CELL=VALUE[;SHEET!CELL=VALUE...]] ...

Each workbook is copied into FOLDER, with its edits made by openpyxl (a value that reads as a
number is set as one), then LibreOffice saves every copy again as xlsx with the values it
computed. Prints the paths of the recalculated workbooks, one a line, in the order named."""
import os
import shutil
import subprocess
import sys

import openpyxl

PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
 xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load">
 <prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load">
 <prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def number_or_text(value):
    try:
        return float(value)
    except ValueError:
        return value


def edited_copy(folder, number, spec):
    path, _, edits = spec.partition(":")
    copy = os.path.join(folder, f"edited-{number}.xlsx")
    if not edits:
        shutil.copyfile(path, copy)
        return copy
    book = openpyxl.load_workbook(path)
    for edit in filter(None, edits.split(";")):
        where, _, value = edit.partition("=")
        sheet, _, cell = where.rpartition("!")
        book[sheet][cell] = number_or_text(value)
    book.save(copy)
    return copy


def main():
    soffice, folder, specs = sys.argv[1], sys.argv[2], sys.argv[3:]
    profile = os.path.join(folder, "profile", "user")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write(PROFILE)
    copies = [edited_copy(folder, number, spec) for number, spec in enumerate(specs)]
    out = os.path.join(folder, "recalculated")
    subprocess.run([soffice, "--headless", "--norestore",
                    "-env:UserInstallation=file://" + os.path.join(folder, "profile"),
                    "--convert-to", "xlsx", "--outdir", out] + copies,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for copy in copies:
        result = os.path.join(out, os.path.basename(copy))
        if not os.path.exists(result):
            sys.exit("LibreOffice wrote no " + result)
        print(result)


main()
