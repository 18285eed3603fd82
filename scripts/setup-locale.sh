#!/usr/bin/env bash
# Generates de_DE.UTF-8, a locale with a decimal comma, so that the stats-file tests can show that
# numbers are written and read the same whatever the process locale, and en_US.UTF-8, the English
# locale the spreadsheet export's tests open the export under beside the German one. Safe to run
# again.
set -euo pipefail

readonly LOCALES=("de_DE.UTF-8" "en_US.UTF-8")

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for name in "${LOCALES[@]}"; do
    pattern=$(printf '%s' "${name%%.*}" | sed 's/\./\\./g')
    if locale -a 2>/dev/null | grep -qix "${pattern}\.utf-\?8"; then
        echo "setup-locale: ${name} is already generated"
    else
        missing+=("$name")
    fi
done
((${#missing[@]})) || exit 0

if ! command -v locale-gen >/dev/null 2>&1 || [ ! -f /usr/share/i18n/SUPPORTED ]; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales
fi

# Uncomment each line when it is there; add it when it is not.
for name in "${missing[@]}"; do
    line="${name} UTF-8"
    if grep -qE "^#?[[:space:]]*${line}\$" /etc/locale.gen 2>/dev/null; then
        as_root sed -i -E "s/^#?[[:space:]]*(${line})\$/\1/" /etc/locale.gen
    else
        echo "${line}" | as_root tee -a /etc/locale.gen >/dev/null
    fi
done
as_root locale-gen
echo "setup-locale: ${missing[*]} generated"
