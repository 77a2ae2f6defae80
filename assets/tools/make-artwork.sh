#!/usr/bin/env bash
# Redraws every picture in assets/images with the artwork generator.
# Usage: assets/tools/make-artwork.sh
#   The generator is a target of the project's own build; it is built in build/test (or in
#   ARTWORK_BUILD_DIR), which is configured first when it does not exist yet.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ARTWORK_BUILD_DIR:-$root/build/test}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target TarnwellArtwork -j "${ARTWORK_JOBS:-4}" >/dev/null
"$build/assets/tools/artwork/TarnwellArtwork" "$root/assets/images"
du -ch "$root"/assets/images/*.png | tail -n 1
