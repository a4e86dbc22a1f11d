#!/usr/bin/env bash
# Installs a built program into a temporary home, as tools/install.sh does for
# the user, and checks what lands where: the program and the delivered
# assessment file in the program folder, the menu entry, icon, description and
# the assessment file's type in the user's data folder; an upgrade that keeps
# the answers and a dated copy, keyed and whole, even under a running program;
# an upgrade that stops when no copy can be made; the menu entry starting the
# installed program, and a .quvera file opening in it; an uninstall that
# leaves the data.
# Usage: tests/install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/quvera-install-test.XXXXXX")
started=()
cleanup() {
  local pid process program
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  # And any other copy of the installed programs, should a check have failed
  # before it knew the copy's pid.
  for process in /proc/[0-9]*; do
    for program in "$work"/*/quvera/quvera "$work"/*/quvera; do
      if [ "$process/exe" -ef "$program" ]; then
        kill "${process#/proc/}" 2>/dev/null || true
      fi
    done
  done
  for mounted in "$work"/stick-*; do
    [ -d "$mounted" ] && { fusermount -u "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true; }
  done
  for loop in "${loops[@]}"; do
    losetup -d "$loop" 2>/dev/null || true
  done
  rm -rf -- "$work"
}
loops=()
trap cleanup EXIT

export HOME=$work/home
export XDG_DATA_HOME="$work/data home"
# What the desktop's tools read or write of the user's settings stays in the
# temporary home too.
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
unset QUVERA_HOME
# A copy started with a file hands it to a copy already running on the same
# display; programs that other tests run meanwhile are on another one.
export DISPLAY=:install-test-$$
mkdir -p -- "$HOME"
password=${QUVERA_DB_PASSWORD:-Vlek2975&}
install=$source_dir/tools/install.sh
uninstall=$source_dir/tools/uninstall.sh
id=br.com.quvera.Quvera
entry=$XDG_DATA_HOME/applications/$id.desktop
metainfo=$XDG_DATA_HOME/metainfo/$id.metainfo.xml
icon=$XDG_DATA_HOME/icons/hicolor/scalable/apps/quvera.svg
file_type=application/x-quvera-assessment
mime_xml=$XDG_DATA_HOME/mime/packages/$id.xml
file_icon=$XDG_DATA_HOME/icons/hicolor/scalable/mimetypes/application-x-quvera-assessment.svg
tool=$build/tools/quvera-make-assessment-file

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

# Every name in FOLDER, hidden ones too, on one line.
listing() {
  find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '
}

# The type the desktop gives FILE.
content_type() {
  gio info -a standard::content-type -- "$1" | sed -n 's/^ *standard::content-type: //p'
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

# The pid of a running PROGRAM whose one argument is ARG; empty when none
# comes within a generous bound.
started_with() {
  local program=$1 arg=$2 attempt process argv
  for attempt in $(seq 100); do
    for process in /proc/[0-9]*; do
      [ "$process/exe" -ef "$program" ] || continue
      mapfile -d '' argv 2>/dev/null <"$process/cmdline" || continue
      if [ "${#argv[@]}" -eq 2 ] && [ "${argv[1]}" = "$arg" ]; then
        echo "${process#/proc/}"
        return
      fi
    done
    sleep 0.1
  done
}

# Ends a program that the test started and waits until it is gone, so that
# the next one started from its folder does not find it still running.
stop() {
  local pid=$1 attempt=0
  kill "$pid" 2>/dev/null || true
  # A process that has ended but is not yet reaped has no executable.
  while [ -e "/proc/$pid/exe" ]; do
    attempt=$((attempt + 1))
    [ "$attempt" -le 100 ] || fail "the program $pid did not end"
    sleep 0.1
  done
}

validate_desktop_files() {
  desktop-file-validate "$entry" || fail "the menu entry does not validate"
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" ||
    { cat "$work/appstream.log" >&2; fail "the description does not validate"; }
  xmllint --noout "$mime_xml" || fail "the file type is not well-formed XML"
  # The database's own tool names every fault it finds in a type; it runs on a
  # database of its own here, so as not to stand in for the install's run.
  local check=$work/mime-check
  rm -rf -- "$check"
  mkdir -p -- "$check/mime/packages"
  cp -- "$mime_xml" "$check/mime/packages/"
  if ! XDG_DATA_HOME=$check update-mime-database "$check/mime" >"$work/mime.log" 2>&1 ||
    [ -s "$work/mime.log" ]; then
    cat "$work/mime.log" >&2
    fail "the file type does not validate"
  fi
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
[ "$(listing "$folder")" = "QuveraData.mdb quvera " ] ||
  fail "the program folder holds more than the program and its file: $(listing "$folder")"
cmp -s -- "$source_dir/resources/icon.svg" "$icon" || fail "no icon at $icon"
[ -f "$metainfo" ] || fail "no description at $metainfo"
grep -Fqx "Exec=\"$folder/quvera\" %f" "$entry" || fail "the menu entry does not start $folder/quvera"
grep -Fqx "MimeType=$file_type;" "$entry" || fail "the menu entry does not open $file_type"
cmp -s -- "$source_dir/desktop/$id.mime.xml" "$mime_xml" || fail "no file type at $mime_xml"
cmp -s -- "$source_dir/resources/assessment-file.svg" "$file_icon" || fail "no file type icon at $file_icon"
validate_desktop_files

# --- The desktop knows an assessment file by its name.
document="$work/Documentos da empresa/Avaliação \$HOME & 'cópia'.quvera"
mkdir -p -- "$(dirname "$document")"
cp -- "$folder/QuveraData.mdb" "$document"
[ "$(content_type "$document")" = "$file_type" ] ||
  fail "the desktop does not take $document for an assessment: '$(content_type "$document")'"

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
[ "$(listing "$folder")" = "$copies QuveraData.mdb quvera " ] ||
  fail "the upgrade left more than a dated copy: $(listing "$folder")"
# Unreadable without the key, keyed as the assessment file is, holding what
# it holds.
if sqlcipher "$folder/$copies" 'SELECT count(*) FROM Analise;' >/dev/null 2>&1; then
  fail "the dated copy opens without the key"
fi
[ "$(query "$folder/$copies" 'SELECT count(*) FROM Analise;' 2>/dev/null)" -gt 0 ] 2>/dev/null ||
  fail "the dated copy does not open with the key"
[ "$(query "$folder/$copies" .dump)" = "$(query "$folder/QuveraData.mdb" .dump)" ] ||
  fail "the dated copy does not hold what the assessment file holds"
stop "$running"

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

# --- No dated copy, no upgrade: the old program stays, the assessment file is
# as it was, and nothing is left beside it.
broken=$work/broken
QUVERA_HOME=$broken "$install" "$build" >"$work/install.log"
for planted in "not an assessment file" "a wrong password"; do
  install_password=$password
  cp -p -- "$work/before.mdb" "$broken/QuveraData.mdb"
  case $planted in
    "not an assessment file") printf 'not an assessment file\n' >"$broken/QuveraData.mdb" ;;
    "a wrong password") install_password=not-$password ;;
  esac
  printf 'an older build' >>"$broken/quvera"
  cp -p -- "$broken/quvera" "$work/older"
  cp -p -- "$broken/QuveraData.mdb" "$work/data-before"
  if QUVERA_HOME=$broken QUVERA_DB_PASSWORD=$install_password "$install" "$build" \
    >"$work/install.log" 2>"$work/install.err"; then
    fail "the upgrade went on without a dated copy ($planted)"
  fi
  grep -Fq "the program was not replaced" "$work/install.err" ||
    fail "the stopped upgrade did not say why ($planted): $(cat "$work/install.err")"
  cmp -s -- "$work/older" "$broken/quvera" || fail "the program was replaced without a dated copy ($planted)"
  cmp -s -- "$work/data-before" "$broken/QuveraData.mdb" ||
    fail "the stopped upgrade touched the assessment file ($planted)"
  [ "$(listing "$broken")" = "QuveraData.mdb quvera " ] ||
    fail "the stopped upgrade left files behind ($planted): $(listing "$broken")"
done
# A copy cut short (here by a limit on the size of a file, as by a full disk)
# fails and leaves nothing under its name nor beside it.
status=0
(trap '' XFSZ && ulimit -f 1 && exec "$tool" --copy "$work/before.mdb" "$broken/cut.mdb") \
  2>"$work/tool.err" || status=$?
if [ "$status" != 1 ] || ! grep -Fq "cannot copy" "$work/tool.err"; then
  fail "a copy cut short did not fail as such (status $status): $(cat "$work/tool.err")"
fi
[ "$(listing "$broken")" = "QuveraData.mdb quvera " ] ||
  fail "a copy cut short left files behind: $(listing "$broken")"

# --- A program folder on a USB stick, as exFAT or FAT, which have no hard
# links: the delivered file and the dated copy of an upgrade are made there
# too. Mounting needs root and FUSE; without them the case says so.
# Mounts a KIND file system made in an image at DIR; says why not otherwise.
mount_stick() {
  local kind=$1 dir=$2 image=$2.img loop
  [ "$(id -u)" = 0 ] && [ -e /dev/fuse ] || { echo "no root or no FUSE"; return 1; }
  mkdir -p -- "$dir"
  # Room for the sanitizers' build of the program too.
  truncate -s 256M -- "$image"
  if [ "$kind" = exFAT ]; then
    command -v mkfs.exfat >/dev/null && command -v mount.exfat-fuse >/dev/null ||
      { echo "exfatprogs or exfat-fuse missing"; return 1; }
    mkfs.exfat "$image" >/dev/null && loop=$(losetup -f --show "$image") ||
      { echo "no loop device"; return 1; }
    loops+=("$loop")
    mount.exfat-fuse "$loop" "$dir" >/dev/null 2>&1 || true
  else
    command -v mkfs.vfat >/dev/null && command -v fusefat >/dev/null ||
      { echo "dosfstools or fusefat missing"; return 1; }
    mkfs.vfat "$image" >/dev/null && fusefat -o rw+ "$image" "$dir" >/dev/null 2>&1 || true
  fi
  # Never written into unless mounted: it would go onto the machine's disk.
  grep -q " $(realpath "$dir") fuse" /proc/self/mounts || { echo "the mount failed"; return 1; }
}
for kind in exFAT FAT; do
  stick=$work/stick-$kind
  if ! why=$(mount_stick "$kind" "$stick"); then
    echo "SKIPPED: a program folder on a $kind stick: $why"
    continue
  fi
  on_stick=$stick/Quvera
  QUVERA_HOME=$on_stick "$install" "$build" >"$work/install.log" 2>"$work/install.err" ||
    fail "the install onto a $kind stick failed: $(cat "$work/install.err")"
  [ "$(listing "$on_stick")" = "QuveraData.mdb quvera " ] ||
    fail "the install onto a $kind stick left: $(listing "$on_stick")"
  [ "$(query "$on_stick/QuveraData.mdb" 'SELECT count(*) FROM Analise;')" -gt 0 ] ||
    fail "the delivered file on a $kind stick does not open with the key"
  printf 'an older build' >>"$on_stick/quvera"
  QUVERA_HOME=$on_stick "$install" "$build" >"$work/install.log" 2>"$work/install.err" ||
    fail "the upgrade on a $kind stick failed: $(cat "$work/install.err")"
  stick_copy=$(dated_copies "$on_stick")
  [[ $stick_copy =~ ^QuveraData-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.mdb$ ]] ||
    fail "no single dated copy on a $kind stick: '$stick_copy'"
  [ "$(listing "$on_stick")" = "$stick_copy QuveraData.mdb quvera " ] ||
    fail "the upgrade on a $kind stick left: $(listing "$on_stick")"
  [ "$(query "$on_stick/$stick_copy" .dump)" = "$(query "$on_stick/QuveraData.mdb" .dump)" ] ||
    fail "the dated copy on a $kind stick does not hold what the assessment file holds"
  cmp -s -- "$build/quvera" "$on_stick/quvera" || fail "the upgrade on a $kind stick kept the old program"
  fusermount -u "$stick"
done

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
stop "$launched"
# An assessment file opened from the file manager starts the program with it.
gio open "$document" >"$work/gio.log" 2>&1 ||
  { cat "$work/gio.log" >&2; fail "$document does not open"; }
opened=$(started_with "$other/quvera" "$document")
[ -n "$opened" ] || fail "opening $document did not start $other/quvera with it"
started+=("$opened")
stop "$opened"

# --- Uninstall: the program and its menu entry go, the data stays.
"$uninstall" >"$work/uninstall.log"
[ ! -e "$folder/quvera" ] || fail "uninstall left the program"
for kept_file in "$entry" "$mime_xml" "$file_icon"; do
  [ -f "$kept_file" ] || fail "uninstall removed $kept_file of the program installed elsewhere"
done
QUVERA_HOME=$other "$uninstall" >"$work/uninstall.log"
for gone in "$other/quvera" "$entry" "$metainfo" "$icon" "$mime_xml" "$file_icon"; do
  [ ! -e "$gone" ] || fail "uninstall left $gone"
done
[ "$(content_type "$document")" != "$file_type" ] || fail "the file type outlived the uninstall"
[ "$(query "$folder/QuveraData.mdb" 'SELECT Valor FROM Analise WHERE Chave = 21;')" = 10 ] ||
  fail "uninstall touched the assessment file"
[ "$(dated_copies "$folder")" = "$kept" ] || fail "uninstall touched the dated copies"
grep -Fq "$other/QuveraData.mdb" "$work/uninstall.log" || fail "uninstall did not say where the data is"

# --- A menu entry written by an earlier install, without a file to open, is
# this folder's too.
QUVERA_HOME=$other "$install" "$build" >"$work/install.log"
sed -i 's/^\(Exec=.*\) %f$/\1/' "$entry"
QUVERA_HOME=$other "$uninstall" >"$work/uninstall.log"
[ ! -e "$entry" ] || fail "uninstall did not know the menu entry of an earlier install"
echo "install test passed"
