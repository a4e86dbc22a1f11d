#!/usr/bin/env bash
# Removes the program, its menu entry, its icon, its description and the
# assessment file's type, and leaves the assessment file and its dated copies
# where they are.
# Usage: tools/uninstall.sh   (QUVERA_HOME as for tools/install.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program-folder.sh"
folder=$(quvera_program_folder)
data_home=$(quvera_data_home)

program=$folder/quvera
entry=$data_home/applications/$quvera_desktop_id.desktop

rm -f -- "$program"
# What an install broke off.
rm -rf -- "$folder"/.install-*
echo "Removed the program: $program"

# The menu entry is this folder's only when it starts this folder's program
# (with a file to open, or, as earlier installs wrote it, without): an install
# elsewhere keeps its own, and the file type with it.
exec_line="Exec=$(quvera_desktop_exec "$program")"
if [ -e "$entry" ] && ! grep -Fqx -e "$exec_line %f" -e "$exec_line" -- "$entry"; then
  echo "The menu entry starts a program installed elsewhere and stays: $entry"
else
  rm -f -- "$entry" "$data_home/metainfo/$quvera_desktop_id.metainfo.xml" \
    "$data_home/icons/hicolor/scalable/apps/quvera.svg" \
    "$data_home/icons/hicolor/scalable/mimetypes/$quvera_file_icon.svg" \
    "$data_home/mime/packages/$quvera_desktop_id.xml"
  if command -v update-mime-database >/dev/null && [ -d "$data_home/mime/packages" ]; then
    update-mime-database "$data_home/mime" >/dev/null 2>&1 || true
  fi
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$data_home/applications" 2>/dev/null || true
  fi
  if command -v gtk-update-icon-cache >/dev/null && [ -d "$data_home/icons/hicolor" ]; then
    gtk-update-icon-cache -q -t -f "$data_home/icons/hicolor" 2>/dev/null || true
  fi
  echo "Removed the menu entry, its icon, its description and the assessment file's type."
fi

shopt -s nullglob
kept=("$folder"/QuveraData.mdb "$folder"/QuveraData-*.mdb)
if [ "${#kept[@]}" -gt 0 ]; then
  echo "The assessment data stays in place (delete it yourself when it is no longer wanted):"
  printf '  %s\n' "${kept[@]}"
fi
