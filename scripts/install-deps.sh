#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Idempotent:
# it asks apt only for what is missing, so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libglm-dev libbullet-dev librecast-dev
  libsdl2-dev libsdl2-mixer-dev
  libepoxy-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev fonts-dejavu-core libimgui-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  libsqlite3-dev libpqxx-dev postgresql
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  wrk
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
