#!/usr/bin/env bash
# make for a Debian machine that may not have it yet (a fresh Debian 12 has apt and
# bash only): installs make with apt-get where it is missing, then runs the Makefile's
# targets, which install the rest of what the build needs.
#   bash make.sh run     builds and starts the program
#   bash make.sh test    builds and runs every test
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v make >/dev/null; then
    bash as-root.sh apt-get update
    bash as-root.sh env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends make
fi
exec make "$@"
