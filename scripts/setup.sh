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
  # Another installation running at the same time is waited for, not failed on.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
else
  echo "These Debian packages are missing. Install them with:" >&2
  echo "  sudo apt-get install$missing" >&2
  exit 1
fi
