#!/usr/bin/env bash
# Pictures of every window of the program and of the printed report, drawn
# under a real X server (Xvfb), into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quvera-window-gallery

out=docs/screenshots
mkdir -p "$out"
display=:97
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# The windows as a first start shows them: no remembered choices.
export XDG_CONFIG_HOME=$work/config
DISPLAY="$display" QT_QPA_PLATFORM=xcb build/release/tools/quvera-window-gallery "$work" >/dev/null
cp "$work"/*.png "$out"/
pdftoppm -png -r 60 "$work/report.pdf" "$out/report"
# The first of the laudo's pages, after the report's two.
pdftoppm -png -r 60 -f 3 -l 3 "$work/laudo.pdf" "$out/laudo"
ls "$out"
