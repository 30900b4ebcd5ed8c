#!/usr/bin/env bash
# Installs those Debian packages of a list file (one a line, # for comments)
# that are not installed yet; apt-get options may come before the file.
# Usage: scripts/install_debian_packages.sh [APT_OPTION ...] LIST_FILE
set -euo pipefail
list="${!#}"
options=("${@:1:$#-1}")

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$list"
if ((${#missing[@]})); then
  echo "installing Debian packages: ${missing[*]}"
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
fi
