#!/usr/bin/env bash
# The build users make: a plain `cmake -DCMAKE_BUILD_TYPE=Release` (warnings stay warnings) of the
# simulated PC's program, with GCC and with clang, each then replaying one scenario. The build
# folders (build/release-g++, build/release-clang++) are kept, so that a later run builds only
# what changed.
# Usage: tests/release_build_test.sh
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

for compiler in g++ clang++; do
  build="$root/build/release-$compiler"
  log="$work/$compiler.log"
  if ! command -v "$compiler" >/dev/null; then
    echo "FAIL: $compiler: not installed (scripts/setup release)"
    failures=$((failures + 1))
    continue
  fi
  configure=(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler")
  [[ ! -f "$build/CMakeCache.txt" ]] && command -v ninja >/dev/null && configure+=(-G Ninja)
  if ! { "${configure[@]}" && cmake --build "$build" --target qrvsim; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "FAIL: $compiler: the Release build failed"
    failures=$((failures + 1))
    continue
  fi
  # Built is not enough: the optimised program must also run a whole installation.
  qrvsim="$build/tools/qrvsim/qrvsim"
  pc="$work/pc-$compiler"
  if ! { "$qrvsim" scenario first-install-win7 "$pc" &&
         "$qrvsim" run "$pc" -- lwwHztvwumTpgkimu English; } >"$log" 2>&1 ||
     ! grep -q "Installation was completed." "$log"; then
    tail -n 40 "$log"
    echo "FAIL: $compiler: the Release build's qrvsim did not complete the first installation"
    failures=$((failures + 1))
    continue
  fi
  echo "release_build_test: $compiler: built and ran"
done

[ "$failures" -eq 0 ] || exit 1
echo "release_build_test: passed"
