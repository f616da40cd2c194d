#!/usr/bin/env bash
# qrvsim from the outside: exit codes, one-line errors, and a PC left unchanged by bad input.
set -uo pipefail
qrvsim="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # check NAME EXPECTED-EXIT ACTUAL-EXIT
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: exit $3, expected $2"
    failures=$((failures + 1))
  fi
}

fingerprint() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

"$qrvsim" new "$work/pc" >/dev/null; check "new" 0 $?
"$qrvsim" new "$work/pc" >/dev/null 2>&1; check "new over an existing PC" 2 $?
"$qrvsim" new "$work/other" --from no-such-template >/dev/null 2>&1; check "unknown template" 2 $?

# No arguments and no log: the companion program is started and the program ends.
out=$("$qrvsim" run "$work/pc" 2>&1); check "run" 0 $?
grep -q 'D:\\Utility.exe' <<<"$out" || { echo "FAIL: Utility.exe not started"; failures=$((failures + 1)); }

# The licence window waits for the user; the answers are for something else: stopped, exit 3.
printf 'msgbox OK\n' > "$work/pc/answers.txt"
"$qrvsim" run "$work/pc" -- lwwHztvwumTpgkimu English >/dev/null 2>&1; check "unanswerable window" 3 $?

# Bad input: one line naming the file and line, exit 2, nothing on the PC changed.
for bad in registry program machine; do
  rm -rf "$work/bad" && cp -r "$work/pc" "$work/bad"
  case $bad in
    registry) printf '[HKEY_CURRENT_USER\\x]\n"v"=dword:zz\n' >> "$work/bad/registry.reg" ;;
    program) printf 'qrvsim program\nteleport\n' > "$work/bad/C/Windows/tool.exe" ;;
    machine) chmod 000 "$work/bad/machine.txt"; rm "$work/bad/machine.txt"; mkdir "$work/bad/machine.txt" ;;
  esac
  before=$(fingerprint "$work/bad")
  err=$("$qrvsim" run "$work/bad" -- lwwHztvwumTpgkimu English 2>&1 >/dev/null); check "bad $bad" 2 $?
  [ "$(wc -l <<<"$err")" -eq 1 ] || { echo "FAIL: bad $bad: not one line: $err"; failures=$((failures + 1)); }
  [ "$before" = "$(fingerprint "$work/bad")" ] || { echo "FAIL: bad $bad changed the PC"; failures=$((failures + 1)); }
done

if [ $failures -eq 0 ]; then echo "qrvsim command line: all checks passed"; fi
exit $((failures > 0))
