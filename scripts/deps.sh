#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing; quiet when none is.
# apt's own output goes to build/apt.log; a line says what is being installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
log="$here/../build/apt.log"
mkdir -p "$(dirname "$log")"
log=$(cd "$(dirname "$log")" && pwd)/apt.log
echo "Installing ${#missing[@]} Debian packages (${missing[*]}); apt's output is in $log"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! { "${sudo_cmd[@]}" apt-get update -q &&
       "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  echo "Installing the packages failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
echo "Installed the packages."
