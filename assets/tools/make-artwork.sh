#!/usr/bin/env bash
# Regenerates every picture in assets/images from the artwork generator, then packs the PNG
# files into palette images with pngquant (apt-get install pngquant).
# Usage: assets/tools/make-artwork.sh [preview.png]
#   With a file name it also writes a mock-up of the whole window (and three close-ups beside it).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${ARTWORK_BUILD_DIR:-${TMPDIR:-/tmp}/tarnwell-artwork-build}"

command -v pngquant >/dev/null || { echo "pngquant is needed: apt-get install pngquant" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$here/artwork" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${ARTWORK_JOBS:-4}" >/dev/null
exe="$(find "$build" -type f -name TarnwellArtwork -perm -u+x | head -n 1)"

"$exe" write "$root/assets/images" "$root/assets/fonts"

# Palette PNGs keep the filmstrips small; pictures with alpha keep it as a transparency table.
for png in "$root"/assets/images/*.png; do
    pngquant --quality=80-100 --speed 1 --strip --force --output "$png" "$png"
done

if [ $# -gt 0 ]; then
    "$exe" preview "$root/assets/images" "$root/assets/fonts" "$1"
fi
du -ch "$root"/assets/images/*.png | tail -n 1
