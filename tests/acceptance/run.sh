#!/usr/bin/env bash
# Runs the acceptance suite (run.py) on the real editor under Xvfb.
# Usage: run.sh --editor BIN --sample-game BIN --kmd BIN --shots DIR [CASE...]
# Exit code 77 (skipped) when a tool it needs is missing.
set -euo pipefail

for tool in Xvfb xdotool xprop import xclip /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "acceptance: $tool is not installed; skipped"
    exit 77
  fi
done

here=$(dirname "$0")
# Debian's own Python: the suite uses its standard library only. The whole
# run shares one X server.
exec "$here/../../scripts/xvfb" /usr/bin/python3 -B "$here/run.py" "$@"
