#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quvera needs.
# Idempotent: when everything is already installed it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  # Qt's own dialog texts in Brazilian Portuguese
  qt6-translations-l10n
  libsqlcipher-dev sqlcipher sqlite3 libssl-dev
  # report fonts (metric-compatible with Arial) and the platform plugin's needs
  fonts-liberation libxkbcommon-x11-0
  # printing and reading printed output in tests
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils qpdf libcups2-dev
  # real X server for screenshots and end-to-end runs
  xvfb xauth x11-utils imagemagick
  # the Debian package and its checks (pgrep finds the installed program)
  dpkg-dev lintian procps
  # benchmarks, fuzzing, memory checks
  libbenchmark-dev hyperfine time clang libclang-rt-14-dev valgrind
  # checking the menu entry, the description and the file type, and launching
  # from the entry and from a file
  desktop-file-utils appstream libglib2.0-bin shared-mime-info libxml2-utils
  # signing the report: certificate files and tokens (p11-kit's proxy reaches
  # every configured token); a software token, NSS's tools for pdfsig and the
  # OpenSSL command line for the tests
  # client files on USB sticks as consultants have them: exFAT on a loop
  # device and FAT, mounted through FUSE by the tests
  exfatprogs exfat-fuse dosfstools fusefat
  libp11-dev libp11-kit-dev p11-kit p11-kit-modules softhsm2 opensc libnss3-tools openssl
  # the running program as a screen reader meets it (tests/a11y): the
  # accessibility bus and its Python client, a session bus of the test's own,
  # keys sent to the X server, and Orca speaking into a silent speech-dispatcher
  at-spi2-core python3-pyatspi dbus xdotool orca speech-dispatcher
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
