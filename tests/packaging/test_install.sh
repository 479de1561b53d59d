#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a desktop
# user gets: the program, its desktop entry, its software-centre entry, its
# icons, its manual page, its copyright and changelog. Then packages the tree
# as the README says, after building only the program, and checks the
# Debian package as Debian would.
#
#   tests/packaging/test_install.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() {
  echo "ok: $*"
}

for tool in cmake cpack desktop-file-validate identify man appstreamcli dpkg-deb dpkg-parsechangelog \
  dpkg-architecture lintian readelf; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup test installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
maintainer=$(cache_value TPVCONF_MAINTAINER)
[ -n "$maintainer" ] || fail "$build/CMakeCache.txt holds no TPVCONF_MAINTAINER"

# A file compressed as Debian wants it (gzip -9n): no name and no time in the
# header, the flag of the best compression.
check_gzip_9n() {
  gzip -t "$1" || fail "$1 is not a gzip file"
  local header
  header=$(od -An -tx1 -j3 -N6 "$1" | tr -d ' \n')
  [ "$header" = 000000000002 ] || fail "$1 was not compressed with gzip -9n (header bytes 3-8: $header)"
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install $build failed"; }
ok "cmake --install into a temporary prefix"

# The program.
binary=$prefix/bin/tpvconf
[ -f "$binary" ] || fail "$binary is missing"
[ -x "$binary" ] || fail "$binary is not executable"
version=$(QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$binary" --version 2>/dev/null) ||
  fail "$binary --version failed"
[[ $version == "tpvconf "[0-9]* ]] || fail "$binary --version printed '$version'"
version=${version#tpvconf }
ok "bin/tpvconf is executable and reports version $version"

# The desktop entry.
desktop=$prefix/share/applications/tpvconf.desktop
[ -f "$desktop" ] || fail "$desktop is missing"
validation=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$validation" ] || fail "desktop-file-validate $desktop: $validation"
grep -qx 'Exec=tpvconf' "$desktop" || fail "$desktop does not start tpvconf"
grep -qx 'Icon=tpvconf' "$desktop" || fail "$desktop does not name the tpvconf icon"
ok "share/applications/tpvconf.desktop passes desktop-file-validate"

# The software-centre entry: valid, and naming the desktop entry, the program
# and the version that are installed.
metainfo_dir=$prefix/share/metainfo
metainfos=("$metainfo_dir"/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "$metainfo_dir holds no single *.metainfo.xml"
metainfo=${metainfos[0]}
component_id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$component_id.metainfo.xml" ] ||
  fail "$metainfo is not named after its component id '$component_id'"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net $metainfo failed"; }
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -n "$launchable" ] && [ -f "$prefix/share/applications/$launchable" ] ||
  fail "$metainfo launches '$launchable', which is not installed"
provided=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
[ -n "$provided" ] && [ -x "$prefix/bin/$provided" ] || fail "$metainfo provides '$provided', which is not installed"
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the latest release in $metainfo is '$release', the program is $version"
# Its screenshot is published from packaging/screenshots, with the size given.
image=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo" | head -n 1)
[[ $image == https://*/packaging/screenshots/*.png ]] || fail "$metainfo shows '$image', not a picture of packaging/screenshots"
shot=$source_dir/packaging/${image##*/packaging/}
[ -f "$shot" ] || fail "$metainfo shows $image, which packaging/screenshots lacks"
size=$(sed -n 's|.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)".*|\1x\2|p' "$metainfo" | head -n 1)
actual=$(identify -format '%m %wx%h' "$shot") || fail "identify cannot read $shot"
[ "$actual" = "PNG $size" ] || fail "$shot is '$actual', $metainfo says 'PNG $size'"
ok "share/metainfo/$component_id.metainfo.xml is valid and names $launchable, bin/$provided, $version, ${shot#"$source_dir"/}"

# The icons.
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tpvconf.png
  [ -f "$icon" ] || fail "$icon is missing"
  actual=$(identify -format '%m %wx%h' "$icon") || fail "identify cannot read $icon"
  [ "$actual" = "PNG ${size}x${size}" ] || fail "$icon is '$actual', not 'PNG ${size}x${size}'"
  ok "icon ${size}x${size} is a ${size}x${size} PNG"
done
svg=$prefix/share/icons/hicolor/scalable/apps/tpvconf.svg
[ -f "$svg" ] || fail "$svg is missing"
grep -q '<svg' "$svg" || fail "$svg is not an SVG picture"
ok "scalable icon is there"

# The manual page.
page=$prefix/share/man/man1/tpvconf.1.gz
[ -f "$page" ] || fail "$page is missing"
check_gzip_9n "$page"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.out" 2>"$work/man.err" ||
  { cat "$work/man.err" >&2; fail "man -l $page failed"; }
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man --warnings -l $page printed warnings"; }
grep -q 'tpvconf' "$work/man.out" || fail "man -l $page rendered no page"
ok "share/man/man1/tpvconf.1.gz renders without warnings"

# The copyright: machine-readable, GPL-3+, pointing to the text Debian keeps,
# which is the project's LICENSE; the licence is not installed a second time.
doc=$prefix/share/doc/tpvconf
copyright=$doc/copyright
[ -f "$copyright" ] || fail "$copyright is missing"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "$copyright is not in the machine-readable format"
grep -qx 'Files: \*' "$copyright" || fail "$copyright has no paragraph for every file"
grep -qx 'License: GPL-3+' "$copyright" || fail "$copyright does not give the licence as GPL-3+"
grep -q '"/usr/share/common-licenses/GPL-3"' "$copyright" || fail "$copyright does not point to the GPL-3 text"
cmp -s /usr/share/common-licenses/GPL-3 "$source_dir/LICENSE" ||
  fail "/usr/share/common-licenses/GPL-3 is not the text of LICENSE"
[ ! -e "$doc/LICENSE" ] || fail "$doc/LICENSE repeats the licence text the copyright file points to"
ok "share/doc/tpvconf/copyright is machine-readable and points to the GPL-3 text, which is LICENSE"

# The changelog: a Debian changelog for this version, signed by the maintainer.
changelog=$doc/changelog.gz
[ -f "$changelog" ] || fail "$changelog is missing"
check_gzip_9n "$changelog"
gzip -dc "$changelog" >"$work/changelog"
for field in Source:tpvconf "Version:$version" "Maintainer:$maintainer"; do
  name=${field%%:*}
  actual=$(dpkg-parsechangelog -l "$work/changelog" -S "$name" 2>"$work/changelog.err") ||
    { cat "$work/changelog.err" >&2; fail "dpkg-parsechangelog cannot read $changelog"; }
  [ "$actual" = "${field#*:}" ] || fail "$changelog: $name is '$actual', not '${field#*:}'"
done
ok "share/doc/tpvconf/changelog.gz is the changelog of $version, signed by $maintainer"

# The package, as the README makes it: what it installs besides the program
# is made with the program, so that a tree where only the program was built
# can be packaged.
rm -rf "$build/packaging"
cmake --build "$build" --target tpvconf >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "cmake --build $build --target tpvconf failed"; }
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed on a tree where only the program was built"; }
debs=("$work/deb"/tpvconf_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no tpvconf_${version}_<arch>.deb"
deb=${debs[0]}
ok "cpack -G DEB after building only the program gives $(basename "$deb")"

# The package holds exactly what the install rules install.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/||p' | grep -v -e '/$' -e '^$' | sort >"$work/deb.files"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/install.files"
diff "$work/install.files" "$work/deb.files" >"$work/files.diff" ||
  { cat "$work/files.diff" >&2; fail "the package and cmake --install differ (< installed only, > packaged only)"; }
ok "the package holds the $(wc -l <"$work/deb.files") files cmake --install installs"

control() {
  dpkg-deb -f "$deb" "$1"
}
[ "$(control Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(control Maintainer)', not '$maintainer'"
[ "$(control Version)" = "$version" ] || fail "Version is '$(control Version)', not '$version'"
# Depends: what the program cannot start without, that is the packages of
# the libraries it links and of Qt's X11 platform plugin; what it runs
# without is recommended.
depends=$(control Depends)
owner() {
  dpkg -S "$1" 2>/dev/null | sed -n '1s/[:,].*//p'
}
needed=$(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf finds no library that $binary links"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
required=()
for library in $needed; do
  package=$(owner "*/$multiarch/$library")
  [ -n "$package" ] || fail "no installed package holds $library, which $binary links"
  required+=("$package")
done
xcb_package=$(owner '*/qt6/plugins/platforms/libqxcb.so')
[ -n "$xcb_package" ] || fail "no installed package holds Qt's X11 platform plugin"
required+=("$xcb_package")
for package in "${required[@]}"; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends ($depends) lacks $package"
done
for package in tdsodbc unixodbc qt6-translations-l10n; do
  [[ ", $depends," != *", $package"[\ ,]* ]] || fail "Depends ($depends) holds $package, which the program runs without"
done
[ "$(control Recommends)" = "tdsodbc, qt6-translations-l10n" ] ||
  fail "Recommends is '$(control Recommends)', not the SQL Server driver and Qt's translations"
ok "Depends holds the packages of the linked libraries and of the X11 plugin ($xcb_package); Recommends tdsodbc, qt6-translations-l10n"

# The packaged program is stripped, with no section lintian calls unneeded.
dpkg-deb -x "$deb" "$work/root"
packaged=$work/root/usr/bin/tpvconf
readelf -S -W "$packaged" >"$work/sections"
! grep -q ' \.symtab ' "$work/sections" || fail "the packaged program is not stripped"
! grep -qE ' \.(comment|note) ' "$work/sections" || fail "the packaged program keeps a .comment or .note section"
ok "usr/bin/tpvconf in the package is stripped of .symtab, .comment and .note"

# lintian, as a Debian packager runs it. No error and no warning on any tree.
# The hardening infos depend on how the tree was compiled: a sanitizer or
# debug tree does not get the release flags, so only there are they allowed.
lintian --pedantic --display-info --fail-on none --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian could not check $deb"; }
build_type=$(cache_value CMAKE_BUILD_TYPE)
hardened=yes
if [ "$(cache_value TPVCONF_SANITIZE)" = ON ] ||
  [[ ! ${build_type:-RelWithDebInfo} =~ ^(Release|RelWithDebInfo|MinSizeRel)$ ]]; then
  hardened=no
fi
unexpected=$(grep -E '^[EWIPX]: ' "$work/lintian.log" | grep -vE '^[IP]: .*: hardening-' || true)
[ "$hardened" = no ] || unexpected=$(grep -E '^[EWIPX]: ' "$work/lintian.log" || true)
[ -z "$unexpected" ] || { cat "$work/lintian.log" >&2; fail "lintian --pedantic: $unexpected"; }
if [ "$hardened" = yes ]; then
  ok "lintian --pedantic reports nothing"
else
  ok "lintian --pedantic reports nothing but the hardening of a tree built without the release flags"
fi

echo "the installation is complete"
