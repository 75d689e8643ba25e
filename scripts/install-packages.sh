#!/usr/bin/env bash
# Installs the Debian 12 packages the build (and, with "test", the tests) need. Run as root;
# safe to run again.
set -euo pipefail
packages=(cmake make g++ mingw-w64 wine64 wine xvfb xauth fonts-wqy-microhei fonts-wine
          imagemagick x11-utils locales nlohmann-json3-dev python3)
if [ "${1:-}" = "test" ]; then
  packages+=(googletest libgtest-dev clang libclang-rt-14-dev)
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
# The Unix locales Wine is run with: without them Wine reads command lines and file names as
# ASCII, and a Chinese argument or file name arrives garbled.
for locale in zh_CN.UTF-8 en_US.UTF-8; do
  if ! grep -q "^$locale UTF-8" /etc/locale.gen; then
    echo "$locale UTF-8" >>/etc/locale.gen
  fi
done
locale-gen >/dev/null
