#!/bin/sh
# Fails when a source or header of a layer includes a folder the layer may not see. The build
# refuses such includes in the code it compiles (each layer has its own include root); this
# also reads headers nothing compiles yet, and includes that climb out with "..".
# Usage: layercheck.sh ROOT LAYER=FOLDER,FOLDER... ...  (the rules come from cmake/hal.cmake)
set -u
root="$1"
shift
status=0
for rule in "$@"; do
  layer="${rule%%=*}"
  allowed=",${rule#*=},"
  [ -d "$root/$layer" ] || continue
  find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | while IFS= read -r file; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
      while IFS= read -r inc; do
        case "$inc" in
          ../* | */../*) ;;                       # climbs out of its folder: never
          */*)
            [ -e "$(dirname "$file")/$inc" ] && continue  # a subfolder of its own folder
            case "$allowed" in *",${inc%%/*},"*) continue ;; esac ;;
          *) continue ;;                          # same folder
        esac
        echo "${file#"$root"/}: \"$inc\" is not for the $layer layer (it may include: ${rule#*=})"
      done
  done
done | {
  bad=$(cat)
  [ -z "$bad" ] && exit 0
  echo "Includes that point up or across the layers:" >&2
  echo "$bad" >&2
  exit 1
}
