#!/usr/bin/env bash
# The XP import check of scripts/build-windows: small programs built with the same cross compiler,
# one passing and one for each kind of import that would keep Windows XP from loading a program.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
compiler=i686-w64-mingw32-gcc-win32
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# An import library for a DLL: "name" exports a name, "name @N NONAME" by ordinal only.
import_library() {  # import_library DLL EXPORT-LINE
  printf 'LIBRARY %s\nEXPORTS\n%s\n' "$1" "$2" >"$work/$1.def"
  i686-w64-mingw32-dlltool -k -d "$work/$1.def" -l "$work/lib${1%.dll}.a"
}
import_library comctl32.dll 'OrdinalOnly@0 @345 NONAME'
import_library qrvextra.dll 'ExtraFunction@0'

# case NAME EXPECTED-EXIT EXPECTED-REPORT  (C source on standard input)
case_of() {
  local name="$1" expected_exit="$2" expected_report="$3" output status
  cat >"$work/$name.c"
  if ! "$compiler" -O2 -D_WIN32_WINNT=0x0600 "$work/$name.c" -L"$work" -lcomctl32 -lqrvextra \
       -o "$work/$name.exe"; then
    echo "FAIL: $name: does not build"; failed=1; return
  fi
  output="$("$root/scripts/check-xp-imports" "$work/$name.exe" 2>&1)"
  status=$?
  if [[ $status -ne $expected_exit ]] || ! grep -qF -- "$expected_report" <<<"$output"; then
    echo "FAIL: $name: exit $status, wanted $expected_exit with '$expected_report':"
    echo "$output"
    failed=1
  fi
}

case_of xp-only 0 "all in Windows XP SP3" <<'EOF'
#include <windows.h>
int main(void) { return (int)GetTickCount(); }
EOF

case_of vista-function 1 "kernel32.dll!GetTickCount64 (not exported by Windows XP SP3)" <<'EOF'
#include <windows.h>
int main(void) { return (int)GetTickCount(); }
int later(void) { return (int)GetTickCount64(); }
EOF

case_of by-ordinal 1 "comctl32.dll ordinal 345" <<'EOF'
void __stdcall OrdinalOnly(void);
int main(void) { OrdinalOnly(); return 0; }
EOF

case_of dll-without-list 1 "qrvextra.dll!ExtraFunction (no list" <<'EOF'
void __stdcall ExtraFunction(void);
int main(void) { ExtraFunction(); return 0; }
EOF

[[ $failed -eq 0 ]] && echo "xp_imports_test: passed"
exit $failed
