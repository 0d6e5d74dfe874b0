#!/bin/sh
# Installs every Debian package Cascadium needs to build, test and run.
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config \
    libgtest-dev libgmock-dev libbenchmark-dev \
    libsdl2-dev libimgui-dev libglew-dev libgl-dev libglx-dev libegl-dev libx11-dev \
    libexpat1-dev libtbb-dev \
    libfreetype-dev libfontconfig-dev fonts-liberation \
    libstb-dev libturbojpeg0-dev nlohmann-json3-dev \
    libgl1-mesa-dri libglx-mesa0 libegl-mesa0 mesa-utils xvfb xauth xdotool \
    libcurl4-openssl-dev pciutils \
    clang libclang-rt-14-dev \
    libcpp-httplib-dev libsqlite3-dev libsodium-dev
