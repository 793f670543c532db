# Sourced by run.sh and test.sh: installs the Debian packages the build needs when missing.
VUX_DEBIAN_PACKAGES="cmake ninja-build g++ clang clang-format libclang-rt-14-dev lld bison ccache libgtest-dev libgmock-dev
  libbenchmark-dev libsqlite3-dev sqlite3 qt6-base-dev libgl-dev lua5.4 fonts-dejavu-core libgeos-dev xvfb xauth x11-apps x11-utils gerbv
  pcb-rnd-core pcb-rnd-auto pcb-rnd-io-standard ghostscript hp2xx route-rnd poppler-utils qpdf xclip xdotool"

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
}
