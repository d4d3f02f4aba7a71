#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing. Does nothing when
# everything is there. Run as root (or with sudo available) on Debian 12. It names what is
# missing first; without sudo, or when the installation fails, it then says how to install as
# root with su, and ends with 2.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libsdl2-dev libfluidsynth-dev libsndfile1-dev timgm6mb-soundfont
  unifont xvfb xauth x11-apps netpbm
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
# What is missing comes first, whatever follows: the installation, or how to install.
here="$(cd "$(dirname "$0")" && pwd)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    # A Debian installed with a root password has no sudo: root installs them.
    echo "setup: missing ${missing[*]}" >&2
    echo "setup: installing them needs root, and there is no sudo here. Install them as root" >&2
    echo "(su asks for root's password), then run this again as yourself:" >&2
    echo "    su -c '$here/setup.sh'" >&2
    exit 2
  fi
  sudo="sudo"
fi
echo "setup: missing ${missing[*]}"
echo "setup: installing them${sudo:+ through sudo}"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get update -qq || ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: the installation failed (apt-get's lines above say why); still missing:" >&2
  echo "    ${missing[*]}" >&2
  if [ -n "$sudo" ]; then
    echo "Install them as root (su asks for root's password), then run this again as yourself:" >&2
    echo "    su -c '$here/setup.sh'" >&2
  fi
  exit 2
fi
