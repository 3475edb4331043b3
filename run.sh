#!/usr/bin/env bash
# Installs what is missing, builds the release and starts the desktop program.
#   ./run.sh [PSD|Serif|Explorer|Music|Debug]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
dir=$(scripts/build release | tail -n 1)
program=$dir/desktop/Pelmora2_Desktop
if [ ! -x "$program" ]; then
  echo "run.sh: デスクトップ プログラムがありません: $program (not built)" >&2
  exit 1
fi
exec "$program" "$@"
