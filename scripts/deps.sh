#!/usr/bin/env bash
# Installs the build dependencies on Debian 12 when any of them is missing.
# Sourced by run.sh and test.sh; does nothing when everything is there.
set -euo pipefail
# librsvg2-bin renders the icon's PNG sizes at build time; help2man makes the
# manual pages from the programs' help; desktop-file-utils and appstream
# validate what is installed, man-db renders the manual pages, lintian checks
# the Debian package, bash-completion and git run the completion and the
# textconv of vrs5ctl in the tests; dpkg-dev and file let CPack read the
# Debian package's dependencies off the programs; qt6-translations-l10n gives
# Qt's own dialogs and buttons their Russian texts; fonts-dejavu-core is the
# font reports are set in, and poppler-utils reads them back in the tests.
# The journal of device jobs goes through Qt SQL's drivers for SQLite (the
# local journal) and PostgreSQL (a team's server); the tests start a
# throwaway PostgreSQL server of their own from the postgresql package.
VRS_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
              librsvg2-bin help2man desktop-file-utils appstream man-db lintian bash-completion git
              dpkg-dev file qt6-translations-l10n fonts-dejavu-core poppler-utils
              libqt6sql6-sqlite libqt6sql6-psql postgresql)
# Checked builds (fuzz.sh, test.sh --sanitize) add clang and its sanitizer runtimes.
read -r -a extra <<< "${VRS_EXTRA_PACKAGES:-}"
VRS_PACKAGES+=("${extra[@]}")
missing=()
for p in "${VRS_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
