#!/usr/bin/env bash
# Sets up, builds the program alone (the tests and benchmarks are built by
# scripts/test.sh) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Building the program only (target Palewright, into build/app/Palewright), then starting it."
scripts/build.sh Palewright
exec build/app/Palewright "$@"
