#!/usr/bin/env bash
# Installs what is missing, builds the release and starts the desktop program.
#   ./run.sh [PSD|Serif|Explorer|Music|Debug]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
dir=$(scripts/build release | tail -n 1)
if [ -x "$dir/desktop/Pelmora2_Desktop" ]; then
  exec "$dir/desktop/Pelmora2_Desktop" "$@"
fi
echo "Built into $dir. The desktop program is not part of this build yet;"
echo "the plug-ins and the editor stand-in (pelmora2-host) are there to run."
