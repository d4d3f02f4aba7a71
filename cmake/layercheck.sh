#!/bin/sh
# Fails when a source or header of a layer includes a folder the layer may not see. The build
# refuses such includes in the code it compiles (each layer has its own include root); this
# also reads headers nothing compiles yet, and includes that climb out with "..".
# Usage: layercheck.sh ROOT LAYER=FOLDER,FOLDER... ...  (the rules come from cmake/hal.cmake)
# One grep and one awk a layer: a shell loop over every include line took half a minute.
set -u
root="$1"
shift
for rule in "$@"; do
  layer="${rule%%=*}"
  [ -d "$root/$layer" ] || continue
  find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
    tr '\n' '\0' | xargs -0 -r grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
    awk -v root="$root" -v layer="$layer" -v rule="${rule#*=}" '
      BEGIN { allowed = "," rule "," }
      {
        file = $0; sub(/:.*/, "", file)
        inc = substr($0, length(file) + 2)
        sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", inc); sub(/".*/, "", inc)
        if (inc !~ /^\.\.\// && inc !~ /\/\.\.\//) {
          if (inc !~ /\//) next                                  # same folder
          top = inc; sub(/\/.*/, "", top)
          if (index(allowed, "," top ",")) next
          dir = file; sub(/\/[^\/]*$/, "", dir)
          if (system("test -e \"" dir "/" inc "\"") == 0) next   # a subfolder of its own folder
        }
        print substr(file, length(root) + 2) ": \"" inc "\" is not for the " layer \
          " layer (it may include: " rule ")"
      }'
done | {
  bad=$(cat)
  [ -z "$bad" ] && exit 0
  echo "Includes that point up or across the layers:" >&2
  echo "$bad" >&2
  exit 1
}
