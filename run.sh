#!/usr/bin/env bash
# Installs what is missing, builds, and shows the engine at work: converts the
# bundled sample pictures with every filter of the shipped filter files.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

BIN=build/bin
OUT=build/showcase
rm -rf "$OUT"
mkdir -p "$OUT"
for ini in "$BIN"/defcharfilter.ini "$BIN"/defimgfilter.ini; do
  family=$(basename "$ini" .ini)
  while IFS=$'\t' read -r index section class title; do
    for sample in resources/samples/*.png; do
      out="$OUT/$family-$section-$(basename "$sample")"
      "$BIN"/viridor-cli filter --file "$ini" --index "$index" "$sample" "$out"
    done
    printf '%-16s %-12s %-24s %s\n' "$family" "$section" "$class" "$title"
  done < <("$BIN"/viridor-cli list "$ini")
done
echo
echo "Converted pictures: $(pwd)/$OUT"
