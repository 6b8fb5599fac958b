#!/usr/bin/env bash
# Is `velumi-cli render` limited by writing the file rather than by computing
# it? Renders a long text to a WAV file and writes the same number of bytes
# with dd into the same folder, then prints both times and their ratio.
#   bench/render_vs_dd.sh [build-dir] [folder] [characters]
set -euo pipefail
build=${1:-build}
folder=${2:-$(mktemp -d)}
chars=${3:-20000}
cli="$build/src/app/cli/velumi-cli"

text=$(python3 -c "
import sys
words = 'CQ CQ DE F5ABC PSE K = THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 73 '
print((words * ($chars // len(words) + 1))[:$chars])")

best() {  # best of three runs, in seconds
  local best=999999
  for _ in 1 2 3; do
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    sync
    end=$(date +%s.%N)
    best=$(python3 -c "print(min($best, $end - $start))")
  done
  echo "$best"
}

out="$folder/render.wav"
render=$(best "$cli" render --text "$text" --wpm 25 --out "$out")
bytes=$(stat -c %s "$out")
ddtime=$(best dd if=/dev/zero of="$folder/dd.bin" bs=4M count=$((bytes / 4194304 + 1)) iflag=count_bytes count="$bytes")
echo "characters: $chars  file: $((bytes / 1048576)) MiB"
echo "render: ${render} s   dd: ${ddtime} s   ratio render/dd: $(python3 -c "print(round($render / $ddtime, 2))")"
rm -f "$out" "$folder/dd.bin"
