#!/usr/bin/env bash
# Runs a command as root: directly when already root, else through sudo. Where neither
# can be done, says in one line what to do instead of failing on a missing sudo or
# waiting for a password that no terminal can type.
#   bash as-root.sh COMMAND [ARGUMENTS...]
set -eu

if [ "$(id -u)" -eq 0 ]; then
    exec "$@"
fi
if ! command -v sudo >/dev/null; then
    echo "Installing packages needs root: run this as root, or install sudo." >&2
    exit 1
fi
if ! [ -t 0 ] && ! sudo -n true 2>/dev/null; then
    echo "Installing packages needs root, and sudo asks for a password with no terminal to type it in: run this as root, or from a terminal." >&2
    exit 1
fi
exec sudo "$@"
