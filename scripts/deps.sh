#!/usr/bin/env bash
# Installs the Debian packages PENKO needs; quiet when everything is already
# there. Usage: scripts/deps.sh run   (to build and run the program)
#               scripts/deps.sh test  (that, and what the tests, the benchmarks
#                                      and the fuzzers add)
set -euo pipefail
what=${1:-test}
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libcups2-dev libfontconfig-dev
  fonts-ipafont-gothic
  qt6-translations-l10n
  zlib1g-dev skkdic-extra
  libharfbuzz-dev libgutenprint-dev libgutenprint9 libopencv-core-dev libopencv-imgproc-dev
  locales
)
package_packages=(dpkg-dev file)
test_packages=(
  "${package_packages[@]}" lintian
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  clang libclang-rt-14-dev clang-format
  poppler-utils cups cups-daemon cups-client cups-bsd cups-ipp-utils printer-driver-cups-pdf printer-driver-gutenprint
  xvfb xauth xdotool xclip imagemagick
  appstream desktop-file-utils uftrace
)
case "$what" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|package|test" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The suite runs under the locale of PENKO's users, and the printing tests
# under C.UTF-8 and en_US.UTF-8 too: generate the two that Debian leaves off.
if [ "$what" = test ]; then
  need=()
  for l in ja_JP en_US; do
    locale -a 2>/dev/null | grep -qx "${l}.utf8" || need+=("$l")
  done
  if [ ${#need[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    for l in "${need[@]}"; do
      $SUDO sed -i "s/^# *\(${l}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
      grep -q "^${l}.UTF-8 UTF-8" /etc/locale.gen || echo "${l}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
  fi
fi
