# Sourced by tools/run.sh, tools/install.sh and tools/uninstall.sh: where the
# program and its menu entry live, and how files are placed there.

# Bash 5.2 would read "&" in a ${var//pattern/replacement} as the match.
shopt -u patsub_replacement 2>/dev/null || true

readonly quvera_desktop_id=br.com.quvera.Quvera
# The icon of the assessment file's type (application/x-quvera-assessment),
# named as the desktop looks for it.
readonly quvera_file_icon=application-x-quvera-assessment

# The user's data folder by the XDG base directory rules: an unset, empty or
# relative XDG_DATA_HOME means ~/.local/share.
quvera_data_home() {
  case "${XDG_DATA_HOME:-}" in
    /*) printf '%s\n' "${XDG_DATA_HOME%/}" ;;
    *) printf '%s\n' "$HOME/.local/share" ;;
  esac
}

# The program folder: QUVERA_HOME when set (a relative one is taken from the
# current folder), else quvera in the user's data folder.
quvera_program_folder() {
  local folder=${QUVERA_HOME:-$(quvera_data_home)/quvera}
  case "$folder" in
    /*) ;;
    *) folder=$PWD/$folder ;;
  esac
  while [ "${#folder}" -gt 1 ] && [ "${folder%/}" != "$folder" ]; do
    folder=${folder%/}
  done
  printf '%s\n' "$folder"
}

# A path as the one argument of a desktop entry's Exec key: double-quoted with
# ", `, $ and \ escaped, % doubled, then every \ escaped again for the
# entry's string syntax.
quvera_desktop_exec() {
  local arg=$1
  arg=${arg//'\'/'\\'}
  arg=${arg//'"'/'\"'}
  arg=${arg//'`'/'\`'}
  arg=${arg//'$'/'\$'}
  arg=${arg//'%'/'%%'}
  arg=\"$arg\"
  printf '%s\n' "${arg//'\'/'\\'}"
}

# Copies SOURCE to TARGET, which must not exist: the copy is made beside it
# under a temporary name, flushed, and moved into place by mv -n, which never
# replaces a file (a rename that refuses to, where the file system has one, as
# FAT and exFAT do not), so TARGET is either absent or whole.
quvera_place_copy() {
  local source=$1 target=$2 temporary
  temporary=$(mktemp "$(dirname "$target")/.quvera-copy-XXXXXX")
  if cp -- "$source" "$temporary" && sync -- "$temporary" && mv -n -- "$temporary" "$target" &&
    [ ! -e "$temporary" ]; then
    return 0
  fi
  rm -f -- "$temporary"
  return 1
}
