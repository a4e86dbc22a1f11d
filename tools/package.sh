#!/usr/bin/env bash
# Builds the program for release and makes the Debian package
# build/package/quvera_<version>_amd64.deb, then checks it with lintian.
# Usage: tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# The package's delivered file is keyed with the delivered password, whatever
# this shell's setting.
unset QUVERA_DB_PASSWORD
# Debian's hardening: fortified functions, stack protection, read-only
# relocations bound at start. Taken at the first configure of the tree.
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake --preset package >/dev/null
cmake --build --preset package
mkdir -p build/package
rm -f build/package/quvera_*.deb
(cd build/package-build && cpack -B "$PWD/../package" >/dev/null)
rm -rf build/package/_CPack_Packages
deb=$(ls build/package/quvera_*_amd64.deb)
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB)"
# Errors fail the build; the warnings left are named in the README.
lintian --fail-on error --suppress-tags-from-file tools/lintian-accepted "$deb"
