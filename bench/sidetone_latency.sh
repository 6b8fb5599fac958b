#!/bin/sh
# Sidetone and keyer delay at the null sink, with the live buffering the
# output uses while monitoring: RUNS runs of PARIS (14 presses each; default
# 15, 210 presses) on the straight key and on the paddle, then the CPU of
# idle monitoring over 10 s. Needs the sound server of
# .ci/start-pulseaudio (started here when none answers).
#
#   bench/sidetone_latency.sh [build dir] [runs] [period frames] [buffer ms]
set -u
build="${1:-build}"
runs="${2:-15}"
bench="$build/bench/bench_sidetone"
[ -x "$bench" ] || { echo "no $bench (cmake --build $build --target bench_sidetone)"; exit 1; }
. "$(dirname "$0")/../.ci/start-pulseaudio" >/dev/null
shift 2 2>/dev/null || shift $#
"$bench" straight "$runs" "$@"
"$bench" paddle "$runs" "$@"
"$bench" idle 10 "$@"
