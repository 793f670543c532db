#!/bin/sh
# xvfb-run as every real-window check starts it: a server with SERVER ARGUMENTS, COMMAND run on it
# once it takes connections (at most 60 s, xvfb_serverup of scripts/xvfb-steps.sh).
# What xvfb-run alone gets wrong: it may hand over before its new server takes connections, and the
# server resets when its last client leaves (the wait's own probe is one), refusing connections for
# a moment; a program started then ended with "could not connect to display". Hence the wait and
# -noreset. Its search for a free display starts at a random number, so that checks started at
# the same moment (several trees on one machine) do not both take the first free one.
#
# Usage: scripts/xvfb-run.sh "SERVER ARGUMENTS" COMMAND [ARGUMENT...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "$1" = --ready ]; then
  shift
  . "$here/xvfb-steps.sh"
  xvfb_serverup "${1##*/}" || exit 1
  exec "$@"
fi
server=$1
shift
exec xvfb-run -a -n $((100 + $(od -An -N2 -tu2 /dev/urandom) % 20000)) -s "$server -noreset" \
  "$here/xvfb-run.sh" --ready "$@"
