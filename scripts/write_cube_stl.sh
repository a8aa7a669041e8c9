#!/usr/bin/env bash
# Writes an ASCII STL of a 20 mm cube standing on the plate:
#   write_cube_stl.sh <file>
set -euo pipefail
s=20
{
  echo "solid cube"
  # Two triangles per side, wound counter-clockwise seen from outside.
  facet() {
    echo "  facet normal $1"
    echo "    outer loop"
    echo "      vertex $2"
    echo "      vertex $3"
    echo "      vertex $4"
    echo "    endloop"
    echo "  endfacet"
  }
  facet "0 0 -1" "0 0 0" "0 $s 0" "$s $s 0";  facet "0 0 -1" "0 0 0" "$s $s 0" "$s 0 0"
  facet "0 0 1" "0 0 $s" "$s 0 $s" "$s $s $s"; facet "0 0 1" "0 0 $s" "$s $s $s" "0 $s $s"
  facet "0 -1 0" "0 0 0" "$s 0 0" "$s 0 $s";  facet "0 -1 0" "0 0 0" "$s 0 $s" "0 0 $s"
  facet "0 1 0" "0 $s 0" "0 $s $s" "$s $s $s"; facet "0 1 0" "0 $s 0" "$s $s $s" "$s $s 0"
  facet "-1 0 0" "0 0 0" "0 0 $s" "0 $s $s";  facet "-1 0 0" "0 0 0" "0 $s $s" "0 $s 0"
  facet "1 0 0" "$s 0 0" "$s $s 0" "$s $s $s"; facet "1 0 0" "$s 0 0" "$s $s $s" "$s 0 $s"
  echo "endsolid cube"
} >"$1"
