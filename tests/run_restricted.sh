#!/usr/bin/env bash
# Runs a test program where file modes stop it and a small file system is at hand to
# fill, so that the cases which root or a roomy disk would hide are shown too.
#   run_restricted.sh PROGRAM [ARGUMENTS...]
# As root: the program runs as the user nobody, with root's file in a shared folder named
# by SHARED_FOLDER_DIR, in a mount namespace of its own with a tmpfs of 64 KiB named by
# SMALL_DISK_DIR; where no mount namespace can be had (in a chroot, say), as nobody
# without it. As any other user: in a user namespace with that
# tmpfs, since file modes stop such a user in the plain run already; where none can be
# had, it exits with 77 (skipped).
set -eu

program=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program is copied where nobody may run it: the build folder may be out of its reach.
chmod 755 "$work"
cp "$program" "$work/"
mkdir -m 1777 "$work/tmp" "$work/disk"
mkdir "$work/home"
export TMPDIR="$work/tmp" HOME="$work/home"
unset XDG_RUNTIME_DIR
copy="$work/$(basename "$program")"

if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$work/home"
    # A shared folder with the sticky bit and, in it, root's settings file that anyone may
    # write: nobody can write the file but not replace it.
    mkdir -p "$work/shared/src"
    chmod 1777 "$work/shared/src"
    install -m 0666 /dev/null "$work/shared/src/setting.conf"
    export SHARED_FOLDER_DIR="$work/shared"
    set -- setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$copy" "$@"
    namespace=(unshare --mount --propagation private)
else
    set -- "$copy" "$@"
    namespace=(unshare --user --map-root-user --mount --propagation private)
fi

if ! "${namespace[@]}" true 2>/dev/null; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: no user namespace to be had here (${namespace[*]})"
        exit 77
    fi
    echo "No mount namespace to be had here: the full-disk cases are skipped."
    "$@"
    exit
fi
export SMALL_DISK_DIR="$work/disk"
"${namespace[@]}" bash -c 'mount -t tmpfs -o size=64k,mode=1777 tmpfs "$SMALL_DISK_DIR" && exec "$@"' inner "$@"
