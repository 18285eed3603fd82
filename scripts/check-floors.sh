#!/usr/bin/env bash
# The floors of the code, held: every #include "..." of our own in a folder must name a file of
# the same folder or of a folder that folder may use. An include that runs back up (plain logic
# reaching the plugin class, the host's SDK reaching the sandbox) fails the check with the file,
# the line and what that folder may use.
#
#   scripts/check-floors.sh          check the checkout this script is in
#   scripts/check-floors.sh DIR      check another checkout
#
# The rules are the table below, one line a folder, from the ground up; CMakeLists.txt builds each
# folder of the plugin as a library that links the same folders. A line "FOLDER/*.h" narrows the
# rule for that folder's headers: plugin/'s headers are what Halvaren.h includes, so they may
# neither include nor forward-declare the plugin class (its members' files in plugin/ may).
# Tests, benchmarks and fuzz targets may use any folder. Exit status 0 when no include runs back
# up.
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

# folder            the folders it may include from, besides itself ("root" is Halvaren.h)
rules='
text
stats               text
ui                  text stats sdk
persistence         text stats ui
plugin              text stats ui persistence sdk root
plugin/*.h          text stats ui persistence sdk
root                text stats ui persistence sdk plugin
sdk
sandbox/host        sdk
sandbox/view        sandbox/host sdk
sandbox/program     sandbox/host sandbox/view sdk
'

# The folder an included path names: "ui/Overlay.h" is ui, "sandbox/host/Host.h" sandbox/host,
# "Halvaren.h" root. Anything else (a generated header, a system header in quotes) is no floor.
floor_of_include() {
  case $1 in
    Halvaren.h) echo root ;;
    sandbox/*/*) echo "${1%/*}" ;;
    text/* | stats/* | ui/* | persistence/* | plugin/* | sdk/*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

violations=0
checked=0
while read -r folder allowed; do
  [ -n "$folder" ] || continue
  headers_only="" rule=$folder
  if [ "$folder" = root ]; then
    files=("$root"/Halvaren.h "$root"/Halvaren.cpp)
  elif [ "${folder%/\*.h}" != "$folder" ]; then
    headers_only=1
    folder=${folder%/\*.h}
    mapfile -t files < <(find "$root/$folder" -maxdepth 1 -type f -name '*.h' | sort)
  else
    [ -d "$root/$folder" ] || { echo "check-floors: no folder $folder" >&2; exit 2; }
    mapfile -t files < <(find "$root/$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \
      -o -name '*.cpp.in' \) | sort)
  fi
  for file in "${files[@]}"; do
    checked=$((checked + 1))
    while IFS=: read -r line include; do
      target=$(floor_of_include "$include")
      [ -n "$target" ] && [ "$target" != "$folder" ] || continue
      case " $allowed " in *" $target "*) continue ;; esac
      printf '%s:%s: includes "%s", but %s may use only: %s\n' "${file#"$root"/}" "$line" \
        "$include" "$rule" "${allowed:-(nothing else)}"
      violations=$((violations + 1))
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
    # A header that may not include the plugin class may not declare it either.
    if [ -n "$headers_only" ]; then
      case " $allowed " in *" root "*) ;; *)
        while IFS=: read -r line _; do
          printf '%s:%s: declares the plugin class, but %s may use only: %s\n' \
            "${file#"$root"/}" "$line" "$rule" "$allowed"
          violations=$((violations + 1))
        done < <(grep -nE '^[[:space:]]*(class|struct)[[:space:]]+Halvaren[[:space:]]*;' "$file")
        ;;
      esac
    fi
  done
done <<<"$rules"

if ((violations)); then
  echo "check-floors: $violations include(s) run back up a floor (rules: scripts/check-floors.sh)" >&2
  exit 1
fi
echo "check-floors: $checked files, every include keeps to its floors"
