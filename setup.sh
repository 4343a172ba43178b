#!/usr/bin/env bash
# One entry point for a fresh Debian machine:
#   ./setup.sh run    install what is missing, build, start the programs
#   ./setup.sh test   install what is missing, build, run every test
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${VEXA_BUILD_DIR:-$here/build}"
mode="${1:-}"

case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

# Install only what is missing; apt-get update only when something is.
packages() { grep -hv '^\s*\(#\|$\)' "$@"; }
lists=("$here/tools/packages-build.txt")
[ "$mode" = test ] && lists+=("$here/tools/packages-test.txt")
missing=()
for p in $(packages "${lists[@]}"); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

if [ "$mode" = test ]; then
  cd "$build"
  # GUI tests need a display; one virtual server serves the whole run.
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" --timeout 600
  fi
  exec ctest --output-on-failure -j "$jobs" --timeout 600
fi

# run: start the GUI programs that are built; otherwise show the assemblers.
started=0
for prog in vantor orvel8; do
  if [ -x "$build/bin/$prog" ]; then
    "$build/bin/$prog" &
    started=1
  fi
done
if [ "$started" = 0 ]; then
  echo "Built programs in $build/bin:"
  ls "$build/bin"
fi
wait
