#!/usr/bin/env bash
# The main job: build the demo package (demo/notes.toml) and install it into a
# fresh prefix through the loader, with the wizard in a window when there is a
# display, else very silently; then show what was installed.
set -euo pipefail
build=${1:-build}
prefix=${DEMO_PREFIX:-$(mktemp -d /tmp/cvsetup-demo-XXXXXX)/prefix}
cvprefix=$build/tools/cvprefix/cvprefix
cvpack=$build/tools/cvpack/cvpack
cvload=$build/tools/cvload/cvload
cvsetup=$build/tools/cvsetup/cvsetup
package=$(dirname "$prefix")/notes-setup.bin
export WINEPREFIX=$prefix

echo "== cvpack demo/notes.toml -o $package"
"$cvpack" demo/notes.toml -o "$package"
echo
echo "== cvprefix init $prefix"
"$cvprefix" init "$prefix"
echo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== cvload $package (the wizard opens in a window)"
  switches=()
else
  echo "== cvload $package /VerySilent (no display: no wizard)"
  switches=(/VerySilent)
fi
status=0
"$cvload" --cvsetup "$cvsetup" "$package" "${switches[@]}" || status=$?
echo "Setup ended with exit code $status."
echo

app=$prefix/drive_c/Program\ Files\ \(x86\)/Notes\ Demo
[ -d "$app" ] || app=$prefix/drive_c/Program\ Files/Notes\ Demo
if [ ! -d "$app" ]; then
  echo "Nothing was installed (the prefix is at $prefix)."
  exit "$status"
fi

echo "== the files in ${app#"$prefix/"}"
(cd "$app" && find . -type f | sort | sed 's|^\./|  |')
if [ -f "$app/installed-at.txt" ]; then
  echo "  (installed-at.txt, written by the program run after installing: $(cat "$app/installed-at.txt"))"
fi
echo
echo "== the shortcuts"
find "$prefix/drive_c" -name '*.lnk' -print0 | sort -z | while IFS= read -r -d '' link; do
  echo "  ${link#"$prefix/"}"
  if command -v lnkinfo >/dev/null; then
    lnkinfo "$link" 2>/dev/null | sed -n 's/^\t*\(Local path\|Relative path\|Working directory\|Description\)[[:space:]]*: /    \1: /p'
  fi
done
echo
echo "== cvprefix reg query 'HKCU\\Software\\Notes Demo'"
"$cvprefix" reg query 'HKCU\Software\Notes Demo'
echo "== cvprefix reg query 'HKCU\\Software\\Classes\\.note' (the task \"associate\")"
"$cvprefix" reg query 'HKCU\Software\Classes\.note' 2>&1 || true
echo "== cvprefix reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Notes Demo_cv1' /reg:32"
"$cvprefix" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Notes Demo_cv1' /reg:32
echo "== notes.ini"
sed 's/^/  /' "$app/notes.ini"
echo
echo "The prefix is at $prefix (use it with WINEPREFIX=$prefix); the package is $package."
exit "$status"
