#!/usr/bin/env bash
# Measures the staged program while it sits idle, connected to the calibrator
# simulator: CPU time and wake-ups (context switches) of the whole process and
# of each thread over a window of SECONDS (default 60).
#   bench/idle_program.sh [SECONDS]
# Runs under Xvfb (xvfb-run) when there is no display. Needs a built stage
# folder (cmake --build build). The program runs from a fresh copy of that
# folder, so build/stage keeps its settings and logs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
stage=$PWD/build/stage
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "usage: bench/idle_program.sh [SECONDS]" >&2; exit 2; }
[ -x "$stage/nimbocal" ] && [ -x "$stage/nimbosim" ] || { echo "bench/idle_program.sh: build the stage folder first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
sim_pid=""
prog_pid=""
cleanup() {
  for pid in $prog_pid $sim_pid; do
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid"
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$stage/nimbocal" "$stage/Data.stg" "$stage/lang" "$stage/images" "$work/"
mkdir "$work/home"
"$stage/nimbosim" --link "$work/ttyNimbo" --trace "$work/trace.txt" >/dev/null &
sim_pid=$!
for _ in $(seq 100); do
  [ -L "$work/ttyNimbo" ] && break
  sleep 0.1
done
[ -L "$work/ttyNimbo" ] || { echo "bench/idle_program.sh: nimbosim made no terminal" >&2; exit 1; }
printf '[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=%s\n' "$work/ttyNimbo" > "$work/NimboCal.ini"

HOME=$work/home "$work/nimbocal" >"$work/output.txt" 2>&1 &
prog_pid=$!
log() { cat "$work"/\!Log-*.txt 2>/dev/null || true; }
for _ in $(seq 300); do
  log | grep -q 'NimboCal (2.10)' && break
  kill -0 "$prog_pid" 2>/dev/null || { echo "bench/idle_program.sh: nimbocal ended" >&2; cat "$work/output.txt" >&2; exit 1; }
  sleep 0.1
done
log | grep -q 'NimboCal (2.10)' || { echo "bench/idle_program.sh: no device read" >&2; exit 1; }
# The set point release and the first message polls come right after the read.
sleep 5

# One line per thread: tid name cpu_ns voluntary nonvoluntary
threads() {
  local t
  for t in /proc/"$prog_pid"/task/*; do
    [ -r "$t/status" ] || continue
    awk -v tid="${t##*/}" -v cpu="$(cut -d' ' -f1 "$t/schedstat")" '
      /^Name:/ { name = $2 }
      /^voluntary_ctxt_switches:/ { vol = $2 }
      /^nonvoluntary_ctxt_switches:/ { nonvol = $2 }
      END { print tid, name, cpu, vol, nonvol }' "$t/status"
  done
}
# utime + stime of the whole process, in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/"$prog_pid"/stat; }
rx_frames() { grep -c ' RX ' "$work/trace.txt" || true; }

before=$(threads)
ticks_before=$(ticks)
frames_before=$(rx_frames)
sleep "$seconds"
after=$(threads)
ticks_after=$(ticks)
frames_after=$(rx_frames)

hz=$(getconf CLK_TCK)
echo "nimbocal idle against nimbosim for $seconds s (pid $prog_pid)"
awk -v s="$seconds" -v hz="$hz" -v t0="$ticks_before" -v t1="$ticks_after" \
    -v f="$((frames_after - frames_before))" '
  NR == FNR { cpu[$1] = $3; vol[$1] = $4; nonvol[$1] = $5; next }
  ($1 in cpu) {
    dcpu = ($3 - cpu[$1]) / 1e6; dv = $4 - vol[$1]; dn = $5 - nonvol[$1]
    rows[++n] = sprintf("%-8s %-16s %10.1f %10.2f %10.2f", $1, $2, dcpu, dv / s, dn / s)
    total_cpu += dcpu; total_v += dv; total_n += dn
  }
  END {
    printf "%-8s %-16s %10s %10s %10s\n", "tid", "thread", "cpu ms", "vol/s", "nonvol/s"
    for (i = 1; i <= n; ++i) print rows[i]
    printf "%-8s %-16s %10.1f %10.2f %10.2f\n", "all", "", total_cpu, total_v / s, total_n / s
    printf "CPU (schedstat): %.4f %% of one core\n", total_cpu / (s * 10)
    printf "CPU (utime+stime): %d ticks of 1/%d s = %.4f %% of one core\n", t1 - t0, hz, (t1 - t0) * 100 / (hz * s)
    printf "requests the calibrator received: %d (%.2f/s)\n", f, f / s
  }' <(echo "$before") <(echo "$after")
