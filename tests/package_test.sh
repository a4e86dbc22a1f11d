#!/usr/bin/env bash
# The Debian package as a user meets it: installed with apt, the program
# started for a user who has no assessment file yet (made from the package's
# delivered file, private to the user, opening with the key), started with a
# .quvera file, and removed and purged, leaving the user's file and nothing of
# the package under /usr. Needs root and apt: without them it fails, it is
# never skipped.
# Usage: tests/package_test.sh BUILD_DIR   (the package's build tree)
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls "$source_dir"/build/package/quvera_*_amd64.deb)
tool=$build/tools/quvera-make-assessment-file
password=${QUVERA_DB_PASSWORD:-Vlek2975&}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" = 0 ] || fail "installing the package needs root"
command -v apt-get >/dev/null || fail "no apt-get"

work=$(mktemp -d "${TMPDIR:-/tmp}/quvera-package-test.XXXXXX")
chmod 755 "$work"
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf -- "$work"
}
trap cleanup EXIT

query() {
  sqlcipher "$1" "PRAGMA key = '${password//\'/\'\'}';" "$2" | sed '/^ok$/d'
}

# The pid of a running /usr/bin/quvera that has FILE open; empty when none
# comes within a generous bound.
holding() {
  local file=$1 tries pid fd
  for tries in $(seq 100); do
    for pid in $(pgrep -x quvera || true); do
      for fd in /proc/"$pid"/fd/*; do
        if [ "$(readlink "$fd" 2>/dev/null)" = "$file" ]; then
          echo "$pid"
          return
        fi
      done
    done
    sleep 0.1
  done
}

# Starts the installed program as USER (a name, or root) with HOME, and more
# arguments.
start_as() {
  local user=$1 home=$2
  shift 2
  mkdir -p -- "$home/runtime"
  chmod 700 -- "$home/runtime"
  chown -R "$user" -- "$home"
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen DISPLAY=":package-test-$$" /usr/bin/quvera "$@" \
    >"$work/quvera.log" 2>&1 &
  started+=("$!")
}

# --- Installed with apt, the way a user does.
apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt could not install $deb"; }
dpkg -L quvera >"$work/files"
[ -x /usr/bin/quvera ] || fail "no /usr/bin/quvera"
desktop-file-validate /usr/share/applications/br.com.quvera.Quvera.desktop ||
  fail "the menu entry does not validate"
appstreamcli validate --no-net /usr/share/metainfo/br.com.quvera.Quvera.metainfo.xml >"$work/as.log" ||
  { cat "$work/as.log" >&2; fail "the description does not validate"; }
[ "$(stat -c %a /usr/share/quvera/QuveraData.mdb)" = 644 ] || fail "the delivered file is not read-only to users"

# --- A user without a file: made at the first start, and opened.
home=$work/maria
mkdir -p "$home"
start_as root "$home"
data=$home/.local/share/quvera/QuveraData.mdb
pid=$(holding "$data")
[ -n "$pid" ] || { cat "$work/quvera.log" >&2; fail "the packaged program did not make and open $data"; }
kill "$pid"
[ "$(stat -c %a "$(dirname "$data")")" = 700 ] || fail "the data folder is not private"
[ "$(stat -c %a "$data")" = 600 ] || fail "the data file is not private"
[ "$(query "$data" 'SELECT count(*) FROM Analise;')" -gt 0 ] 2>/dev/null ||
  fail "the user's file does not open with the key"
query "$data" 'UPDATE Analise SET Valor = 10 WHERE Chave = 21;' >/dev/null
cp -p -- "$data" "$work/answered"

# Another user of the machine gets a file of their own, which the first user's
# file is not.
other=$work/joao
mkdir -p "$other"
start_as nobody "$other"
pid=$(holding "$other/.local/share/quvera/QuveraData.mdb")
[ -n "$pid" ] || { cat "$work/quvera.log" >&2; fail "a second user got no file of their own"; }
kill "$pid"
if setpriv --reuid=nobody --regid=nogroup --clear-groups cat -- "$data" >/dev/null 2>&1; then
  fail "another user can read the first user's file"
fi

# --- Started again: the file is the user's, never replaced.
start_as root "$home"
pid=$(holding "$data")
[ -n "$pid" ] || fail "the packaged program did not open the user's file again"
kill "$pid"
cmp -s -- "$work/answered" "$data" || fail "the second start touched the user's file"

# --- Started with a .quvera file: that file is opened.
client=$home/Padaria.quvera
"$tool" "$client"
start_as root "$home" "$client"
pid=$(holding "$client")
[ -n "$pid" ] || { cat "$work/quvera.log" >&2; fail "the packaged program did not open $client"; }
kill "$pid"

# --- Removed, then purged: nothing of the package under /usr, the user's
# files as they were.
apt-get remove -y -qq quvera >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt could not remove quvera"; }
dpkg --purge quvera >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "dpkg could not purge quvera"; }
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then
    fail "the removed package left $path"
  fi
done <"$work/files"
[ ! -e /usr/share/quvera ] || fail "the removed package left /usr/share/quvera"
cmp -s -- "$work/answered" "$data" || fail "removing the package touched the user's file"
[ -f "$client" ] || fail "removing the package touched $client"
echo "package test passed"
