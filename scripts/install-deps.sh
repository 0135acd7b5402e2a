#!/bin/sh
# Installs the packages of packages.txt that are not installed yet (apt-get, through sudo
# when not root). Quiet and quick when everything is already there.
set -e
cd "$(dirname "$0")/.."
# The packages after the line "#: no-recommends" are installed without their recommended ones.
missing=""
bare=""
group=missing
while IFS= read -r line; do
  line=$(printf '%s' "$line" | sed 's/[[:space:]]*$//')
  [ "$line" = "#: no-recommends" ] && { group=bare; continue; }
  case "$line" in ''|'#'*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$line" 2>/dev/null | grep -q "install ok installed"; then
    eval "$group=\"\$$group \$line\""
  fi
done < packages.txt
[ -z "$missing$bare" ] && exit 0
echo "installing:$missing$bare"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
[ -n "$missing" ] && $SUDO apt-get install -y -qq $missing
[ -n "$bare" ] && $SUDO apt-get install -y -qq --no-install-recommends $bare
exit 0
