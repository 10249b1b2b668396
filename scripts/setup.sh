#!/bin/sh
# Installs the Debian packages listed in scripts/debian-packages that are missing.
set -e
cd "$(dirname "$0")/.."
missing=""
for package in $(grep -v '^#' scripts/debian-packages); do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $package" ;;
  esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing missing Debian packages:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
else
  echo "These Debian packages are missing. Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
