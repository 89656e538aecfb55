#!/usr/bin/env bash
# The Debian package of the tree under test, one check per ctest test:
#   check_package.sh build|contents|control|binary|lintian SOURCE_DIR BUILD_DIR VERSION
# "build" packages BUILD_DIR (already built) into BUILD_DIR/package-test; the
# others read that .deb.
set -euo pipefail
check=$1 src=$2 build=$3 version=$4
out="$build/package-test"
deb="$out/penko_${version}_$(dpkg --print-architecture).deb"
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$check" in
build)
  rm -rf "$out"
  made=$("$src/scripts/package.sh" --from "$build" --out "$out")
  [ "$made" = "$deb" ] || fail "package.sh made '$made', not $deb"
  echo "built $deb ($(stat -c %s "$deb") bytes)"
  ;;
contents)
  list=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/bin/penko ./usr/share/applications/penko.desktop \
    ./usr/share/icons/hicolor/32x32/apps/penko.png ./usr/share/man/man1/penko.1.gz \
    ./usr/share/penko/examples/p.CFG ./usr/share/penko/examples/kenshou.txt \
    ./usr/share/penko/examples/zenjidou.txt ./usr/share/doc/penko/README.md \
    ./usr/share/doc/penko/copyright ./usr/share/doc/penko/changelog.gz \
    ./usr/lib/penko/modules/libpenko_photo.so; do
    grep -qxF "$f" <<<"$list" || fail "$f is not in the package"
  done
  # Nothing from the build tree or the tests, and the man page only compressed.
  extra=$(grep -vE '^\./(usr/(bin/(penko)?|lib/(penko/(modules/(libpenko_photo\.so)?)?)?|share/((applications|icons|man|penko|doc)(/.*)?)?)?)?$' <<<"$list" || true)
  [ -z "$extra" ] || fail "unexpected files: $extra"
  ! grep -q 'penko\.1$' <<<"$list" || fail "an uncompressed man page"
  echo "$(wc -l <<<"$list") entries, all expected"
  ;;
control)
  [ "$(dpkg-deb -f "$deb" Package)" = penko ] || fail "Package"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
  [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for d in fonts-ipafont-gothic qt6-qpa-plugins libqt6widgets6 libqt6printsupport6 libgutenprint9 libc6 \
    libopencv-core406 libopencv-imgproc406; do
    grep -qE "(^|, )$d( |,|$)" <<<"$depends" || fail "Depends lacks $d"
  done
  recommends=$(dpkg-deb -f "$deb" Recommends)
  [ "$recommends" = "qt6-translations-l10n, skkdic-extra" ] || fail "Recommends: $recommends"
  description=$(dpkg-deb -f "$deb" Description)
  grep -q 'postcards' <<<"$description" || fail "no English description"
  grep -q 'はがき' <<<"$description" || fail "no Japanese description"
  ;;
binary)
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root"
  file "$root/usr/bin/penko" | grep -q ', stripped' || fail "the binary is not stripped"
  zcat "$root/usr/share/man/man1/penko.1.gz" | grep -q "/usr/share/penko/examples" ||
    fail "the man page does not name the installed examples"
  got=$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/penko" --version) ||
    fail "--version exited $?"
  echo "$got"
  [ "$(head -1 <<<"$got")" = "PENKO $version" ] || fail "--version said '$got'"
  ;;
lintian)
  # Errors fail; every warning left must be named in docs/DEVELOPMENT.md.
  status=0
  report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
  report=$(grep -v 'running with root privileges' <<<"$report" || true)
  [ "$status" = 0 ] || fail "lintian exited $status: $report"
  echo "${report:-lintian: no errors, no warnings}"
  for tag in $(sed -n 's/^W: penko[^:]*: \([a-z0-9-]*\).*/\1/p' <<<"$report" | sort -u); do
    grep -q -- "$tag" "$src/docs/DEVELOPMENT.md" || fail "warning $tag is not named in docs/DEVELOPMENT.md"
  done
  ;;
*) fail "unknown check $check" ;;
esac
