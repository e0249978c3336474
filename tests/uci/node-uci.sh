#!/usr/bin/env bash
# Zorv under node-uci (npm registry), a UCI client this project did not write.
# Installs what it needs (Debian's nodejs and npm, node-uci into build/npm).
#   tests/uci/node-uci.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
pkgs=()
command -v node >/dev/null 2>&1 || pkgs+=(nodejs)
command -v npm >/dev/null 2>&1 || pkgs+=(npm)
[ ${#pkgs[@]} -eq 0 ] || "$root/scripts/setup" "${pkgs[@]}"
[ -d "$build/npm/node_modules/node-uci" ] || npm install --prefix "$build/npm" --no-audit --no-fund node-uci >&2
NODE_PATH="$build/npm/node_modules" node "$root/tests/uci/node-uci-client.js" "$build/zorv" "$build/run"
