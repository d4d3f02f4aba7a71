#!/usr/bin/env bash
# The tests' own sample sets, in a folder nothing but the tests uses.
#   sampledata.sh make MKDATA DIR   DIR/data and DIR/storydata made anew by MKDATA: exactly what
#                                   the maker writes now, nothing a former run left
#   sampledata.sh check DIR         fails when a test added, changed or removed a file of them
# A test that writes into a set others read races them when tests run in parallel, and a set
# that a former run or a played game left can hide a fault: every test works on its own copy.
set -euo pipefail
listing() {
  (cd "$1" && find data storydata -printf '%y %p %s %T@\n' | LC_ALL=C sort)
}
case "${1:-}" in
  make)
    mkdata=$2 dir=$3
    rm -rf "$dir"
    mkdir -p "$dir"
    "$mkdata" "$dir/data" "$dir/storydata" >/dev/null
    listing "$dir" >"$dir/listing"
    ;;
  check)
    dir=$2
    if ! changed=$(diff "$dir/listing" <(listing "$dir")); then
      echo "A test wrote into the tests' sample sets in $dir (< as made, > as left):" >&2
      echo "$changed" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: sampledata.sh make MKDATA DIR | check DIR" >&2
    exit 2
    ;;
esac
