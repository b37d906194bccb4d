#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-test} bash scripts/build.sh -DROLLTERM_WERROR=ON
cd "${BUILD_DIR:-build-test}"
ctest --output-on-failure --timeout 300 -j 2
