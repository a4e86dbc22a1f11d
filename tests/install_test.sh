#!/usr/bin/env bash
# Installs a built program into a temporary home, as tools/install.sh does for
# the user, and checks what lands where: the program and the delivered
# assessment file in the program folder, the menu entry, icon and description
# in the user's data folder; an upgrade that keeps the answers and a dated
# copy, even under a running program; the menu entry starting the installed
# program; an uninstall that leaves the data.
# Usage: tests/install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/quvera-install-test.XXXXXX")
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf -- "$work"
}
trap cleanup EXIT

export HOME=$work/home
export XDG_DATA_HOME="$work/data home"
unset QUVERA_HOME
mkdir -p -- "$HOME"
password=${QUVERA_DB_PASSWORD:-Vlek2975&}
install=$source_dir/tools/install.sh
uninstall=$source_dir/tools/uninstall.sh
id=br.com.quvera.Quvera
entry=$XDG_DATA_HOME/applications/$id.desktop
metainfo=$XDG_DATA_HOME/metainfo/$id.metainfo.xml
icon=$XDG_DATA_HOME/icons/hicolor/scalable/apps/quvera.svg

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs SQL on an assessment file with its password.
query() {
  sqlcipher "$1" "PRAGMA key = '${password//\'/\'\'}';" "$2" | sed '/^ok$/d'
}

dated_copies() {
  find "$1" -maxdepth 1 -name 'QuveraData-*.mdb' -printf '%f\n' | sort
}

# The pid of a running process whose executable is PROGRAM, once it has its
# assessment file open; empty when none comes within a generous bound.
started_from() {
  local program=$1 data=$2 attempt process fd
  for attempt in $(seq 300); do
    for process in /proc/[0-9]*; do
      [ "$(readlink "$process/exe" 2>/dev/null)" = "$program" ] || continue
      for fd in "$process"/fd/*; do
        if [ "$(readlink "$fd" 2>/dev/null)" = "$data" ]; then
          echo "${process#/proc/}"
          return
        fi
      done
    done
    sleep 0.1
  done
}

validate_desktop_files() {
  desktop-file-validate "$entry" || fail "the menu entry does not validate"
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" ||
    { cat "$work/appstream.log" >&2; fail "the description does not validate"; }
}

# --- A first install: everything lands where it should.
folder=$XDG_DATA_HOME/quvera
"$install" "$build" >"$work/install.log"
[ -x "$folder/quvera" ] || fail "no program in $folder"
cmp -s -- "$build/quvera" "$folder/quvera" || fail "the installed program is not the built one"
[ "$(query "$folder/QuveraData.mdb" 'SELECT count(*) FROM Analise WHERE Valor = 0;')" -gt 0 ] ||
  fail "no delivered assessment file in $folder"
[ "$(query "$folder/QuveraData.mdb" 'SELECT count(*) FROM Analise WHERE Valor <> 0;')" = 0 ] ||
  fail "the delivered assessment file holds answers"
[ "$(ls -A -- "$folder" | tr '\n' ' ')" = "QuveraData.mdb quvera " ] ||
  fail "the program folder holds more than the program and its file: $(ls -A -- "$folder")"
cmp -s -- "$source_dir/resources/icon.svg" "$icon" || fail "no icon at $icon"
[ -f "$metainfo" ] || fail "no description at $metainfo"
grep -Fqx "Exec=\"$folder/quvera\"" "$entry" || fail "the menu entry does not start $folder/quvera"
validate_desktop_files

# --- An upgrade under a running program keeps the answers and a dated copy.
query "$folder/QuveraData.mdb" 'UPDATE Analise SET Valor = 1 WHERE Chave = 1;
  UPDATE Analise SET Valor = 10 WHERE Chave = 21;'
printf 'an older build' >>"$folder/quvera"
"$folder/quvera" >/dev/null 2>&1 &
started+=("$!")
running=$!
[ -n "$(started_from "$folder/quvera" "$folder/QuveraData.mdb")" ] ||
  fail "the installed program did not open $folder/QuveraData.mdb"
"$install" "$build" >"$work/install.log" || fail "the upgrade failed under a running program"
kill -0 "$running" 2>/dev/null || fail "the upgrade broke the running program"
cmp -s -- "$build/quvera" "$folder/quvera" || fail "the upgrade did not replace the program"
[ "$(query "$folder/QuveraData.mdb" 'SELECT Valor FROM Analise WHERE Chave IN (1, 21) ORDER BY Chave;' |
  tr '\n' ' ')" = "1 10 " ] || fail "the upgrade lost the stored answers"
copies=$(dated_copies "$folder")
[[ $copies =~ ^QuveraData-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.mdb$ ]] ||
  fail "no single dated copy beside the assessment file: '$copies'"
cmp -s -- "$folder/QuveraData.mdb" "$folder/$copies" || fail "the dated copy is not the assessment file"
kill "$running"

# --- An install of the same program changes nothing in the program folder.
cp -p -- "$folder/QuveraData.mdb" "$work/before.mdb"
"$install" "$build" >"$work/install.log"
[ "$(dated_copies "$folder")" = "$copies" ] || fail "an unchanged program made another copy"
cmp -s -- "$work/before.mdb" "$folder/QuveraData.mdb" || fail "an unchanged install touched the data"

# --- Only the newest five dated copies are kept.
for day in 1 2 3 4 5 6; do
  cp -p -- "$work/before.mdb" "$folder/QuveraData-2020-01-0$day-000000.mdb"
done
printf 'an older build' >>"$folder/quvera"
"$install" "$build" >"$work/install.log"
kept=$(dated_copies "$folder")
[ "$(wc -l <<<"$kept")" = 5 ] || fail "not five dated copies kept: $kept"
[ "$(tail -n 1 <<<"$kept")" = "$copies" ] || [[ $(tail -n 1 <<<"$kept") > $copies ]] ||
  fail "the newest dated copy went: $kept"
grep -q 'QuveraData-2020-01-0[12]' <<<"$kept" && fail "the oldest dated copies stayed: $kept"

# --- Elsewhere, under an awkward name: the menu entry starts that program.
other="$work/Programas \$HOME \"aspas\" \\ & \`x\`/quvera"
QUVERA_HOME=$other "$install" "$build" >"$work/install.log"
[ -x "$other/quvera" ] || fail "QUVERA_HOME did not choose the program folder"
validate_desktop_files
gio launch "$entry" >"$work/gio.log" 2>&1 ||
  { cat "$work/gio.log" >&2; fail "the menu entry does not launch"; }
launched=$(started_from "$other/quvera" "$other/QuveraData.mdb")
[ -n "$launched" ] || fail "the menu entry did not start $other/quvera with its assessment file"
started+=("$launched")
kill "$launched"

# --- Uninstall: the program and its menu entry go, the data stays.
"$uninstall" >"$work/uninstall.log"
[ ! -e "$folder/quvera" ] || fail "uninstall left the program"
[ -f "$entry" ] || fail "uninstall removed the menu entry of the program installed elsewhere"
QUVERA_HOME=$other "$uninstall" >"$work/uninstall.log"
for gone in "$other/quvera" "$entry" "$metainfo" "$icon"; do
  [ ! -e "$gone" ] || fail "uninstall left $gone"
done
[ "$(query "$folder/QuveraData.mdb" 'SELECT Valor FROM Analise WHERE Chave = 21;')" = 10 ] ||
  fail "uninstall touched the assessment file"
[ "$(dated_copies "$folder")" = "$kept" ] || fail "uninstall touched the dated copies"
grep -Fq "$other/QuveraData.mdb" "$work/uninstall.log" || fail "uninstall did not say where the data is"
echo "install test passed"
