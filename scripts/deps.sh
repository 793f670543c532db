# Sourced by run.sh and test.sh: installs the Debian packages the build needs when missing, and
# the second Gerber and Excellon reader of the manufacturing data checks (tracespace's parser and
# plotter, versions pinned in scripts/gerbread/package-lock.json) from the npm registry into
# scripts/gerbread/node_modules (git-ignored).
VUX_DEBIAN_PACKAGES="cmake ninja-build g++ clang clang-format libclang-rt-14-dev lld bison ccache libgtest-dev libgmock-dev
  libbenchmark-dev libsqlite3-dev sqlite3 qt6-base-dev libgl-dev lua5.4 fonts-dejavu-core libgeos-dev xvfb xauth x11-apps x11-utils gerbv
  pcb-rnd-core pcb-rnd-auto pcb-rnd-io-standard ghostscript hp2xx route-rnd poppler-utils qpdf xclip xdotool
  openbox wmctrl qt6-translations-l10n"

vux_install_deps() {
  local missing=()
  for p in $VUX_DEBIAN_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
  vux_install_npm
}

# The npm packages of scripts/gerbread: installed (npm ci) when missing or older than the lock
# file; node and npm from Debian when the machine has no npm.
vux_install_npm() {
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/gerbread"
  if ! command -v npm >/dev/null; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: nodejs npm"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nodejs npm >/dev/null
  fi
  local stamp="$dir/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
    echo "Installing: the npm packages of scripts/gerbread"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
      echo "warning: npm could not install scripts/gerbread's packages (the second Gerber reader)" >&2
  fi
}
