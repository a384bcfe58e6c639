#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configuration window on
# the simulated reader. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset run
cmake --build build/run -j "$(nproc)"
exec build/run/bin/hid_msr_selvor --simulated-reader "$@"
