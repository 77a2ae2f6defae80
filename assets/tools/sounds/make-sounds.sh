#!/usr/bin/env bash
# Rebuilds assets/sounds/FilterClick01.ogg ... FilterClick30.ogg from the generator, or writes
# them into the folder given (the check that the committed files are the generator's output).
# Needs g++ (C++17) and oggenc (Debian package vorbis-tools); oggdec checks the results.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(cd "${1:-$here/../../sounds}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -O2 -Wall -Wextra -o "$work/SwitchSoundGenerator" "$here/SwitchSoundGenerator.cpp"
"$work/SwitchSoundGenerator" "$work"

for i in $(seq -w 1 30); do
    # A fixed stream serial keeps the files byte-identical from run to run.
    # Quality 10 keeps the sharp contact transients intact; the files stay near 5 KB.
    oggenc --quiet --quality 10 --serial "$((10#$i))" \
        --output "$out/FilterClick$i.ogg" "$work/FilterClick$i.wav"

    # Vorbis keeps the exact length; the players rely on mono, 48 kHz, 535..709 samples.
    samples=$(( $(oggdec --quiet --raw --bits 16 --output - "$out/FilterClick$i.ogg" | wc -c) / 2 ))
    if (( samples < 535 || samples > 709 )); then
        echo "FilterClick$i.ogg decodes to $samples samples" >&2
        exit 1
    fi
    if ! ogginfo "$out/FilterClick$i.ogg" | grep -q "Channels: 1" \
        || ! ogginfo "$out/FilterClick$i.ogg" | grep -q "Rate: 48000"; then
        echo "FilterClick$i.ogg is not mono 48000 Hz" >&2
        exit 1
    fi
done
echo "wrote 30 switching sounds to $out"
