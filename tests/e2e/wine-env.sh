# Shared by the end-to-end tests and the figures: a virtual X display and one throw-away Wine
# prefix, prepared once (profile folders made real, programs shown in an 800x600 virtual desktop)
# and kept pristine for restoring. Sourced; sets work, desktop, WINEPREFIX, DISPLAY.

work="$(mktemp -d /tmp/qrv-e2e.XXXXXX)"

export HOME="$work/home"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
export QRV_STUB_TIME_SCALE="${QRV_STUB_TIME_SCALE:-0.01}"
mkdir -p "$HOME"

cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${QRV_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# ---- Display and prefix ----

# The server takes a free display number itself, and tells it once it accepts clients: other
# test runs may have X servers of their own on the machine.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
if ! read -r -t 60 display <"$work/display" || [ -z "$display" ]; then
  echo "e2e: the X server did not start" >&2
  exit 1
fi
export DISPLAY=":$display"

echo "e2e: preparing the Wine prefix"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d e2e /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v e2e /d 800x600 /f >/dev/null 2>&1
# Wine has no Times New Roman of its own: the metric-compatible Liberation Serif stands in.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Times New Roman" /d "Liberation Serif" /f >/dev/null 2>&1
wineserver -w
user_dir="$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v /Public/ | head -n 1)"
user_dir="${user_dir%/}"
# A fresh prefix links the profile folders to $HOME: real folders keep the tests inside the prefix.
for link in "$user_dir"/*; do
  if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
done
desktop="$user_dir/Desktop"
cp -a "$WINEPREFIX" "$work/pristine"

reset_prefix() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
  cp -a "$work/pristine" "$WINEPREFIX"
}
