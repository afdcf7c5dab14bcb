#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Idempotent:
# it asks apt only for what is missing, so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libglm-dev libbullet-dev librecast-dev
  libsdl2-dev
  libepoxy-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev fonts-dejavu-core libimgui-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl libboost-dev
  libsqlite3-dev libpqxx-dev postgresql
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  wrk
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A decimal-comma locale, so the number-text tests can prove they ignore the global locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
