#!/usr/bin/env bash
# Pictures of the join dialogs, light and dark, under Xvfb with the fixed fonts, into
# tests/shell/reference/dialogs/ (look at them before committing).
# Usage: tests/shell/dialog-screenshots.sh   (from the repository, after building the ci preset)
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset ci --target dialog_screenshots -j 3 >/dev/null
exec tests/ui/gallery/run-gallery build/ci/tests/shell/dialog_screenshots build/ci/tests/ui/gallery/fonts.conf \
  --out tests/shell/reference/dialogs
