#!/usr/bin/env bash
# Two builds of one commit give the same bytes: qrvInstaller.exe built afresh in a folder of its
# own is compared with the one scripts/build-windows left in the given build folder.
# Usage: tests/reproducible_build_test.sh WIN32_BUILD_DIR
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
first="$1/qrvInstaller.exe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! "$root/scripts/build-windows" "$work/again" qrvInstaller >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAIL: the second build failed"
  exit 1
fi
if ! cmp "$first" "$work/again/qrvInstaller.exe"; then
  echo "FAIL: two builds of one commit differ (bytes that differ, offsets from 1):"
  cmp -l "$first" "$work/again/qrvInstaller.exe" | head -n 10
  exit 1
fi
echo "reproducible_build_test: passed ($(stat -c %s "$first") bytes, identical)"
