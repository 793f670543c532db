#!/bin/sh
# The command that xvfb-run starts in every real-window check: runs COMMAND once the X server of
# DISPLAY takes connections (xvfb_serverup of scripts/xvfb-steps.sh, at most 60 s). xvfb-run may
# hand over before its new server takes connections; under load a program started at once ended
# with "could not connect to display". The checks also start xvfb-run's search for a free
# display at a random number (-n): xvfb-run ends its server without waiting for it, and a server
# started at once on the same number lost its socket to the old one's exit.
#
# Usage: xvfb-run -a -s "SERVER ARGUMENTS" scripts/xvfb-ready.sh COMMAND [ARGUMENT...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-steps.sh"
xvfb_serverup "${1##*/}" || exit 1
exec "$@"
