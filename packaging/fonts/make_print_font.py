#!/usr/bin/python3
"""Makes the print font: a copy of Noto Sans Mono CJK SC whose text comes back out of a PDF.

A PDF writer maps each glyph back to the lowest code point that uses it. The original gives one
glyph to several code points (radicals, compatibility forms, the em space), so a printed 风, 页 or
胶 would be read back as a look-alike and could not be searched or copied. In this copy every
glyph that a GBK character uses belongs to that character alone: other code points lose it, and
where two GBK characters shared a glyph the second gets a copy of its own. Every GBK character
is exactly one column (single byte) or two (double byte) wide, so byte-counted columns line up,
and no substitution or positioning table can move a glyph away from its character. The one GBK
character the original lacks, ≒, is drawn from its equals sign.

Usage: make_print_font.py COLLECTION FACE FAMILY OUTPUT
"""

import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTCollection


def gbk_repertoire():
    """Each GBK character with its bytes, as the system's iconv (the program's) decodes them."""
    codes = [bytes([c]) for c in range(0x20, 0x7F)]
    codes += [bytes([lead, trail]) for lead in range(0x81, 0xFF) for trail in range(0x40, 0xFF)
              if trail != 0x7F]
    # One code a line: a code that is no character leaves its line empty.
    decoded = subprocess.run(['iconv', '-c', '-f', 'GBK', '-t', 'UTF-8'],
                             input=b'\n'.join(codes) + b'\n', capture_output=True,
                             check=False).stdout.decode('utf-8').split('\n')
    return {ord(text): code for code, text in zip(codes, decoded) if len(text) == 1}


def in_gb2312(code):
    """The common set, which keeps the original glyph when two characters share one."""
    return len(code) == 2 and 0xA1 <= code[0] <= 0xF7 and 0xA1 <= code[1] <= 0xFE


def open_face(collection, face):
    for font in TTCollection(collection, lazy=True, recalcBBoxes=False).fonts:
        if font['name'].getDebugName(4) == face:
            return font
    sys.exit(f'{face} is not in {collection}')


class GlyphSlots:
    """Glyphs that no character reaches any more, given out from the end for new glyphs."""

    def __init__(self, font, used):
        self.font = font
        order = font.getGlyphOrder()
        self.free = [name for name in order[1:] if name not in used]
        top = font['CFF '].cff.topDictIndex[0]
        self.top = top
        self.index = top.CharStrings.charStringsIndex

    def take(self, charstring, fd, metrics, vertical):
        name = self.free.pop()
        gid = self.font.getGlyphID(name)
        self.index[gid] = charstring
        self.top.FDSelect[gid] = fd
        self.font['hmtx'][name] = metrics
        if vertical is not None:
            self.font['vmtx'][name] = vertical
        return name

    def copy(self, source):
        gid = self.font.getGlyphID(source)
        vertical = self.font['vmtx'][source] if 'vmtx' in self.font else None
        return self.take(self.index[gid], self.top.FDSelect[gid], self.font['hmtx'][source],
                         vertical)


def share_out(font, cmap, repertoire, slots):
    """The characters that share a glyph: one keeps it, each other one gets a copy."""
    claimants = {}
    for char in sorted(repertoire):
        if char in cmap:
            claimants.setdefault(cmap[char], []).append(char)
    for glyph, chars in claimants.items():
        if len(chars) < 2:
            continue
        chars.sort(key=lambda c: (not in_gb2312(repertoire[c]), c))
        for char in chars[1:]:
            cmap[char] = slots.copy(glyph)


def approximately_equal(font, cmap, slots):
    """≒ (not in the original): the full-width equals sign with a dot above and one below."""
    base = cmap[0xFF1D]
    top = font['CFF '].cff.topDictIndex[0]
    gid = font.getGlyphID(base)
    fd = top.FDSelect[gid]
    private = top.FDArray[fd].Private
    bounds = BoundsPen(None)
    top.CharStrings[base].draw(bounds)
    x_min, y_min, x_max, y_max = bounds.bounds
    width = font['hmtx'][base][0]
    encoded = None if width == private.defaultWidthX else width - private.nominalWidthX
    pen = T2CharStringPen(encoded, None)
    top.CharStrings[base].draw(pen)
    radius = 0.045 * font['head'].unitsPerEm
    for x, y in ((x_min + 2 * radius, y_max + 2.2 * radius),
                 (x_max - 2 * radius, y_min - 2.2 * radius)):
        k = 0.5523 * radius
        pen.moveTo((x + radius, y))
        pen.curveTo((x + radius, y + k), (x + k, y + radius), (x, y + radius))
        pen.curveTo((x - k, y + radius), (x - radius, y + k), (x - radius, y))
        pen.curveTo((x - radius, y - k), (x - k, y - radius), (x, y - radius))
        pen.curveTo((x + k, y - radius), (x + radius, y - k), (x + radius, y))
        pen.closePath()
    charstring = pen.getCharString(private, top.CharStrings.globalSubrs)
    vertical = font['vmtx'][base] if 'vmtx' in font else None
    return slots.take(charstring, fd, font['hmtx'][base], vertical)


def set_columns(font, cmap, repertoire):
    """A single-byte character one column wide, a double-byte one two."""
    column = font['head'].unitsPerEm // 2
    hmtx = font['hmtx']
    for char, code in repertoire.items():
        if char in cmap:
            hmtx[cmap[char]] = (column * len(code), hmtx[cmap[char]][1])


def write_cmap(font, cmap):
    table = font['cmap']
    table.tables = [sub for sub in table.tables if sub.platformID in (0, 3) and sub.format in (4, 12)]
    for sub in table.tables:
        sub.cmap = {c: g for c, g in cmap.items() if sub.format == 12 or c <= 0xFFFF}


def rename(font, family):
    postscript = family.replace(' ', '') + '-Regular'
    name = font['name']
    name.names = [n for n in name.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        for name_id, text in ((1, family), (2, 'Regular'), (3, f'Hestrel;{postscript}'),
                              (4, family), (6, postscript)):
            name.setName(text, name_id, platform, encoding, language)
    cff = font['CFF '].cff
    cff.fontNames = [postscript]
    cff.topDictIndex[0].FullName = family
    cff.topDictIndex[0].FamilyName = family


def main():
    collection, face, family, output = sys.argv[1:5]
    font = open_face(collection, face)
    repertoire = gbk_repertoire()
    original = font.getBestCmap()
    # A glyph that a GBK character uses is reached by that character only.
    taken = {original[c] for c in repertoire if c in original}
    cmap = {c: g for c, g in original.items() if g not in taken}
    cmap.update({c: original[c] for c in repertoire if c in original})
    slots = GlyphSlots(font, set(cmap.values()))
    share_out(font, cmap, repertoire, slots)
    # A font without a tab gets the space's glyph for it when Qt draws, and the lowest code point
    # of that glyph, the tab, would then read back for every space: the tab draws a blank of its own.
    cmap[0x09] = slots.copy(cmap[0x20])
    if 0x2252 in repertoire and 0x2252 not in cmap:
        cmap[0x2252] = approximately_equal(font, cmap, slots)
    missing = [f'U+{c:04X}' for c in sorted(repertoire) if c not in cmap]
    if missing:
        sys.exit(f'{face} lacks GBK characters: {" ".join(missing)}')
    set_columns(font, cmap, repertoire)
    write_cmap(font, cmap)
    for table in ('GSUB', 'GPOS'):
        if table in font:
            del font[table]
    rename(font, family)
    font.save(output)


if __name__ == '__main__':
    main()
