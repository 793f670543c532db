#!/usr/bin/env bash
# The check of the grouped test programs fails where the files' shares do not make up the
# program's cases: a stand-in program (a script listing cases as GoogleTest does, by the name
# it is called under) with two file links, once right and then with a case in no share, in two
# shares, and a filter that does not narrow.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/groupchecktest.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# fake FAULT: writes the stand-in program x_tests with the links a_test and b_test.
fake() {
  rm -rf "$work/t" && mkdir "$work/t"
  cat >"$work/t/x_tests" <<EOF
#!/usr/bin/env bash
fault=$1
EOF
  cat >>"$work/t/x_tests" <<'EOF'
name=$(basename "$0")
filter=
for a in "$@"; do case $a in --gtest_filter=*) filter=${a#--gtest_filter=} ;; esac; done
case $name in
  x_tests) list="A.one A.two B.three" ;;
  a_test) list="A.one A.two"; [ "$fault" = lost ] && list="A.one" ;;
  b_test) list="B.three"; [ "$fault" = twice ] && list="B.three A.two" ;;
esac
if [ -n "$filter" ] && [ "$fault" != filter ]; then
  keep=
  for c in $list; do
    if [ "${filter#-}" != "$filter" ]; then [ "$c" = "${filter#-}" ] || keep="$keep $c"
    else [ "$c" = "$filter" ] && keep="$keep $c"; fi
  done
  list=$keep
fi
prev=
for c in $list; do
  s=${c%%.*}
  [ "$s" = "$prev" ] || echo "$s."
  echo "  ${c#*.}"
  prev=$s
done
EOF
  chmod +x "$work/t/x_tests"
  ln -s x_tests "$work/t/a_test"
  ln -s x_tests "$work/t/b_test"
}
rc=0
fake none
bash "$here/test-groups-check.sh" "$work/t" >"$work/out" 2>&1 || { echo "right shares refused:"; cat "$work/out"; rc=1; }
for fault in lost twice filter; do
  fake $fault
  if bash "$here/test-groups-check.sh" "$work/t" >"$work/out" 2>&1; then
    echo "fault '$fault' not found:"
    cat "$work/out"
    rc=1
  fi
done
[ $rc -eq 0 ] && echo "the check finds each fault"
exit $rc
