#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build/fuzz) and runs them.
#   scripts/fuzz.sh                  every target, 300 s each, one after another
#   scripts/fuzz.sh TARGET [SECONDS] one target (json_parse, frame_receive, ...)
# FUZZ_RUNS=N stops a target after N executions instead of after SECONDS;
# FUZZ_JOBS=N runs N processes of it side by side (see below); FUZZ_FLAGS
# adds libFuzzer options.
# The working corpus grows in build/fuzz/corpus/TARGET, starting from the
# seeds in tests/fuzz/corpus/TARGET.  An input that fails is written to
# build/fuzz/artifacts/TARGET/; copy it to tests/fuzz/crashes/TARGET/ so the
# normal test run replays it from then on.  Each run ends with a line
# "TARGET: N executions, cov C, ft F" (also appended to build/fuzz/summary.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
VRS_EXTRA_PACKAGES="clang libclang-rt-14-dev" bash "$root/scripts/deps.sh"
build="$root/build/fuzz"
targets=(json_parse config_decode frame_receive firmware_image zmt_load ntrv_load plm_load prog_ini
         settings_xml task_answers)
if [ $# -ge 1 ]; then
  targets=("$1")
fi
seconds="${2:-300}"

[ -f "$build/build.ninja" ] || CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRS_FUZZ=ON
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# FUZZ_JOBS=N runs N processes of a target side by side on one corpus (each
# with FUZZ_RUNS executions when that is set); the line at the end gives the
# sum of their executions and the largest coverage any of them reached.
jobs="${FUZZ_JOBS:-1}"

for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  # FUZZ_FLAGS: more libFuzzer options, e.g. -max_len=1024.
  # shellcheck disable=SC2206
  options=("${limit[@]}" ${FUZZ_FLAGS:-} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/"
           "$corpus" "$root/tests/fuzz/corpus/$t")
  set +e
  if [ "$jobs" -gt 1 ]; then
    # libFuzzer writes each process's output to fuzz-N.log in the current folder.
    logs="$build/jobs/$t"
    rm -rf "$logs" && mkdir -p "$logs"
    (cd "$logs" && "$build/tests/fuzz/fuzz_$t" -jobs="$jobs" -workers="$jobs" "${options[@]}" > main.log 2>&1)
    status=$?
    for log in "$logs"/fuzz-*.log; do
      grep -qE '^stat::number_of_executed_units' "$log" || status=1
      grep -E "ERROR|SUMMARY|check failed" "$log"
    done
    cat "$logs"/fuzz-*.log > "$build/$t.log"
  else
    "$build/tests/fuzz/fuzz_$t" "${options[@]}" 2>&1 | tee "$build/$t.log" \
      | grep -E "^#[0-9]+[[:space:]]+(INITED|DONE|pulse)|ERROR|SUMMARY|check failed"
    status=${PIPESTATUS[0]}
  fi
  set -e
  log="$build/$t.log"
  runs="$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | awk '{ n += $1 } END { if (NR) print n }')"
  cov="$(grep -oE '^#[0-9]+[[:space:]]+DONE[[:space:]]+cov: [0-9]+ ft: [0-9]+' "$log" \
         | sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+)/\1 \2/' | sort -n -k1,1 -k2,2 | tail -1 \
         | sed -E 's/([0-9]+) ([0-9]+)/cov \1, ft \2/')"
  line="$t: ${runs:-?} executions, ${cov:-no final coverage line}, exit $status"
  echo "$line" | tee -a "$build/summary.txt"
  [ "$status" -eq 0 ] || exit "$status"
done
