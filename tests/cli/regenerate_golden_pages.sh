#!/bin/bash
# Rewrites the expected files of golden_pages_tests (tests/data/golden) with
# what PROGRAM, a lumenfold-cli with its thumbnail module beside it, writes.
# By hand only, and only when the change of bytes is meant:
#
#   bash tests/cli/regenerate_golden_pages.sh BUILD_DIR PROGRAM
#
# BUILD_DIR is a configured build of this tree; the test program is built
# there first. Check the result with `git diff --stat tests/data/golden`.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR PROGRAM" >&2
  exit 2
fi
build=$1
program=$(realpath "$2")
cmake --build "$build" --target golden_pages_tests
LUMENFOLD_GOLDEN_WRITE_FROM=$program "$build/tests/golden_pages_tests" \
  --gtest_filter='Cases/GoldenPagesTest.*'
