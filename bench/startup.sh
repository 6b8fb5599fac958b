#!/usr/bin/env bash
# Start-up benchmark of the velumi program: time from process start to the
# main window's first show (and to the first idle moment after it), and the
# resident memory once started. Goals: first show under 300 ms, resident
# memory under 80 MB.
#
#   bench/startup.sh [--runs N] [--offscreen] [--sound] [path/to/velumi]
#
# Without a display it runs itself under xvfb-run (a real X server, as on a
# desktop); --offscreen uses Qt's offscreen platform instead. Each run gets
# an empty program folder (a first run) and SDL's dummy sound driver, so no
# sound server is needed. Exit status 1 when a goal is missed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=10
offscreen=0
sound=
binary="${VELUMI_BUILD_DIR:-$here/build}/src/app/velumi"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --offscreen) offscreen=1; shift ;;
    --sound) sound=1; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) binary=$1; shift ;;
  esac
done
[ -x "$binary" ] || { echo "no velumi program at $binary (build it first)" >&2; exit 2; }

if [ "$offscreen" = 1 ]; then
  export QT_QPA_PLATFORM=offscreen
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run; try --offscreen" >&2; exit 2; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --runs "$runs" ${sound:+--sound} "$binary"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELUMI_STARTUP_PROBE=1
# With --sound the running sound server is used (as on a desktop);
# otherwise SDL's dummy driver, so no server is needed.
[ "${sound:-0}" = 1 ] || export SDL_AUDIODRIVER=dummy

probe_time() {  # event log -> nanoseconds, empty while not there yet
  sed -n "s/^velumi-probe: $1 \([0-9]*\)$/\1/p" "$2" | head -1
}

shown_ms=() idle_ms=() rss_kb=()
for i in $(seq "$runs"); do
  home="$work/home$i" log="$work/log$i"
  mkdir -p "$home"
  start=$(date +%s%N)
  VELUMI_HOME="$home" "$binary" 2>"$log" &
  pid=$!
  for _ in $(seq 1000); do
    [ -n "$(probe_time idle "$log")" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  shown=$(probe_time shown "$log") idle=$(probe_time idle "$log")
  if [ -z "$idle" ]; then
    echo "run $i: the window was never shown" >&2; cat "$log" >&2
    kill "$pid" 2>/dev/null || true; exit 1
  fi
  sleep 1  # let start-up settle before looking at memory
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  status=0; wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "run $i: quit with status $status" >&2; exit 1; }
  shown_ms+=($(( (shown - start) / 1000000 )))
  idle_ms+=($(( (idle - start) / 1000000 )))
  rss_kb+=("$rss")
done

stats() {  # values... -> "median max"
  printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; print m, v[NR]}'
}
read -r shown_median shown_max <<<"$(stats "${shown_ms[@]}")"
read -r idle_median idle_max <<<"$(stats "${idle_ms[@]}")"
read -r rss_median rss_max <<<"$(stats "${rss_kb[@]}")"

platform=${QT_QPA_PLATFORM:-xcb}
echo "velumi start-up, $runs runs, platform $platform"
printf '  process start -> first show:  median %s ms, max %s ms   (goal < 300 ms)\n' "$shown_median" "$shown_max"
printf '  process start -> first idle:  median %s ms, max %s ms\n' "$idle_median" "$idle_max"
awk -v m="$rss_median" -v x="$rss_max" \
  'BEGIN {printf "  resident memory after start:  median %.1f MB, max %.1f MB   (goal < 80 MB)\n", m / 1024, x / 1024}'

missed=0
[ "${shown_max%.*}" -lt 300 ] || { echo "  GOAL MISSED: first show"; missed=1; }
[ "${rss_max%.*}" -lt $((80 * 1024)) ] || { echo "  GOAL MISSED: resident memory"; missed=1; }
exit $missed
