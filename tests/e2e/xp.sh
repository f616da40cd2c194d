# Scenarios on Windows XP SP3 32-bit: a second Wine prefix, 32-bit (WINEARCH=win32) and set to
# report Windows XP SP3, prepared once per run and only when one of them is wanted. Sourced by
# tests/e2e/run after its helpers; the run's own prefix is put back after each scenario.

xp_prefix="$work/xp-prefix"
xp_pristine="$work/xp-pristine"

prepare_xp_prefix() {
  [ -d "$xp_pristine" ] && return
  echo "e2e: preparing the Windows XP prefix"
  (
    export WINEPREFIX="$xp_prefix" WINEARCH=win32
    wineboot -i >/dev/null 2>&1
    wine winecfg -v winxp >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d e2e /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v e2e /d 800x600 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Times New Roman" /d "Liberation Serif" /f >/dev/null 2>&1
    wineserver -w
    local link
    for link in "$xp_prefix"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
    done
  )
  cp -a "$xp_prefix" "$xp_pristine"
}

run_xp_scenario() {  # run_xp_scenario NAME FUNCTION
  wanted "$1" || return 0
  scenario="$1"
  echo "e2e: $scenario"
  rm -f "$artifacts/$scenario"-*
  local started=$SECONDS
  wineserver -k >/dev/null 2>&1
  prepare_xp_prefix
  local saved_prefix="$WINEPREFIX" saved_user_dir="$user_dir" saved_desktop="$desktop"
  export WINEPREFIX="$xp_prefix"
  rm -rf "$WINEPREFIX" && cp -a "$xp_pristine" "$WINEPREFIX"
  user_dir="$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v /Public/ | head -n 1)"
  user_dir="${user_dir%/}"
  desktop="$user_dir/Desktop"
  lay_medium k7-cd medium
  program='C:\medium\qrvInstaller.exe'
  export QRV_STUB_TIME_SCALE="$stub_time_scale"
  "$2"
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  export WINEPREFIX="$saved_prefix"
  user_dir="$saved_user_dir"
  desktop="$saved_desktop"
  echo "e2e: $scenario took $((SECONDS - started)) s"
}

# Starts the program with shell32's trace of every ShellExecuteEx, which names the verb.
start_program_tracing_shell() {  # start_program_tracing_shell ARGS...
  WINEDEBUG=trace+exec wine "$program" "$@" 2>"$artifacts/$scenario-shell.log" &
  program_pid=$!
}

# The shell starts msiexec: every launch of it that the trace shows, with its verb.
msiexec_launches() { grep -i 'SHELL_execute.*msiexec' "$artifacts/$scenario-shell.log"; }

# XP's own version (5.1, service pack 3) reaches the program: the version check names it.
xp_reported() { wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -q '5\.1\.2600'; }

# A first installation in Japanese on a 32-bit XP: the x86 packages, Windows Installer started
# without "runas", the registry without WOW6432Node.
xp_first_installation() {
  check "the prefix reports Windows XP" xp_reported
  stubs_found_by_the_installer
  start_program_tracing_shell lwwHztvwumTpgkimu Japanese
  window_shown "the licence window appears" "Trelvo Link For K7 Series" 20 "同意する" || return
  shot licence "Trelvo Link For K7 Series" "同意する"
  check "同意する takes a mouse click" driver click "Trelvo Link For K7 Series" "同意する"
  local title
  for title in "Microsoft .NET Framework 4 Client Profile Setup" \
               "Microsoft Visual C++ 2010  x86 Redistributable Setup" \
               "HlvUsbDv - InstallShield Wizard"; do
    window_shown "'$title' runs" "$title" 30 && check "'$title' ends" driver gone "$title" 60
  done
  window_shown "the status window in Japanese" "Installer.exe" 30 "Trelvo Link 本体をインストール中 ..." &&
    shot status
  window_shown "the completion message" "Installer.exe" 60 "インストールが完了しました。" || return
  shot completion "Installer.exe" OK
  check "OK closes the completion message" driver click "Installer.exe" OK
  check "the installer ends" program_ended 20

  check "Windows Installer was started by the shell" msiexec_launches
  check "and never with \"runas\"" not grep -qi 'SHELL_execute.*runas.*msiexec' "$artifacts/$scenario-shell.log"
  check ".NET 4 Client Profile, no WOW6432Node" \
    test "$(reg_data 'HKLM\SOFTWARE\Microsoft\NET Framework Setup\NDP\v4\Client' Install)" = 0x1
  check "the Visual C++ 2010 x86 runtime" \
    test "$(reg_data 'HKLM\SOFTWARE\Microsoft\VisualStudio\10.0\VC\VCRedist\x86' Installed)" = 0x1
  check "Wine's msiexec registered the x86 application 2.1.0.5" \
    bash -c "wine reg query 'HKLM\\SOFTWARE\\Classes\\Installer\\Assemblies\\C:|Program Files|Halvoren|Trelvo Link For K7 Series|x86|TrelvoLinkK7.exe' 2>/dev/null | grep -qF 'Version=\"2.1.0.5\"'"
  check "the application's files are in the x86 folder" \
    test -f "$(c_drive "Program Files/Halvoren/Trelvo Link For K7 Series/x86/TrelvoLinkK7.exe")"
  check "a normal installation logs nothing" test ! -e "$(log_file)"
}

# An update in Japanese on XP whose version cannot be read: the removal prompt names XP's "Add or
# Remove Programs"; Cancel deletes the updater shortcut from the desktop XP's shell names and the
# start-up shortcuts stay where the removal did not run.
xp_removal_prompt() {
  lay_medium update-x86 "Halvoren/QRV Trelvo Link/InstallNew"
  program='C:\Halvoren\QRV Trelvo Link\InstallNew\qrvInstaller.exe'
  leave_shortcuts "$desktop/Update TLK7.lnk"
  start_program lwwHztvwumTpgkimu Japanese AutoUpdate
  window_shown "the removal prompt" qrvInstaller 30 Cancel || return
  shot prompt qrvInstaller Cancel
  driver dump qrvInstaller 2>&1 | tr -d '\r' >"$artifacts/$scenario-prompt.txt"
  check "the prompt names Add or Remove Programs, in Japanese" \
    grep -qF "コントロールパネルのプログラムの追加と削除で" "$artifacts/$scenario-prompt.txt"
  check "not Programs and Features" not grep -qF "プログラムと機能" "$artifacts/$scenario-prompt.txt"
  check "Cancel takes a click" driver click qrvInstaller Cancel
  check "the installer ends" program_ended 20
  check "the log stops at US" log_has Status=US
  check "the log names XP SP3" file_has "$(log_file)" "^WinVersion=Windows XP Service Pack 3"
  check "the updater shortcut is deleted from the desktop" test ! -e "$desktop/Update TLK7.lnk"
}
