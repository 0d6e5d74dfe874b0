#!/bin/sh
# Installs the dependencies, builds the program and runs one benchmark with its scores logged.
# Without a display it starts a virtual X server for the run.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target cascadium
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/bin/cascadium /nogui /run_mode=1 /log_score "$@"
fi
# Nobody sees the virtual display to close the results dialog.
exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bin/cascadium /nogui /run_mode=1 /log_score /noscore "$@"
