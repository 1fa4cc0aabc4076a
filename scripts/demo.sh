#!/usr/bin/env bash
# Builds the system, installs it into a demo office (./demo-office) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cmake --install build --prefix demo-office >/dev/null
echo "Installed the programs into $(pwd)/demo-office."
echo "The message client and the setup program are still being built; nothing to start yet."
