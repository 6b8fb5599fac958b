#!/bin/sh
# Dropouts under full load: plays 41 s of text at 25 wpm (17 x "PARIS ")
# through the real output while a busy loop runs on every core, recorded at
# the null sink, RUNS times (default 10). A run is holed when a tone is split
# (a zero-filled hole inside it) or a tone or silence is off the timing model
# by more than 1 ms. Prints the holes per 10 minutes of playback.
#
#   bench/sound_under_load.sh [build dir] [runs]
#
# Needs its own PulseAudio daemon with the null sink (.ci/start-pulseaudio),
# and no other sound on it while it runs.
set -u
build="${1:-build}"
runs="${2:-10}"
test="$build/tests/audio/device/audio_sdl_output_test"
[ -x "$test" ] || { echo "no $test (build the tests first)"; exit 1; }
. "$(dirname "$0")/../.ci/start-pulseaudio" >/dev/null

holed=0
splits=0
seconds=0
i=0
while [ "$i" -lt "$runs" ]; do
  i=$((i + 1))
  out="$(VELUMI_LOAD_TEXT_REPEATS=17 "$test" --gtest_filter='*BusyLoopOnEveryCore*' 2>&1)"
  if printf '%s\n' "$out" | grep -q '^\[       OK \]'; then
    echo "run $i: clean"
  else
    holed=$((holed + 1))
    found="$(printf '%s\n' "$out" | sed -n 's/^\([0-9]*\) tones found, \([0-9]*\) expected.*/\1 \2/p' | head -1)"
    if [ -n "$found" ]; then
      set -- $found
      extra=$(( $1 > $2 ? $1 - $2 : 1 ))
    else
      extra=1
    fi
    splits=$((splits + extra))
    printf '%s\n' "$out" > "/tmp/sound_under_load.run$i.log"
    echo "run $i: HOLE: $(printf '%s\n' "$out" | grep -E 'tones found|off by|Failure|run dry' | head -4 | tr '\n' ' ') (log /tmp/sound_under_load.run$i.log)"
  fi
  seconds=$((seconds + 41))
done
echo "runs: $runs, holed runs: $holed, holes: $splits, playback: $seconds s"
awk -v h="$splits" -v s="$seconds" 'BEGIN { printf "holes per 10 min of playback under full load: %.2f\n", h * 600 / s }'
