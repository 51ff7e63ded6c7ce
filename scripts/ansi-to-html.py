#!/usr/bin/env python3
# Turns a tmux `capture-pane -e -p` capture into an HTML page of COLS x ROWS cells in DejaVu Sans
# Mono, coloured from its SGR sequences, for the README's screenshots.
# Usage: ansi-to-html.py COLS ROWS FONT_PX LINE_PX < capture > page.html
import html
import re
import sys

DEFAULT_FG = (0xd0, 0xd0, 0xd0)
DEFAULT_BG = (0x00, 0x00, 0x00)
BASIC = [(0x00, 0x00, 0x00), (0xcd, 0x00, 0x00), (0x00, 0xcd, 0x00), (0xcd, 0xcd, 0x00),
         (0x00, 0x00, 0xee), (0xcd, 0x00, 0xcd), (0x00, 0xcd, 0xcd), (0xe5, 0xe5, 0xe5),
         (0x7f, 0x7f, 0x7f), (0xff, 0x00, 0x00), (0x00, 0xff, 0x00), (0xff, 0xff, 0x00),
         (0x5c, 0x5c, 0xff), (0xff, 0x00, 0xff), (0x00, 0xff, 0xff), (0xff, 0xff, 0xff)]
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
BRAILLE = re.compile("[\u2800-\u28ff]")
BRAILLE_SQUEEZE = 1233 / 1500  # DejaVu Sans Mono's advance over DejaVu Sans's Braille advance
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z])")


def palette(n):
    """The xterm 256-colour palette."""
    if n < 16:
        return BASIC[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    level = 8 + 10 * (n - 232)
    return (level, level, level)


class State:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None
        self.bg = None
        self.bold = self.dim = self.italic = self.underline = self.reverse = False

    def key(self):
        return (self.fg, self.bg, self.bold, self.dim, self.italic, self.underline, self.reverse)


def extended(params, i):
    """Reads the colour after 38 or 48 at params[i]; returns (colour, next index)."""
    if i + 1 < len(params) and params[i + 1] == 5 and i + 2 < len(params):
        return palette(params[i + 2] % 256), i + 3
    if i + 1 < len(params) and params[i + 1] == 2 and i + 4 < len(params):
        return tuple(min(255, p) for p in params[i + 2:i + 5]), i + 5
    return None, len(params)


def apply(state, text):
    params = [int(p) if p else 0 for p in re.split("[;:]", text)] if text else [0]
    i = 0
    while i < len(params):
        p = params[i]
        i += 1
        if p == 0:
            state.reset()
        elif p == 1:
            state.bold = True
        elif p == 2:
            state.dim = True
        elif p == 3:
            state.italic = True
        elif p == 4:
            state.underline = True
        elif p == 7:
            state.reverse = True
        elif p == 22:
            state.bold = state.dim = False
        elif p == 23:
            state.italic = False
        elif p == 24:
            state.underline = False
        elif p == 27:
            state.reverse = False
        elif 30 <= p <= 37:
            state.fg = BASIC[p - 30]
        elif 90 <= p <= 97:
            state.fg = BASIC[p - 90 + 8]
        elif p == 39:
            state.fg = None
        elif 40 <= p <= 47:
            state.bg = BASIC[p - 40]
        elif 100 <= p <= 107:
            state.bg = BASIC[p - 100 + 8]
        elif p == 49:
            state.bg = None
        elif p in (38, 48):
            colour, i = extended(params, i - 1)
            if p == 38:
                state.fg = colour
            else:
                state.bg = colour


def css(key):
    fg, bg, bold, dim, italic, underline, reverse = key
    fg = fg or DEFAULT_FG
    bg = bg or DEFAULT_BG
    if reverse:
        fg, bg = bg, fg
    if dim:
        fg = tuple((2 * f + b) // 3 for f, b in zip(fg, bg))
    style = ["color:#%02x%02x%02x" % fg, "background:#%02x%02x%02x" % bg]
    if bold:
        style.append("font-weight:bold")
    if italic:
        style.append("font-style:italic")
    if underline:
        style.append("text-decoration:underline")
    return ";".join(style)


def convert(capture, cols, rows):
    """The capture's rows as lists of (style key, text) runs, each row padded to cols cells.
    tmux carries the attributes from one row to the next, so the state does too."""
    state = State()
    out = []
    for line in capture.split("\n")[:rows]:
        line = OTHER_ESCAPE.sub(lambda m: m.group(0) if m.group(0).endswith("m") else "", line)
        runs, width, pos = [], 0, 0
        for match in list(SGR.finditer(line)) + [None]:
            end = match.start() if match else len(line)
            text = line[pos:end].replace("\r", "")
            if text:
                runs.append((state.key(), text))
                width += len(text)
            if match:
                apply(state, match.group(1))
                pos = match.end()
        if width < cols:
            runs.append((state.key(), " " * (cols - width)))
        out.append(runs)
    while len(out) < rows:
        out.append([(State().key(), " " * cols)])
    return out


def cells(text):
    """The text escaped, each Braille pattern in a box one cell wide: DejaVu Sans Mono has none,
    so they come from DejaVu Sans, whose are wider, and are squeezed into the cell as a terminal
    does."""
    return BRAILLE.sub(lambda m: '<span class="b">%s</span>' % m.group(0), html.escape(text))


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: ansi-to-html.py COLS ROWS FONT_PX LINE_PX < capture > page.html")
    cols, rows, font_px, line_px = (int(a) for a in sys.argv[1:])
    capture = sys.stdin.buffer.read().decode("utf-8", "replace")
    if capture.endswith("\n"):
        capture = capture[:-1]
    body = []
    for runs in convert(capture, cols, rows):
        spans = "".join('<span style="%s">%s</span>' % (css(k), cells(t)) for k, t in runs)
        body.append('<div class="row">%s</div>' % spans)
    bg = "#%02x%02x%02x" % DEFAULT_BG
    sys.stdout.write(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n"
        "html, body { margin: 0; padding: 0; background: %s; overflow: hidden; }\n"
        ".screen { padding: 8px; display: inline-block; }\n"
        ".row { font-family: 'DejaVu Sans Mono', monospace; font-size: %dpx; height: %dpx;"
        " line-height: %dpx; white-space: pre; font-kerning: none;"
        " font-variant-ligatures: none; }\n"
        ".b { display: inline-block; width: 1ch; transform: scaleX(%.4f);"
        " transform-origin: left; }\n"
        "</style></head><body><div class=\"screen\">\n%s\n</div></body></html>\n"
        % (bg, font_px, line_px, line_px, BRAILLE_SQUEEZE, "\n".join(body)))


if __name__ == "__main__":
    main()
