#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
# The same build as the test command, so that each fills the cache for the other.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVSIM_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD=OFF >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; starting tvsim under xvfb-run"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/tvsim "$@"
fi
exec build/bin/tvsim "$@"
