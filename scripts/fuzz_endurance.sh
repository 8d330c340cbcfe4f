#!/usr/bin/env bash
# The long fuzzing run: every libFuzzer target of a fuzz build, one at a
# time and at the lowest priority, for RUNS executions each (10 million by
# default), over its corpus in tests/fuzz/corpus/<name>. Afterwards the
# corpus is minimised with -merge=1 and replaced, so it keeps only inputs
# that add coverage. Crashes land in OUT/<name>/. Prints one line per target:
# name, executions, corpus files, corpus bytes, findings. FUZZ_MAX_SECONDS
# caps each target's time as well (the slowest targets manage about a
# thousand executions a second, so ten million take hours). An input gets
# 30 s (FUZZ_TIMEOUT) before it counts as a hang: a fuzzer at the lowest priority on a busy
# machine can be starved for seconds.
# Usage: scripts/fuzz_endurance.sh BUILD_FUZZ_DIR OUT [RUNS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
runs=${3:-10000000}
shift $(( $# < 3 ? $# : 3 ))
mkdir -p "$out"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
printf '%-18s %12s %8s %10s %s\n' target executions files bytes findings
for name in "${targets[@]}"; do
  fuzzer=$build/bin/fuzz_$name
  corpus=$root/tests/fuzz/corpus/$name
  mkdir -p "$corpus" "$out/$name"
  grown=$(mktemp -d)
  set +e
  nice -n 19 "$fuzzer" -runs="$runs" -max_total_time="${FUZZ_MAX_SECONDS:-0}" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$name/" "$grown" "$corpus" > "$out/$name.log" 2>&1
  status=$?
  set -e
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -n 1)
  merged=$(mktemp -d)
  nice -n 19 "$fuzzer" -merge=1 -timeout=30 -rss_limit_mb=2048 "$merged" "$corpus" "$grown" \
    > "$out/$name.merge.log" 2>&1
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$merged"/* "$corpus"/ 2>/dev/null || true
  rm -rf "$grown" "$merged"
  # Inputs that crashed, leaked, hung or ran out of memory; slow-unit-* files
  # only note inputs slower than the rest.
  findings=$(find "$out/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l)
  printf '%-18s %12s %8s %10s %s\n' "$name" "${executed:-?}" "$(find "$corpus" -type f | wc -l)" \
    "$(cat "$corpus"/* 2>/dev/null | wc -c)" "$findings (exit $status)"
done
