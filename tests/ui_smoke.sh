#!/usr/bin/env bash
# Starts the real editor under Xvfb in a folder with sample game files and
# waits for its main window. Usage: ui_smoke.sh MONSTER_EDITOR SAMPLE_GAME
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

editor=$(realpath "$1")
sample_game=$(realpath "$2")
title="Редактор описаний монстров"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "ui_smoke: $tool is not installed; skipped"
    exit 77
  fi
done
[ -n "${KMD_XVFB_DISPLAY:-}" ] || exec "$(dirname "$0")/../scripts/xvfb" "$0" "$@"

work=$(mktemp -d)
editor_pid=""
cleanup() {
  if [ -n "$editor_pid" ]; then
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Polls "$@" every 0.2 s for at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 5))
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

"$sample_game" "$work/game" >/dev/null

# Its settings and data folder (journal, lock) are the run's own, never the
# user's.
(cd "$work/game" && exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
   "$editor") >"$work/editor.log" 2>&1 &
editor_pid=$!

if ! wait_for 30 xdotool search --name "^$title\$" >/dev/null 2>&1; then
  echo "ui_smoke: no window titled \"$title\" appeared"
  cat "$work/editor.log"
  exit 1
fi
if ! kill -0 "$editor_pid" 2>/dev/null; then
  echo "ui_smoke: the editor ended on its own"
  exit 1
fi
echo "ui_smoke: the main window is up on $DISPLAY"
