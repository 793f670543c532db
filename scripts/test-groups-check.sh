#!/usr/bin/env bash
# The check of the grouped test programs (vux_tests in cmake/vux.cmake): every link
# TESTDIR/<stem> to a folder's program <folder>_tests runs a share of the program's cases, and
# the shares of a program's links are its cases, each in exactly one share (no case runs twice,
# none is left out); a filter narrows a share and nothing else (a case, and all but that case).
# Fails naming the program and the cases out of place.
#   test-groups-check.sh TESTDIR
set -u
dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/groupcheck.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# cases PROGRAM [ARG]: the full names of the cases the program lists, one a line, sorted.
cases() {
  "$@" --gtest_list_tests 2>/dev/null | awk '
    /^[^ ]/ { suite = $1; next }
    /^  / { name = $1; print suite name }' | sort
}
# check GROUP: the check of one program; prints what is out of place, exit 1 then.
check() {
  local group=$1 w link first one got rc=0
  w="$work/$group"
  mkdir -p "$w"
  cases "$dir/$group" >"$w/all"
  : >"$w/shares"
  first=
  for link in "$dir"/*_test; do
    [ -L "$link" ] && [ "$(readlink "$link")" = "$group" ] || continue
    cases "$link" >"$w/share"
    [ -n "$first" ] || { [ -s "$w/share" ] && first=$link; }
    cat "$w/share" >>"$w/shares"
  done
  sort "$w/shares" >"$w/joined"
  if ! cmp -s "$w/all" "$w/joined"; then
    echo "$group: the files' cases are not its cases:"
    diff "$w/all" "$w/joined" | grep '^[<>]' |
      sed 's/^</  in no file: /; s/^>/  twice or foreign: /' | head -n 20
    rc=1
  fi
  if [ -n "$first" ]; then
    one=$(cases "$first" | head -n 1)
    got=$(cases "$first" --gtest_filter="$one")
    [ "$got" = "$one" ] || { echo "$(basename "$first"): the filter $one gives: $got"; rc=1; }
    cases "$first" | grep -v -x -F "$one" >"$w/rest"
    cases "$first" --gtest_filter="-$one" >"$w/got"
    cmp -s "$w/rest" "$w/got" || { echo "$(basename "$first"): the filter -$one gives another share"; rc=1; }
  fi
  return $rc
}
export -f cases check
export dir work
groups=()
# A program no file's link names is left from an earlier build of a folder that moved or went
# (the build never removes it): it runs in no test, so it is passed over with a note.
links=$(for l in "$dir"/*_test; do [ -L "$l" ] && readlink "$l"; done | sort -u)
for prog in "$dir"/*_tests; do
  [ -x "$prog" ] && [ ! -L "$prog" ] || continue
  if ! grep -q -x -F "$(basename "$prog")" <<<"$links"; then
    echo "$(basename "$prog"): no test file's program (left from an earlier build), passed over"
    continue
  fi
  groups+=("$(basename "$prog")")
done
[ ${#groups[@]} -gt 0 ] || { echo "no grouped test program in $dir"; exit 1; }
if printf '%s\n' "${groups[@]}" | xargs -d '\n' -P "${VUX_CHECK_JOBS:-4}" -I{} bash -c 'check "{}"'; then
  echo "${#groups[@]} test programs: every case in the share of exactly one file"
else
  exit 1
fi
