#!/usr/bin/env bash
# The main job until the engine can install: make a fresh prefix and show it,
# then build a small package and look into it.
set -euo pipefail
build=${1:-build}
prefix=${DEMO_PREFIX:-$(mktemp -d /tmp/cvsetup-demo-XXXXXX)/prefix}
cvprefix=$build/tools/cvprefix/cvprefix
cvpack=$build/tools/cvpack/cvpack
package=$(dirname "$prefix")/hello.pkg

echo "== cvprefix init $prefix"
"$cvprefix" init "$prefix"
echo
echo "== the prefix"
(cd "$prefix" && find . -maxdepth 4 -not -path './drive_c/users/*/AppData/*' | sort | head -60)
echo
echo "== cvprefix reg query HKLM\\Software\\Microsoft\\Windows\\CurrentVersion /v ProgramFilesDir"
WINEPREFIX=$prefix "$cvprefix" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v ProgramFilesDir
echo "== the same in the 32-bit view (/reg:32)"
WINEPREFIX=$prefix "$cvprefix" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v ProgramFilesDir /reg:32
echo
echo "== cvpack resources/examples/hello/hello.toml -o $package"
"$cvpack" resources/examples/hello/hello.toml -o "$package"
echo
echo "== cvpack inspect $package (the file entries)"
"$cvpack" inspect "$package" | sed -n '/^FileEntries/,/^IconEntries/p' | sed '$d'
echo
echo "The prefix is at $prefix (use it with WINEPREFIX=$prefix); the package is $package."
