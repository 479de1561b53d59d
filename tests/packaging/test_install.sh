#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a desktop
# user gets: the program, its desktop entry, its icons, its manual page and
# its licence.
#
#   tests/packaging/test_install.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() {
  echo "ok: $*"
}

for tool in cmake desktop-file-validate identify man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup test installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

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
ok "bin/tpvconf is executable and reports '$version'"

# The desktop entry.
desktop=$prefix/share/applications/tpvconf.desktop
[ -f "$desktop" ] || fail "$desktop is missing"
validation=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$validation" ] || fail "desktop-file-validate $desktop: $validation"
grep -qx 'Exec=tpvconf' "$desktop" || fail "$desktop does not start tpvconf"
grep -qx 'Icon=tpvconf' "$desktop" || fail "$desktop does not name the tpvconf icon"
ok "share/applications/tpvconf.desktop passes desktop-file-validate"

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
page=""
for candidate in "$prefix/share/man/man1/tpvconf.1.gz" "$prefix/share/man/man1/tpvconf.1"; do
  [ -f "$candidate" ] && page=$candidate && break
done
[ -n "$page" ] || fail "the manual page is missing from $prefix/share/man/man1"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.out" 2>"$work/man.err" ||
  { cat "$work/man.err" >&2; fail "man -l $page failed"; }
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man --warnings -l $page printed warnings"; }
grep -q 'tpvconf' "$work/man.out" || fail "man -l $page rendered no page"
ok "${page#"$prefix"/} renders without warnings"

# The licence.
licence=$prefix/share/doc/tpvconf/LICENSE
[ -f "$licence" ] || fail "$licence is missing"
cmp -s "$licence" "$source_dir/LICENSE" || fail "$licence differs from LICENSE"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$licence" || fail "$licence is not the GNU GPL"
grep -q 'Version 3, 29 June 2007' "$licence" || fail "$licence is not version 3 of the GNU GPL"
ok "share/doc/tpvconf/LICENSE is the GNU GPL version 3"

echo "the installation is complete"
