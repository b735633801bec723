#!/usr/bin/env bash
# Makes the Debian package of a build tree, unpacks it into a scratch root
# and uses what it holds: the file list against the install rules, kmd on
# sample game files, the manual pages through man, the editor's window under
# Xvfb. Usage: package_test.sh CPACK BUILD_DIR SAMPLE_GAME
# Exit code 77 (skipped) when a tool it needs is missing.
set -euo pipefail

cpack=$1
build=$(realpath "$2")
sample_game=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

for tool in dpkg-deb dpkg-shlibdeps man python3 Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "package_test: $tool is not installed; skipped"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_test: $*"
  exit 1
}

# The package of the binaries already built, made apart from the build's own
# package folder so that scripts/package may run meanwhile.
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack failed"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
root=$work/root
dpkg-deb -x "${debs[0]}" "$root"

# Exactly the files of the install rules, and the install rules install
# exactly these: nothing of the tests, benchmarks or sample-game writer.
expected="bin/kmd
bin/monster-editor
share/doc/monster-editor/LICENSE
share/doc/monster-editor/README.md
share/doc/monster-editor/changelog.gz
share/doc/monster-editor/copyright
share/man/man1/kmd.1.gz
share/man/man1/monster-editor.1.gz
share/man/ru/man1/kmd.1.gz
share/man/ru/man1/monster-editor.1.gz"
packaged=$(cd "$root/usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ -z "$(cd "$root" && find . ! -type d ! -path './usr/*')" ] || fail "files outside /usr: $(cd "$root" && find . ! -type d ! -path './usr/*')"
[ "$packaged" = "$expected" ] || fail "the package holds:
$packaged
expected:
$expected"
"$(dirname "$cpack")/cmake" --install "$build" --prefix "$work/installed" >/dev/null
installed=$(cd "$work/installed" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "cmake --install puts in place:
$installed
expected:
$expected"

# The packaged kmd on a sample folder.
"$sample_game" "$work/game" >/dev/null
"$root/usr/bin/kmd" catalog "$work/game" >"$work/catalog.json" || fail "kmd catalog exited $?"
python3 -c 'import json, sys; c = json.load(open(sys.argv[1])); sys.exit(len(c) != 415 or c[414]["index"] != 414)' \
  "$work/catalog.json" || fail "kmd catalog printed no catalogue of 415 monsters"
version=$("$root/usr/bin/kmd" --version)
[[ $version == "kmd "[0-9]* ]] || fail "kmd --version printed \"$version\""

# Each manual page renders without a warning.
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/ru/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man ${page#"$root"}: $warnings"
done

# Each subcommand of kmd's help has its entry in both of its pages.
commands=$("$root/usr/bin/kmd" --help | sed -n '/^Команды:/,/^$/s/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "kmd --help lists no command"
for page in "$root"/usr/share/man/man1/kmd.1.gz "$root"/usr/share/man/ru/man1/kmd.1.gz; do
  text=$(zcat "$page")
  for command in $commands; do
    grep -q "^\.BI \"$command " <<<"$text" || fail "${page#"$root"} does not describe kmd $command"
  done
done

# The packaged editor under Xvfb, until its main window appears.
"$here/ui_smoke.sh" "$root/usr/bin/monster-editor" "$sample_game" || fail "the packaged editor did not show its window"
echo "package_test: $(basename "${debs[0]}") holds the installed files, and its programs run"
