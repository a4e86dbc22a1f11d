#!/bin/bash
# The program's folders are floors: each may include its own headers and
# those of the floors below it, never one above. Lists every include that
# reaches up, and fails if there is one. docs/architecture.md draws the house.
set -u
cd "$(dirname "$0")/.."

# Lowest first. A folder inside another (report/sign) is a floor of its own.
floors=(core catalogue store grading ui report/pdf report/sign report screening questionnaires laudo
    results app)

rank_of() { # the floor a path is in: the longest listed folder it starts with
    local path=$1 best=-1 length=0 i
    for i in "${!floors[@]}"; do
        case $path in
        "${floors[$i]}"/*)
            if ((${#floors[$i]} > length)); then
                best=$i
                length=${#floors[$i]}
            fi
            ;;
        esac
    done
    echo "$best"
}

failures=0
for floor in "${floors[@]}"; do
    [ -d "$floor" ] || continue
    while IFS= read -r file; do
        own=$(rank_of "$file")
        # A file in a floor inside this one is looked at with that floor.
        [ "${floors[$own]}" = "$floor" ] || continue
        while IFS= read -r included; do
            theirs=$(rank_of "$included")
            if ((theirs < 0)); then
                echo "$file includes $included, which is in no floor of the program"
                failures=$((failures + 1))
            elif ((theirs > own)); then
                echo "$file (${floors[$own]}) includes $included (${floors[$theirs]}, above it)"
                failures=$((failures + 1))
            fi
        done < <(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file")
    done < <(find "$floor" -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sort)
done

if ((failures > 0)); then
    echo "$failures include(s) reach a floor above their own"
    exit 1
fi
echo "every include stays on its floor or goes down"
