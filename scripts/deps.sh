#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config clang-format python3
      nlohmann-json3-dev libboost1.81-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
      libsdl2-mixer-dev libsqlite3-dev libssl-dev libzip-dev fonts-wqy-zenhei
      libgtest-dev libgmock-dev libbenchmark-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
