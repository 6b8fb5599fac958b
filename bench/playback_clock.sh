#!/bin/sh
# Error of the output's heard time (bufferStarted) against the tone edges
# recorded at the null sink's monitor, over RUNS runs of 12 buffers each
# (default 5): p50 and max of |recorded - predicted| in ms.
#
#   bench/playback_clock.sh [build dir] [runs]
set -u
build="${1:-build}"
runs="${2:-5}"
test="$build/tests/audio/device/audio_sdl_output_test"
[ -x "$test" ] || { echo "no $test (build the tests first)"; exit 1; }
. "$(dirname "$0")/../.ci/start-pulseaudio" >/dev/null
i=0
while [ "$i" -lt "$runs" ]; do
  i=$((i + 1))
  "$test" --gtest_filter='PlaybackClockEndToEnd.*' 2>&1 | sed -n 's/.*  all //p'
done | tr ' ' '\n' | grep -v '^$' | awk '{ v = $1 < 0 ? -$1 : $1; print v }' | sort -n |
  awk '{ a[NR] = $1 } END { if (NR == 0) { print "no measurement"; exit 1 }
         printf "tones: %d  |error| p50 %.2f ms  p90 %.2f ms  max %.2f ms\n", NR, a[int((NR + 1) / 2)], a[int(NR * 0.9 + 0.5)], a[NR] }'
