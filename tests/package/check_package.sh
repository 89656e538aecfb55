#!/usr/bin/env bash
# The Debian package of the tree under test, one check per ctest test:
#   check_package.sh build|contents|control|binary|lintian|validators SOURCE_DIR BUILD_DIR VERSION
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
  for f in ./usr/bin/penko ./usr/share/applications/example.penko.Penko.desktop \
    ./usr/share/metainfo/example.penko.Penko.metainfo.xml \
    ./usr/share/icons/hicolor/32x32/apps/penko.png ./usr/share/man/man1/penko.1.gz \
    ./usr/share/man/ja/man1/penko.1.gz \
    ./usr/share/penko/examples/p.CFG ./usr/share/penko/examples/kenshou.txt \
    ./usr/share/penko/examples/zenjidou.txt ./usr/share/doc/penko/README.md \
    ./usr/share/doc/penko/README.en.md ./usr/share/doc/penko/docs/window.png \
    ./usr/share/doc/penko/docs/test_sheet.png \
    ./usr/share/doc/penko/copyright ./usr/share/doc/penko/changelog.gz \
    ./usr/lib/penko/modules/libpenko_photo.so; do
    grep -qxF "$f" <<<"$list" || fail "$f is not in the package"
  done
  # Nothing from the build tree or the tests, and the man page only compressed.
  extra=$(grep -vE '^\./(usr/(bin/(penko)?|lib/(penko/(modules/(libpenko_photo\.so)?)?)?|share/((applications|icons|man|metainfo|penko|doc)(/.*)?)?)?)?$' <<<"$list" || true)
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
  # Both manual pages name the package's own paths and no source tree.
  for page in man1 ja/man1; do
    text=$(zcat "$root/usr/share/man/$page/penko.1.gz")
    grep -q "/usr/share/penko/examples" <<<"$text" || fail "$page/penko.1 does not name the installed examples"
    grep -q "/usr/share/doc/penko/README.md" <<<"$text" || fail "$page/penko.1 does not name the installed guide"
    ! grep -qi "sources\|/usr/local" <<<"$text" || fail "$page/penko.1 points elsewhere"
  done
  zcat "$root/usr/share/man/ja/man1/penko.1.gz" | grep -q "懸賞の応募はがきを印刷する" || fail "no Japanese man page"
  # The guide is the Japanese one, and opens with the two commands.
  guide="$root/usr/share/doc/penko/README.md"
  grep -q "^## PENKO でできること" "$guide" || fail "the installed guide is not the Japanese one"
  [ "$(sed -n 4p "$guide")" = "scripts/run.sh     # 必要なものを入れて組み立て、見本のプロファイルで PENKO を起動します（build/scratch で）" ] ||
    fail "the guide does not open with scripts/run.sh"
  grep -q "/usr/share/penko/examples" "$guide" || fail "the guide does not name the package's examples"
  grep -q "GPL-3.0-or-later" "$root/usr/share/doc/penko/copyright" || fail "the copyright names no licence"
  got=$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/penko" --version) ||
    fail "--version exited $?"
  echo "$got"
  [ "$(head -1 <<<"$got")" = "PENKO $version" ] || fail "--version said '$got'"
  ;;
lintian)
  # Errors fail; every warning left must be named in docs/DEVELOPMENT.md.
  status=0
  report=$(LC_ALL=C.UTF-8 lintian --fail-on error "$deb" 2>&1) || status=$?
  report=$(grep -v 'running with root privileges' <<<"$report" || true)
  [ "$status" = 0 ] || fail "lintian exited $status: $report"
  echo "${report:-lintian: no errors, no warnings}"
  for tag in $(sed -n 's/^W: penko[^:]*: \([a-z0-9-]*\).*/\1/p' <<<"$report" | sort -u); do
    grep -q -- "$tag" "$src/docs/DEVELOPMENT.md" || fail "warning $tag is not named in docs/DEVELOPMENT.md"
  done
  ;;
validators)
  # The metainfo and the desktop file as software centres read them: errors
  # fail, and so does every warning not named in docs/DEVELOPMENT.md.
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root"
  status=0
  as=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/example.penko.Penko.metainfo.xml" 2>&1) ||
    status=$?
  echo "$as"
  [ "$status" = 0 ] || fail "appstreamcli validate exited $status"
  for tag in $(sed -n 's/^W: [^:]*:[0-9]*: \([a-z0-9-]*\).*/\1/p' <<<"$as" | sort -u); do
    grep -q -- "$tag" "$src/docs/DEVELOPMENT.md" || fail "AppStream warning $tag is not named in docs/DEVELOPMENT.md"
  done
  desktop=$(LC_ALL=C.UTF-8 desktop-file-validate "$root/usr/share/applications/example.penko.Penko.desktop" 2>&1) || status=$?
  [ "$status" = 0 ] || fail "desktop-file-validate exited $status: $desktop"
  [ -z "$desktop" ] || grep -qF -- "$desktop" "$src/docs/DEVELOPMENT.md" || fail "desktop-file-validate: $desktop"
  # The metainfo launches the desktop file the package installs.
  grep -q "<launchable type=\"desktop-id\">example.penko.Penko.desktop</launchable>" \
    "$root/usr/share/metainfo/example.penko.Penko.metainfo.xml" || fail "the launchable is not the desktop file"
  echo "desktop-file-validate: ${desktop:-clean}"
  ;;
*) fail "unknown check $check" ;;
esac
