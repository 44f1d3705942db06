#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build/fuzz) and runs them.
#   scripts/fuzz.sh                  every target, 300 s each, one after another
#   scripts/fuzz.sh TARGET [SECONDS] one target (json_parse, frame_receive, ...)
# FUZZ_RUNS=N stops a target after N executions instead of after SECONDS.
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

for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  log="$build/$t.log"
  set +e
  "$build/tests/fuzz/fuzz_$t" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$root/tests/fuzz/corpus/$t" 2>&1 | tee "$log" | grep -E "^#[0-9]+[[:space:]]+(INITED|DONE|pulse)|ERROR|SUMMARY|check failed"
  status=${PIPESTATUS[0]}
  set -e
  runs="$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')"
  cov="$(grep -oE '^#[0-9]+[[:space:]]+DONE[[:space:]]+cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+)/cov \1, ft \2/')"
  line="$t: $runs executions, ${cov:-no final coverage line}, exit $status"
  echo "$line" | tee -a "$build/summary.txt"
  [ "$status" -eq 0 ] || exit "$status"
done
