#!/bin/sh
# Installs the packages of packages.txt that are not installed yet (apt-get, through sudo
# when not root). Quiet and quick when everything is already there.
set -e
cd "$(dirname "$0")/.."
missing=""
for p in $(grep -v '^#' packages.txt | sed 's/[[:space:]]*$//' | grep -v '^$'); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq $missing
