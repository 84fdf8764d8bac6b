#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns a `tmux capture-pane -p -e` capture (text with SGR colour sequences) into an HTML page
that shows it cell for cell, in the PC text-mode palette, for a headless browser to photograph.

Usage: ansi_to_html.py < capture.ansi > capture.html
"""

import html
import re
import sys

# The sixteen text colours of a PC colour screen, in the order of the terminal's colour numbers
# (1 is red, 4 blue: the PC numbers them the other way round).
PALETTE = [
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
]
# What the terminal shows where the program set no colour.
DEFAULT_FOREGROUND = "#aaaaaa"
DEFAULT_BACKGROUND = "#000000"

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def colour_256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return "#%02x%02x%02x" % (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    grey = 8 + 10 * (n - 232)
    return "#%02x%02x%02x" % (grey, grey, grey)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.foreground = None
        self.background = None
        self.bold = False
        self.reverse = False

    def apply(self, parameters):
        codes = [int(p) if p else 0 for p in re.split("[;:]", parameters)] if parameters else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif code == 7:
                self.reverse = True
            elif code == 27:
                self.reverse = False
            elif 30 <= code <= 37:
                self.foreground = PALETTE[code - 30]
            elif 90 <= code <= 97:
                self.foreground = PALETTE[code - 90 + 8]
            elif code == 39:
                self.foreground = None
            elif 40 <= code <= 47:
                self.background = PALETTE[code - 40]
            elif 100 <= code <= 107:
                self.background = PALETTE[code - 100 + 8]
            elif code == 49:
                self.background = None
            elif code in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = colour_256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = "#%02x%02x%02x" % tuple(codes[i + 2 : i + 5])
                    i += 4
                else:
                    colour = None
                if code == 38:
                    self.foreground = colour
                else:
                    self.background = colour
            i += 1

    def style(self):
        foreground = self.foreground or DEFAULT_FOREGROUND
        background = self.background or DEFAULT_BACKGROUND
        if self.reverse:
            foreground, background = background, foreground
        weight = "font-weight:bold;" if self.bold else ""
        return "color:%s;background:%s;%s" % (foreground, background, weight)


def convert(capture, rows, columns):
    pen = Pen()
    lines = capture.split("\n")[:rows]
    out = []
    for line in lines:
        cells = []
        position = 0
        for match in SGR.finditer(line):
            cells.extend((ch, pen.style()) for ch in line[position : match.start()])
            pen.apply(match.group(1))
            position = match.end()
        cells.extend((ch, pen.style()) for ch in line[position:])
        # tmux leaves out trailing cells in the default colours; put them back.
        cells.extend((" ", Pen().style()) for _ in range(columns - len(cells)))
        out.append('<div class="row">' + "".join(
            '<span style="%s">%s</span>' % (style, html.escape(ch)) for ch, style in cells) +
            "</div>")
    return out


def main():
    rows, columns = 25, 80
    body = "\n".join(convert(sys.stdin.read(), rows, columns))
    sys.stdout.write("""<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; padding: 12px; background: %s; }
.row { font: 20px/23px "DejaVu Sans Mono", monospace; height: 23px; white-space: pre;
       overflow: hidden; }
.row span { display: inline-block; width: 12px; height: 23px; overflow: hidden;
            text-align: center; vertical-align: top; }
</style></head><body>
%s
</body></html>
""" % (DEFAULT_BACKGROUND, body))


if __name__ == "__main__":
    main()
