#!/usr/bin/env bash
# A practice file end to end: `velumi-cli groups --count 1000` piped into
# `velumi-cli render --text-file -`, against dd writing the same number of
# bytes into the same folder. Prints both times (best of five) and their
# ratio, for plain text gaps and for the Random mode's group gaps.
#   bench/groups_render_vs_dd.sh [build-dir] [folder] [wpm]
set -euo pipefail
build=${1:-build}
folder=${2:-$(mktemp -d)}
wpm=${3:-12}
cli="$build/src/app/cli/velumi-cli"

best() {  # best of five runs of a shell command, in seconds
  local best=999999
  for _ in 1 2 3 4 5; do
    sync
    local start end
    start=$(date +%s.%N)
    bash -c "$1" >/dev/null 2>&1
    sync
    end=$(date +%s.%N)
    best=$(python3 -c "print(min($best, $end - $start))")
  done
  echo "$best"
}

for gaps in "" "--group-gaps"; do
  out="$folder/practice.wav"
  pipe=$(best "'$cli' groups --count 1000 --seed 1 | '$cli' render --text-file - $gaps --wpm $wpm --out '$out'")
  bytes=$(stat -c %s "$out")
  ddtime=$(best "dd if=/dev/zero of='$folder/dd.bin' bs=4M iflag=count_bytes count=$bytes")
  echo "groups --count 1000 | render --text-file - ${gaps:-(text gaps)} at $wpm wpm: file $((bytes / 1048576)) MiB"
  echo "  pipe: ${pipe} s   dd: ${ddtime} s   ratio pipe/dd: $(python3 -c "print(round($pipe / $ddtime, 2))")"
  rm -f "$out" "$folder/dd.bin"
done
