#!/usr/bin/env bash
# Is `velumi-cli record` limited by writing the file rather than by computing
# it? Records a 5000-character text (stereo, 16 bits, 22050 Hz unless told)
# and lets dd write the same bytes into the same folder; prints both times
# (best of five, each into a fresh file and ended by sync; the machine is
# shared, so single runs vary by a factor of three) and their ratio.
#   bench/record_vs_dd.sh [build-dir] [folder] [characters] [record options...]
set -euo pipefail
build=${1:-build}
folder=${2:-$(mktemp -d)}
chars=${3:-5000}
shift $(( $# < 3 ? $# : 3 ))
cli="$build/src/app/cli/velumi-cli"

mkdir -p "$folder"
python3 -c "
words = 'CQ CQ DE F5ABC PSE K = THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 73 '
print((words * ($chars // len(words) + 1))[:$chars], end='')" > "$folder/text.txt"

best() {  # best of five runs into a fresh file, in seconds: best OUTPUT COMMAND...
  local target=$1 best=999999
  shift
  for _ in 1 2 3 4 5; do
    rm -f "$target"
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    sync
    end=$(date +%s.%N)
    best=$(mkdir -p "$folder"
python3 -c "print(min($best, $end - $start))")
  done
  echo "$best"
}

out="$folder/record.wav"
record=$(best "$out" "$cli" record --text-file "$folder/text.txt" --wpm 20 --out "$out" "$@")
bytes=$(stat -c %s "$out")
cp "$out" "$folder/source.bin"  # dd copies the very bytes, read from the page cache
cat "$folder/source.bin" >/dev/null
ddtime=$(best "$folder/dd.bin" dd if="$folder/source.bin" of="$folder/dd.bin" bs=1M)
echo "characters: $chars  file: $bytes bytes ($((bytes / 1048576)) MiB)"
echo "record: ${record} s   dd: ${ddtime} s   ratio record/dd: $(mkdir -p "$folder"
python3 -c "print(round($record / $ddtime, 2))")"
rm -f "$out" "$folder/dd.bin" "$folder/source.bin" "$folder/text.txt"
