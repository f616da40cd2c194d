# Shared by the end-to-end scripts: a simulated medium laid out for Windows. Every simulated
# program becomes the stub with its script beside it, and every simulated package a real Windows
# Installer package built from it (once per run). Sourced after wine-env.sh; uses here, media,
# exe, stub and work.

c_drive() { echo "$WINEPREFIX/drive_c/$1"; }

lay_medium() {  # lay_medium MEDIUM-NAME WINDOWS-FOLDER-UNDER-C
  local target
  target="$(c_drive "$2")"
  mkdir -p "$target"
  (cd "$media/$1" && find . -type f) | while read -r file; do
    mkdir -p "$(dirname "$target/$file")"
    case "$file" in
      ./qrvInstaller.exe) cp "$exe" "$target/$file" ;;
      *.exe) cp "$stub" "$target/$file" && cp "$media/$1/$file" "$target/$file.stub" ;;
      *.msi) cp "$(real_package "$1/$file")" "$target/$file" ;;
      *) cp "$media/$1/$file" "$target/$file" ;;
    esac
  done
}

real_package() {  # real_package MEDIUM-NAME/PATH  (prints the built package's path)
  local built="$work/packages/$1"
  [ -f "$built" ] || "$here/build-msi" "$media/$1" "$stub" "$built" >&2 || echo "e2e: cannot build $1" >&2
  echo "$built"
}
