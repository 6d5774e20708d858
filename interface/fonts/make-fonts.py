#!/usr/bin/python3
"""Makes the interface's web fonts from the installed @fontsource-variable packages.

The packages' variable files span weights 100-900; the interface uses 400-600 only, so each
subset is cut to that weight range (outlines within it are unchanged; Archivo's deltas above 600
are a third of its size) and its glyph names are
dropped; the mono font loses its code ligatures. The per-script subsets and their unicode ranges are kept as the packages give them, so
a browser fetches a script's file only when a page shows such text. Writes src/fonts/*.woff2 and
src/styles/fonts.css; run again after updating either package (needs Debian's `fonttools` and
`python3-brotli`).
"""
import re
import shutil
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

WEIGHTS = (400, 600)
FAMILIES = ("archivo", "jetbrains-mono")
# The mono font shows record keys, values and offsets: its code ligatures would draw "->" or "!=" as one
# sign, hiding the characters a record really holds, so they are cut out (with the glyphs only they use).
DROPPED_FEATURES = {"jetbrains-mono": {"calt"}}

interface = Path(__file__).resolve().parent.parent
out_dir = interface / "src" / "fonts"
css_path = interface / "src" / "styles" / "fonts.css"

FACE = re.compile(r"@font-face\s*{(?P<body>[^}]*)}")


def field(body: str, name: str) -> str:
    found = re.search(rf"{name}:\s*([^;]+);", body)
    if not found:
        sys.exit(f"make-fonts: no {name} in a face of the package's index.css")
    return found.group(1).strip()


def cut(source: Path, target: Path, dropped_features: set) -> None:
    # The source's own date, so that running this again gives the same files.
    font = TTFont(source, recalcTimestamp=False)
    if dropped_features:
        options = subset.Options()
        options.layout_features = [f for f in options.layout_features if f not in dropped_features]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=font.getBestCmap().keys())
        subsetter.subset(font)
    font = instancer.instantiateVariableFont(font, {"wght": WEIGHTS})
    font["post"].formatType = 3.0  # no glyph names
    font.flavor = "woff2"
    font.save(target)


def main() -> None:
    out_dir.mkdir(exist_ok=True)
    for stale in out_dir.glob("*.woff2"):
        stale.unlink()
    rules = ["/* Made by fonts/make-fonts.py from @fontsource-variable; do not edit. */"]
    for family in FAMILIES:
        package = interface / "node_modules" / "@fontsource-variable" / family
        # The cut fonts are still the package's fonts: their licence travels with them.
        shutil.copyfile(package / "LICENSE", out_dir / f"{family}-OFL.txt")
        for match in FACE.finditer((package / "index.css").read_text()):
            body = match.group("body")
            source = package / re.search(r"url\(\./([^)]+)\)", field(body, "src")).group(1)
            cut(source, out_dir / source.name, DROPPED_FEATURES.get(family, set()))
            rules.append(
                "@font-face {\n"
                f"  font-family: {field(body, 'font-family')};\n"
                f"  font-style: {field(body, 'font-style')};\n"
                f"  font-display: {field(body, 'font-display')};\n"
                f"  font-weight: {WEIGHTS[0]} {WEIGHTS[1]};\n"
                f"  src: url('../fonts/{source.name}') format('woff2-variations');\n"
                f"  unicode-range: {field(body, 'unicode-range')};\n"
                "}"
            )
    css_path.write_text("\n".join(rules) + "\n")


if __name__ == "__main__":
    main()
