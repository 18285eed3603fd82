#!/usr/bin/env bash
# Generates de_DE.UTF-8, a locale with a decimal comma, so that the stats-file tests can show that
# numbers are written and read the same whatever the process locale. Safe to run again.
set -euo pipefail

readonly LOCALE_NAME="de_DE.UTF-8"
readonly LOCALE_LINE="de_DE.UTF-8 UTF-8"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "setup-locale: ${LOCALE_NAME} is already generated"
    exit 0
fi

if ! command -v locale-gen >/dev/null 2>&1 || [ ! -f /usr/share/i18n/SUPPORTED ]; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales
fi

# Uncomment the line when it is there; add it when it is not.
if grep -qE "^#?[[:space:]]*${LOCALE_LINE}\$" /etc/locale.gen 2>/dev/null; then
    as_root sed -i -E "s/^#?[[:space:]]*(${LOCALE_LINE})\$/\1/" /etc/locale.gen
else
    echo "${LOCALE_LINE}" | as_root tee -a /etc/locale.gen >/dev/null
fi
as_root locale-gen
echo "setup-locale: ${LOCALE_NAME} generated"
