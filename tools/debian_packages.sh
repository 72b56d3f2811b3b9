# Sourced by ./run and ./test: installs the Debian packages that building and testing need,
# and only when one of them is missing, so a prepared machine never touches the network.

QUOTARY_PACKAGES=(g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev tmux clang-format)
# Only the tests need these: a terminal that shows sixel graphics (xterm) on a virtual X display,
# typed at (xdotool) and photographed (xwd, and netpbm to read the photograph); the shells the
# shell visit is tried with (zsh); what makes and reads the Debian package (dpkg-dev and file
# for cpack, man-db for its manual pages); clang and its runtimes for the fuzz targets.
QUOTARY_TEST_PACKAGES=(xvfb xterm xdotool x11-apps netpbm zsh dpkg-dev file man-db clang libclang-rt-dev)

# Installs what is missing of QUOTARY_PACKAGES and of the packages named as arguments.
quotary_ensure_packages() {
  if ! command -v dpkg >/dev/null 2>&1; then
    echo "No dpkg here: not a Debian system, so nothing is installed; the build needs: ${QUOTARY_PACKAGES[*]}" >&2
    return 0
  fi
  local missing=() package
  for package in "${QUOTARY_PACKAGES[@]}" "$@"; do
    if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed$'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local asRoot=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "Install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
      return 1
    fi
    asRoot=(sudo)
  fi
  echo "Installing missing Debian packages: ${missing[*]}"
  # Another install on the machine (a test's, say) may hold the package database a while.
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 update &&
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y \
      --no-install-recommends "${missing[@]}"
}
