#!/usr/bin/env bash
# Builds everything and runs every test: a normal build, a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (clang, libFuzzer) for a short bounded time,
# from the committed seeds with a fixed random seed, so that a run explores the same inputs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${TESSARY_FUZZ_SECONDS:-30}
jobs=$(nproc)
"$top/scripts/deps.sh"

passed=0
failed_tests=0
# Runs ctest in a build tree and adds its counts to the totals.
run_ctest() {
  local dir=$1 log rc=0
  shift
  log=$(mktemp)
  (cd "$dir" && env "$@" ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log" || rc=$?
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed_tests=$((failed_tests + bad))
  fi
  rm -f "$log"
  return "$rc"
}

echo "== normal build"
"$top/scripts/build.sh" "$top/build"
run_ctest "$top/build"

echo "== normal build and tests took ${SECONDS}s"
echo "== sanitizer build (ASan + UBSan)"
# -O1 with line tables: the usual sanitizer build, and much quicker to compile than -O2.
"$top/scripts/build.sh" "$top/build-asan" -DTESSARY_SANITIZE=ON -DTESSARY_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
run_ctest "$top/build-asan" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitizer build and tests done at ${SECONDS}s"
echo "== fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ TESSARY_BUILD_TARGET=fuzz_all "$top/scripts/build.sh" "$top/build-fuzz" \
  -DTESSARY_FUZZ=ON
shopt -s nullglob
pids=()
names=()
for f in "$top"/build-fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$top/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/fuzz/corpus/$name"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  # A sanitizer report ends the run with a failure, as it fails a test.
  ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$f" -seed=1 -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 "${args[@]}" >"$top/build-fuzz/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok"
  else
    echo "fuzz ${names[$i]}: FAILED"
    tail -n 40 "$top/build-fuzz/${names[$i]}.log"
    failed=1
  fi
done
echo "== fuzzing done at ${SECONDS}s"
echo "tests: $passed passed, $failed_tests failed"
[ "$failed" -eq 0 ] || exit 1
