#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as root).
# Idempotent: every step checks first and is skipped when its result is already there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$here/third_party"            # expat and gumbo sources and the Boost header link live here (not committed)
expat_version="2.5.0-1+deb12u2"
expat_orig_sha256="ab00ee05c7067fd10a35c5d2a4922ebba746ddd50ff83b79c828da17bbdf1757"
# The HTML parser of the browser stand-in (tests only). Debian's archive as this machine reaches it does not
# serve gumbo-parser's own source files, so the maintained fork of gumbo carried by nokogiri's source
# package is taken instead (gumbo-parser/src, Apache License 2.0).
gumbo_package="ruby-nokogiri"
gumbo_version="1.13.10+dfsg-2"
gumbo_orig_sha256="98e920d292f48904e63eca9fa8c42204f320cbfd82c080e31377cdcc22adddeb"

say()  { printf '[setup] %s\n' "$*"; }
fail() { printf '[setup] FAILED: %s\n' "$*" >&2; exit 1; }
step() { local what=$1; shift; "$@" || fail "$what"; }

export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

packages=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
          wine wine32:i386 libboost-dev cmake ninja-build googletest dpkg-dev python3
          # the native fuzz targets: clang with libFuzzer and the sanitizers, 32-bit C and C++ libraries
          clang libclang-rt-14-dev llvm lib32stdc++-12-dev libc6-dev-i386 linux-libc-dev:i386)
packages+=(g++ valgrind)  # the matcher's native speed harness (tools/matcher_speed.sh)

missing_packages() {
    local p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
    done
}

# --- packages -------------------------------------------------------------------------------
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    say "adding the i386 architecture"
    step "dpkg --add-architecture i386" $SUDO dpkg --add-architecture i386
fi
src_list=/etc/apt/sources.list.d/debian-src.sources
if [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    say "enabling Debian source packages"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null \
        || fail "writing $src_list"
    lists_stale=1
fi
need=$(missing_packages)
if [ -n "$need" ] || [ -n "${lists_stale-}" ]; then
    say "updating the package lists"
    step "apt-get update" $SUDO apt-get update -q
fi
if [ -n "$need" ]; then
    say "installing packages:" $need
    # shellcheck disable=SC2086
    step "apt-get install" $SUDO apt-get install -y -q --no-install-recommends $need
fi

# --- expat from Debian's source package ------------------------------------------------------
mkdir -p "$deps"
if [ ! -f "$deps/expat/expat/lib/xmlparse.c" ]; then
    say "fetching expat's source package"
    if ! apt-cache showsrc expat 2>/dev/null | grep -q '^Version:'; then
        say "updating the package lists (no source package list yet)"
        step "apt-get update" $SUDO apt-get update -q
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    ( cd "$work" && apt-get source --download-only "expat=$expat_version" >/dev/null 2>&1 ) || true
    if ! ls "$work"/expat_*.orig.tar.* >/dev/null 2>&1; then
        for v in $(apt-cache showsrc expat 2>/dev/null | awk '/^Version:/{print $2}'); do
            ( cd "$work" && apt-get source --download-only "expat=$v" >/dev/null 2>&1 ) || true
            ls "$work"/expat_*.orig.tar.* >/dev/null 2>&1 && break
        done
    fi
    orig=$(ls "$work"/expat_*.orig.tar.* 2>/dev/null | head -n 1) || true
    [ -n "$orig" ] || fail "no expat source package could be fetched"
    case "$orig" in
        *expat_2.5.0.orig.*)
            echo "$expat_orig_sha256  $orig" | sha256sum -c --quiet - || fail "expat tarball checksum";;
    esac
    dsc=$(ls "$work"/expat_*.dsc 2>/dev/null | head -n 1) || true
    if [ -n "$dsc" ] && ( cd "$work" && dpkg-source -x --no-check "$dsc" unpacked >/dev/null 2>&1 ); then
        say "unpacked expat with Debian's patches"
    else
        say "unpacking expat's upstream tarball"
        mkdir -p "$work/unpacked" && tar -xf "$orig" -C "$work/unpacked" --strip-components=1 \
            || fail "unpacking $orig"
    fi
    # The patched tree's config header tests XML_DTD/XML_NS by value; define them as 1.
    cfg="$work/unpacked/expat/expat_config.h.cmake"
    [ -f "$cfg" ] || cfg="$work/unpacked/expat_config.h.cmake"
    [ -f "$cfg" ] && sed -i -e 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' \
                            -e 's/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' "$cfg"
    rm -rf "$deps/expat"
    if [ -d "$work/unpacked/expat/lib" ]; then mv "$work/unpacked" "$deps/expat"
    else mkdir -p "$deps/expat" && mv "$work/unpacked" "$deps/expat/expat"; fi
    [ -f "$deps/expat/expat/lib/xmlparse.c" ] || fail "expat source tree is incomplete"
fi

# --- gumbo, the HTML parser of the browser stand-in ---------------------------------------------
if [ ! -f "$deps/gumbo/src/parser.c" ]; then
    say "fetching gumbo from $gumbo_package's source package"
    if ! apt-cache showsrc "$gumbo_package" 2>/dev/null | grep -q '^Version:'; then
        step "apt-get update" $SUDO apt-get update -q
    fi
    gwork=$(mktemp -d)
    trap 'rm -rf "${work-}" "$gwork"' EXIT
    ( cd "$gwork" && apt-get source --download-only "$gumbo_package=$gumbo_version" >/dev/null 2>&1 ) || true
    gorig=$(ls "$gwork/${gumbo_package}_"*.orig.tar.* 2>/dev/null | head -n 1) || true
    [ -n "$gorig" ] || fail "no $gumbo_package source package could be fetched"
    echo "$gumbo_orig_sha256  $gorig" | sha256sum -c --quiet - || fail "$gumbo_package tarball checksum"
    gdsc=$(ls "$gwork/${gumbo_package}_"*.dsc 2>/dev/null | head -n 1) || true
    if ! { [ -n "$gdsc" ] && ( cd "$gwork" && dpkg-source -x --no-check "$gdsc" unpacked >/dev/null 2>&1 ); }; then
        mkdir -p "$gwork/unpacked" && tar -xf "$gorig" -C "$gwork/unpacked" --strip-components=1 \
            || fail "unpacking $gorig"
    fi
    [ -f "$gwork/unpacked/gumbo-parser/src/parser.c" ] || fail "gumbo sources missing from $gumbo_package"
    # Build the folder beside its final place and rename it in one step, so a concurrent run never
    # sees half of it.
    gnew=$(mktemp -d "$deps/.gumbo.XXXXXX")
    cp -r "$gwork/unpacked/gumbo-parser/src" "$gnew/src" && cp "$gwork/unpacked/gumbo-parser/THANKS" \
        "$gwork/unpacked/LICENSE-DEPENDENCIES.md" "$gnew/" || fail "copying gumbo"
    if [ ! -f "$deps/gumbo/src/parser.c" ]; then
        rm -rf "$deps/gumbo" && mv -T "$gnew" "$deps/gumbo" || fail "placing gumbo"
    else
        rm -rf "$gnew"
    fi
    [ -f "$deps/gumbo/src/gumbo.h" ] || fail "gumbo source tree is incomplete"
fi

# --- Boost headers, without the rest of /usr/include -------------------------------------------
mkdir -p "$deps/boost-include"
[ -L "$deps/boost-include/boost" ] || ln -sfn /usr/include/boost "$deps/boost-include/boost"
[ -f "$deps/boost-include/boost/shared_ptr.hpp" ] || fail "Boost headers are missing"

# --- Wine prefix ----------------------------------------------------------------------------
step "Wine prefix" "$here/tools/wine-prefix.sh" "${HV_WINEPREFIX:-$here/build/wineprefix}"
say "ready"
