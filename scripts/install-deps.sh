#!/usr/bin/env bash
# Installs, through apt-get, what the machine lacks. Runs as root on Debian
# 12; does nothing when all is there.
#   install-deps.sh          what building and running the programs need
#   install-deps.sh --tests  that, and what the tests and benchmarks need
set -euo pipefail
cd "$(dirname "$0")/.."

# Building the two programs (and their Debian packages; gettext's msgfmt
# makes the CLI's catalogues), and what the window loads at run time: a
# display plugin, its Japanese font, Qt's texts for the dialogs.
packages=(
  build-essential cmake ninja-build pkg-config debhelper gettext
  libcli11-dev libutfcpp-dev libvips-dev libexiv2-dev libseccomp-dev libtiff-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic
)
tests=false
case "${1:-}" in
  --tests) tests=true ;;
  '') ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
if $tests; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libvips-tools libheif-examples exiv2
    ffmpeg
    xvfb xauth x11-utils openbox imagemagick desktop-file-utils chromium nginx lintian appstream
    default-jre-headless locales ffmpeg
  )
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# nginx's package would start a web server on port 80 and keep it running;
# the browser test starts its own on loopback. So no service may start while
# packages are installed, unless the machine has its own rule about that.
policy=/usr/sbin/policy-rc.d
own_policy=false
cleanup() { if $own_policy; then rm -f "$policy"; fi; }
trap cleanup EXIT
if ((${#missing[@]})); then
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Written by lumenfold scripts/install-deps.sh while it installs.\nexit 101\n' >"$policy"
    chmod 755 "$policy"
    own_policy=true
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $tests; then
  # Nor does the web server this run installed start at the next boot (one
  # the machine had before is its owner's business).
  if [[ " ${missing[*]} " == *" nginx "* ]]; then
    if [ -d /run/systemd/system ]; then
      systemctl disable --now --quiet nginx.service
    else
      update-rc.d nginx disable >/dev/null 2>&1 || true
    fi
  fi
  # The browser test's npm packages, as the lock file pins them: again
  # whenever the lock file differs from the one they were installed from.
  # No install scripts: vnu-jar's would fetch a Java runtime from GitHub
  # where Debian's is missing, and the tests run vnu.jar on Debian's.
  lock=tests/browser/package-lock.json
  installed=tests/browser/node_modules/.lumenfold-package-lock.json
  if ! cmp -s "$lock" "$installed"; then
    npm ci --prefix tests/browser --no-audit --no-fund --ignore-scripts
    cp "$lock" "$installed"
  fi
fi
