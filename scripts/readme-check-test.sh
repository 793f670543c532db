#!/usr/bin/env bash
# Test of the docs check (readme-check.sh) on small READMEs: commands that work pass, a file
# block is written byte for byte before the commands after it; a command that fails, a skipped
# block other than the set-up commands, a file named outside the folder, an unknown marker and
# an unclosed block fail it with the exit code and the README line named; in the "tree" mode the
# commands run in a committed copy of the tree, whose changes stay there, and an unknown mode is
# refused. Usage: readme-check-test.sh BUILD_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
# case NAME CODE PATTERN TEXT [MODE]: readme-check on TEXT ends with CODE and prints PATTERN.
case_() {
  local name=$1 code=$2 pattern=$3 rc=0 out
  printf '%s\n' "$4" >"$tmp/README.md"
  out=$("$here/readme-check.sh" "$build" "$tmp/README.md" ${5:-} 2>&1) || rc=$?
  if [ $rc -ne "$code" ] || ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAIL: $name: exit code $rc (want $code), output: $out"
    failures=$((failures + 1))
  fi
}
F='```'
case_ "working commands" 0 "every command" "$(printf '%s\n' "$F"'sh skip-check' './run.sh' "$F" \
  "$F"'sh' 'export X=1' 'ls demo/run-demo.sh' "$F" "$F"'text' 'not run' "$F" "$F"'sh' \
  'test "$X" = 1 && test -x build/bin/pngmark' "$F")"
case_ "a command that fails" 1 "block of line 5" "$(printf '%s\n' "$F"'sh' 'true' "$F" '' \
  "$F"'sh' 'build/bin/pngmark missing.png' "$F")"
case_ "a skipped command" 2 "only ./run.sh and ./test.sh" "$(printf '%s\n' "$F"'sh skip-check' \
  'rm -rf /' "$F" "$F"'sh' 'true' "$F")"
case_ "a file the user writes" 0 "file sub/a.def of line 1" "$(printf '%s\n' \
  "$F"'text file=sub/a.def' 'part x : 100% $HOME `no` \n' '	tab' "$F" "$F"'sh' \
  'test "$(head -n 1 sub/a.def)" = '"'"'part x : 100% $HOME `no` \n'"'"'' \
  'test "$(tail -n 1 sub/a.def)" = "$(printf '"'"'\ttab'"'"')"' "$F")"
case_ "a file outside the folder" 2 'bad file name "/etc/x"' "$(printf '%s\n' \
  "$F"'text file=/etc/x' 'x' "$F" "$F"'sh' 'true' "$F")"
case_ "an unknown marker" 2 'unknown marker "shell"' "$(printf '%s\n' "$F"'shell' 'true' "$F")"
case_ "an unclosed block" 2 "not closed" "$(printf '%s\n' "$F"'sh' 'true')"
case_ "no command" 2 'no "sh" block' "$(printf '%s\n' 'text only')"
case_ "the tree mode" 0 "every command" "$(printf '%s\n' "$F"'sh' 'test -f scripts/readme-check.sh' \
  'test -z "$(git status --short)" && test -x build/bin/pngmark' \
  'echo changed >>README.md' 'test -n "$(git diff -- README.md)"' "$F")" tree
grep -q '^changed$' "$here/../README.md" && { echo "FAIL: the tree mode changed the tree"; failures=$((failures + 1)); }
case_ "an unknown mode" 2 "unknown mode" "$(printf '%s\n' "$F"'sh' 'true' "$F")" forest
[ $failures -eq 0 ] && echo "readme-check: every case as expected"
exit $((failures > 0))
