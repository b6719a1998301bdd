#!/usr/bin/env bash
# Builds the source package and the two .debs as Debian does
# (dpkg-buildpackage, from a copy of the source tree), checks them as
# Debian would (lintian on the source and on every package, appstreamcli,
# the hardening of every binary), installs the .debs with apt-get like any
# package (the command line alone first, as a server would), uses the
# installed programs from PATH on the sample pictures, and purges them
# again, leaving nothing behind.
# Usage: deb_test.sh SOURCE_DIR SAMPLE_FOLDER   (as root)
set -euo pipefail
source_dir=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DEBIAN_FRONTEND=noninteractive

fail() { echo "FAIL: $*" >&2; exit 1; }
# Another installation on this machine may hold dpkg's lock for a while.
apt_get() { apt-get -o DPkg::Lock::Timeout=300 "$@"; }
purge() { apt_get purge -y -qq lumenfold lumenfold-cli >/dev/null 2>&1 || true; }

# The tree as a clean clone has it: the files git knows of (and new ones it
# does not ignore), none of the developer's builds. dpkg-buildpackage
# writes the packages beside it, into $work.
tree=$work/lumenfold
mkdir "$tree"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$tree"
# The tests ran in the build this test belongs to: the package build skips
# them (and needs none of their tools), and takes the machine's two cores.
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=2" DEB_BUILD_PROFILES=nocheck \
  dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
  fail "dpkg-buildpackage failed: $(tail -n 30 "$work/build.log")"
changes=$(ls "$work"/lumenfold_*.changes)
cli_deb=$(ls "$work"/lumenfold-cli_*.deb 2>/dev/null | head -n 1)
[ -f "$cli_deb" ] || fail "no lumenfold-cli .deb in $work"
window_deb=$(ls "$work"/lumenfold_*.deb 2>/dev/null | head -n 1 || true)
[ -f "$window_deb" ] || fail "no lumenfold .deb in $work"
mkdir "$work/debs"
cp "$cli_deb" "$window_deb" "$work/debs/"
cli_deb=$work/debs/$(basename "$cli_deb")
window_deb=$work/debs/$(basename "$window_deb")

# --- The packages as files -------------------------------------------------
# The source package and every package built from it, the debug symbols'
# included: not a word from lintian, even a pedantic one.
lintian --pedantic --fail-on error,warning,info,pedantic "$changes" >"$work/lintian.log" \
  2>"$work/lintian.err" && [ ! -s "$work/lintian.log" ] || fail "lintian finds fault with the packages:
$(cat "$work/lintian.log" "$work/lintian.err")"
# A server that wants only the command line gets nothing of Qt, and the
# window, which does not run lumenfold-cli, does not pull it in either.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
grep -q 'libvips' <<<"$cli_depends" || fail "lumenfold-cli does not depend on libvips: $cli_depends"
! grep -qi 'qt' <<<"$cli_depends" || fail "lumenfold-cli depends on Qt: $cli_depends"
cli_files=$(dpkg-deb -c "$cli_deb")
grep -q 'lumenfold-thumbnails.so$' <<<"$cli_files" || fail "lumenfold-cli lacks the thumbnail module"
grep -q 'lumenfold/lumenfold-decoder$' <<<"$cli_files" || fail "lumenfold-cli lacks its decoder"
grep -q 'libseccomp' <<<"$cli_depends" || fail "lumenfold-cli does not depend on libseccomp: $cli_depends"
# The thumbnail module is private: the loader's cache is not told of it.
cli_control=$(dpkg-deb --ctrl-tarfile "$cli_deb" | tar -t)
! grep -Eq 'postinst|postrm|triggers' <<<"$cli_control" ||
  fail "lumenfold-cli runs maintainer scripts or triggers"
if [ -n "$window_deb" ]; then
  window_depends=$(dpkg-deb -f "$window_deb" Depends)
  ! grep -q 'lumenfold-cli' <<<"$window_depends" || fail "lumenfold depends on lumenfold-cli"
  grep -q 'fonts-ipafont-gothic | fonts-japanese-gothic' <<<"$window_depends" ||
    fail "lumenfold does not depend on a Japanese font: $window_depends"
  [ "$(dpkg-deb -f "$window_deb" Recommends)" = qt6-translations-l10n ] ||
    fail "lumenfold does not recommend Qt's translations"
fi

# Every binary as the packages ship it: read-only relocations bound at
# start and a stack protector; the command line also calls the fortified
# libc functions (the window calls none that fortification replaces).
for deb in "$work"/debs/*.deb; do
  dpkg-deb -x "$deb" "$work/tree"
done
for binary in "$work"/tree/usr/bin/* "$work"/tree/usr/lib/*/lumenfold/*; do
  name=${binary#"$work/tree"}
  segments=$(readelf -lW "$binary") dynamic=$(readelf -d "$binary") symbols=$(nm -D "$binary")
  grep -q GNU_RELRO <<<"$segments" || fail "$name lacks relro"
  grep -q BIND_NOW <<<"$dynamic" || fail "$name is not bound at start (bindnow)"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$name lacks the stack protector"
done
symbols=$(nm -D "$work/tree/usr/bin/lumenfold-cli")
grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "lumenfold-cli is not fortified"
# Nor does any ELF file the packages install, wherever it lies, search a
# folder the user controls for its libraries (an empty or relative RUNPATH
# or RPATH entry; $ORIGIN is fine).
mapfile -t elf_files < <(find "$work/tree" -type f -print0 |
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && echo "$file"
  done)
[ "${#elf_files[@]}" -ge 2 ] || fail "the packages hold no ELF files: ${elf_files[*]}"
bash "$(dirname "$0")/../runpath_test.sh" "${elf_files[@]}" ||
  fail "a packaged ELF file searches a folder of the caller's for its libraries"
# Man pages and changelogs compressed as Debian does: gzip -9 without name
# or time, so a rebuild makes the same bytes.
for gz in "$work"/tree/usr/share/man/man1/*.gz "$work"/tree/usr/share/doc/*/changelog.gz; do
  gzip -t "$gz" || fail "${gz#"$work/tree"} is not gzip"
  cmp -s "$gz" <(gzip -dc "$gz" | gzip -9n) || fail "${gz#"$work/tree"} is not gzip -9n"
done

# --- Installed, used from PATH ----------------------------------------------
purge
# Which of the packages' paths the system has already (shared folders such
# as /usr/share/man/man1): after the purge, no other may be left.
mapfile -t new_paths < <(for deb in "$work"/debs/*.deb; do dpkg-deb --fsys-tarfile "$deb" | tar -t; done |
  sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$' | sort -u |
  while read -r path; do [ -e "$path" ] || echo "$path"; done)
grep -qx /usr/bin/lumenfold-cli < <(printf '%s\n' "${new_paths[@]}") ||
  fail "/usr/bin/lumenfold-cli is there before the install"

apt_get install -y -qq "$cli_deb" >/dev/null || fail "apt-get could not install $cli_deb"
[ "$(command -v lumenfold-cli)" = /usr/bin/lumenfold-cli ] || fail "lumenfold-cli is not on PATH"
[ "$(lumenfold-cli --version)" = "lumenfold-cli 1.0.0" ] || fail "installed --version"
zgrep -q '^\.TH LUMENFOLD-CLI 1' /usr/share/man/man1/lumenfold-cli.1.gz || fail "no man page for lumenfold-cli"
[ -s /usr/share/locale/ja/LC_MESSAGES/lumenfold-cli.mo ] || fail "no Japanese catalogue for lumenfold-cli"
# LANGUAGE picks the catalogue in any UTF-8 locale, so no Japanese locale is needed.
[ "$(LC_ALL=C.UTF-8 LANGUAGE=ja lumenfold-cli --help | head -n 1)" = \
  "使い方: lumenfold-cli [オプション] フォルダ" ] || fail "the installed CLI speaks no Japanese"
cp -r "$samples" "$work/album"
lumenfold-cli -q --filter all --size 3 "$work/album" || fail "installed CLI on the samples"
grep -q 'SRC="sunrise.jpg"' "$work/album/DSC.htm" || fail "page lacks the sample pictures"
lumenfold-cli -q -y --thumbnails --size 3 "$work/album" || fail "installed CLI --thumbnails"
[ -s "$work/album/DSC_thumbs/sunrise.jpg.jpg" ] || fail "no thumbnail from the installed CLI"
grep -q 'SRC="DSC_thumbs/sunrise.jpg.jpg"' "$work/album/DSC.htm" || fail "page lacks the thumbnails"
packages=(lumenfold-cli)

if [ -n "$window_deb" ]; then
  apt_get install -y -qq "$window_deb" >/dev/null || fail "apt-get could not install $window_deb"
  packages+=(lumenfold)
  [ "$(command -v lumenfold)" = /usr/bin/lumenfold ] || fail "lumenfold is not on PATH"
  zgrep -q '^\.TH LUMENFOLD 1' /usr/share/man/man1/lumenfold.1.gz || fail "no man page for lumenfold"
  desktop=/usr/share/applications/lumenfold.desktop
  [ -f "$desktop" ] || fail "no desktop entry"
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
  # "Open with" on a folder hands the folder over as the first argument.
  grep -qx 'Exec=lumenfold %f' "$desktop" || fail "desktop entry does not pass the folder"
  grep -qx 'MimeType=inode/directory;' "$desktop" || fail "desktop entry does not open folders"
  metainfo=/usr/share/metainfo/lumenfold.metainfo.xml
  [ -f "$metainfo" ] || fail "no AppStream metainfo"
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "the AppStream metainfo does not validate: $(cat "$work/appstream.log")"
  grep -q '<launchable type="desktop-id">lumenfold.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
  for size in 16 32 48 64 128 256; do
    [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/lumenfold.png" ] || fail "no ${size}px icon"
  done
  # The window starts from PATH and keeps running until stopped.
  status=0
  QT_QPA_PLATFORM=offscreen timeout 3 lumenfold "$work/album" >/dev/null 2>&1 || status=$?
  [ "$status" = 124 ] || fail "the installed window program ended with status $status"
fi

# --- Purged, nothing left ---------------------------------------------------
apt_get purge -y -qq "${packages[@]}" >/dev/null || fail "apt-get could not purge ${packages[*]}"
for p in "${packages[@]}"; do
  ! dpkg -s "$p" >/dev/null 2>&1 || fail "dpkg still knows $p after the purge"
done
for path in "${new_paths[@]}"; do
  [ ! -e "$path" ] || fail "left behind after the purge: $path"
done
echo "Both .debs pass lintian, install, run from PATH and purge cleanly."
