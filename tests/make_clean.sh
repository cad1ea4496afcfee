#!/usr/bin/env bash
# make clean clears a build folder but keeps its src folder, which holds the organization
# details that make run keeps there.
#   make_clean.sh MAKE MAKEFILE
set -eu

make=$1
makefile=$2

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/src" "$build/CMakeFiles" "$build/tests"
details=$'\xCA\xEB\xE8\xED\xE8\xEA\xE0\n\xF3\xEB. \xCC\xE8\xF0\xE0, 1\n\xF2\xE5\xEB. 123'
printf '%s' "$details" >"$build/src/setting.conf"
touch "$build/immuneseverity" "$build/CMakeCache.txt" "$build/.ninja_log" "$build/tests/tst_settings"

"$make" --no-print-directory -f "$makefile" clean BUILD_DIR="$build"

left=$(ls -A "$build" 2>/dev/null || echo "nothing: it is gone")
if [ "$left" != src ]; then
    echo "FAIL: after make clean the build folder holds: $(echo $left)"
    exit 1
fi
if [ "$(ls -A "$build/src")" != setting.conf ] || ! printf '%s' "$details" | cmp -s - "$build/src/setting.conf"; then
    echo "FAIL: make clean changed src/setting.conf"
    exit 1
fi
echo "PASS: make clean kept src/setting.conf and cleared the rest"
