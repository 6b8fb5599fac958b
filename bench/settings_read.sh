#!/bin/sh
# Peak memory and time of reading huge settings files (see bench_settings_read.cpp).
#   bench/settings_read.sh [build-dir]     (default: build)
# Writes files of about 100 MB to a temporary folder: ordinary lines of every
# shape (Windows-1252, UTF-8 and UTF-16 with a byte-order mark), one single
# line with no line end at all, and lines that are all too long; an empty file
# gives the baseline memory of the process.
set -eu
build=${1:-build}
tool="$build/bench/bench_settings_read"
[ -x "$tool" ] || { echo "build $tool first (ninja -C $build bench_settings_read)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

: > "$dir/empty.ini"
python3 - "$dir" <<'PY'
import sys, os
d = sys.argv[1]
size = 100 * 1000 * 1000
block = ("SPEED=20\r\nLANGUAGE=F\r\nMSG=  CQ CQ DE Q7XTR  \r\nLESSON=kmrs #7\r\n"
         "LOCAL_CHAR= \xe9  ..-..  e acute\r\nSHORTCUT=#CQ CQ\r\nRANDOM=6\r\nFOO=unknown\r\n"
         "FONT=Courier New,10,96,-13,0,0,2,1\r\nPAIRSBEST=1,2,3,\r\nspeed=lower\r\n").encode("latin-1")
with open(os.path.join(d, "lines.ini"), "wb") as f:
    f.write(b"[VELUMI V5.2.9 DX]\r\n")
    chunk = block * ((1 << 20) // len(block) + 1)
    written = 0
    while written < size:
        f.write(chunk); written += len(chunk)
text = block.decode("latin-1")
for name, bom, codec in (("utf8", b"\xef\xbb\xbf", "utf-8"), ("utf16", b"\xff\xfe", "utf-16-le")):
    encoded = (text * ((1 << 20) // len(text) + 1)).encode(codec)
    with open(os.path.join(d, name + ".ini"), "wb") as f:
        f.write(bom)
        for _ in range(size // len(encoded) + 1):
            f.write(encoded)
with open(os.path.join(d, "one-line.ini"), "wb") as f:
    piece = b"MSG=" + b"x" * (1 << 20)
    for _ in range(size // len(piece)):
        f.write(piece)
with open(os.path.join(d, "long-lines.ini"), "wb") as f:
    piece = b"MSG=" + b"y" * 100000 + b"\n"
    for _ in range(size // len(piece)):
        f.write(piece)
PY
for f in empty lines utf8 utf16 one-line long-lines; do
    "$tool" "$dir/$f.ini"
done
