#!/usr/bin/env bash
# check-install.sh <build dir> <this folder> <package>...
# Installs the build into a temporary prefix, then for each package builds and runs
# hosts/<package>.c (or .cpp) against the installed files, through CMake and through pkg-config.
# HOST_FLAGS adds compiler and linker flags (the sanitizer of the build).
set -euo pipefail
HOST_FLAGS="${HOST_FLAGS:-}"
BUILD="$1"
HERE="$2"
shift 2
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null

for package in "$@"; do
    lower="$(echo "$package" | tr '[:upper:]' '[:lower:]')"
    for host in "$HERE"/hosts/"$lower".*; do
        [ -e "$host" ] || continue
        name="$(basename "$host")"
        echo "== $package: $name through pkg-config"
        compiler=cc
        [[ "$name" == *.cpp ]] && compiler="c++ -std=c++20"
        flags="$(PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig:$(find "$PREFIX" -type d -name pkgconfig | tr '\n' ':')" \
            pkg-config --cflags --libs "$lower")"
        # shellcheck disable=SC2086
        $compiler -Wall -Werror $HOST_FLAGS "$host" -o "$WORK/$name.pc.out" $flags -Wl,-rpath,"$(dirname "$(find "$PREFIX" -name "lib$package.so" | head -1)")"
        "$WORK/$name.pc.out"

        echo "== $package: $name through find_package($package)"
        project="$WORK/cmake-$name"
        mkdir -p "$project"
        cp "$host" "$project/"
        language=C
        [[ "$name" == *.cpp ]] && language=CXX
        cat >"$project/CMakeLists.txt" <<EOT
cmake_minimum_required(VERSION 3.25)
project(host LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 20)
find_package($package REQUIRED)
add_executable(host $name)
target_link_libraries(host PRIVATE $package::$package)
EOT
        cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$PREFIX" \
            -DCMAKE_C_FLAGS="$HOST_FLAGS" -DCMAKE_CXX_FLAGS="$HOST_FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$HOST_FLAGS" >/dev/null
        cmake --build "$project/build" >/dev/null
        "$project/build/host"
    done
done
echo "installed libraries usable"
