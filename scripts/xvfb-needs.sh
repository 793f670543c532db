# The tools a real-window check needs, sourced by the checks (after set -eu) with name set to
# the check's name: without xvfb-run the check is skipped (exit 0); without xwd it fails (exit 1).
# A build folder the check has set in build, when it exists, becomes an absolute path here.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps). Gives the checks xvfb_needbuilt,
# xvfb_needtools, xvfb_workdir and xvfb_demoboard.
# The checks' steps (waiting for a program, screen dumps of what the server shows, a look at a
# dialog's rectangle): scripts/xvfb-steps.sh; one dialog of a real program found by its title
# and looked at: scripts/xvfb-dialog.sh; xvfb-run as the checks start it: scripts/xvfb-run.sh.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run missing"
  exit 0
fi
if ! command -v xwd >/dev/null 2>&1; then
  echo "$name: xwd missing (Debian package x11-apps)"
  exit 1
fi
if [ -n "${build:-}" ] && [ -d "$build" ]; then
  build=$(cd "$build" && pwd)
  # The file dialog's kept state (QtProject.conf) goes where the tests' goes, into the build
  # tree, never into the home folder of whoever runs the check.
  export XDG_CONFIG_HOME="$build/tests/xdg-config"
fi

# xvfb_workdir: work is a new temporary folder that only this user may enter.
xvfb_workdir() {
  work=$(mktemp -d)
  chmod 700 "$work"
}

# xvfb_needbuilt "TARGETS" FILE...: the check fails (exit 1) at the first FILE missing, naming
# the build targets that make the files.
xvfb_needbuilt() {
  targets=$1
  shift
  for p in "$@"; do
    if [ ! -e "$p" ]; then
      echo "$name: $p missing (build the targets $targets)"
      exit 1
    fi
  done
}

# xvfb_needtools TOOL...: the check fails (exit 1) at the first TOOL not on the PATH
# (scripts/deps.sh installs every one the checks use).
xvfb_needtools() {
  for t in "$@"; do
    if ! command -v "$t" >/dev/null 2>&1; then
      echo "$name: $t missing (scripts/deps.sh installs it)"
      exit 1
    fi
  done
}

# xvfb_demoboard DIR: the demo board as the demo's conversion step makes it: demo/board.cdi
# copied into DIR and converted there by fremdin into DIR/board.ddb (root and build set); the
# check fails (exit 1) with fremdin's messages when it refuses.
xvfb_demoboard() {
  cp "$root/demo/board.cdi" "$1/board.cdi"
  if ! (cd "$1" && "$build/bin/fremdin" board >fremdin.log 2>&1); then
    echo "$name: fremdin could not convert the demo board:"
    cat "$1/fremdin.log"
    exit 1
  fi
}
