#!/usr/bin/env bash
# Sets up, builds and runs every test, then each fuzzer for a short while on its
# seed corpus. The last line says what ran.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

export QT_QPA_PLATFORM=offscreen
# At most eight widget tests at a time: each drives real dialogs and timers.
jobs=$(nproc); ((jobs > 8)) && jobs=8
ctest --test-dir build --output-on-failure --parallel "$jobs" | tee build/ctest.log
tests=$(grep -Eo 'tests passed, 0 tests failed out of [0-9]+' build/ctest.log | grep -Eo '[0-9]+$')

# The fuzz build uses clang with ASan and UBSan.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALEWRIGHT_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
seconds=${FUZZ_SECONDS:-20}
fuzzers=0
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  mkdir "$work/corpus"
  cp -r "$corpus"/. "$work/corpus"/ 2>/dev/null || true
  echo "== $name: ${seconds}s on $corpus"
  if ! (cd "$work" && TMPDIR="$work" "$OLDPWD/$fuzzer" -max_total_time="$seconds" \
          -rss_limit_mb=4096 -malloc_limit_mb=2048 -print_final_stats=1 corpus >fuzz.log 2>&1); then
    cat "$work/fuzz.log"
    echo "FAILED: $name"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$work/fuzz.log" || true
  rm -rf "$work"
  fuzzers=$((fuzzers + 1))
done

echo "All passed: ${tests} tests and ${fuzzers} fuzzers (${seconds}s each)."
