# Configuring and building one target, i686 or x86_64, in $BUILD_ROOT/<target>
# (Release, with the cross-compiling toolchain of cmake/). Sourced by
# scripts/test and scripts/package, which set ROOT, BUILD_ROOT and JOBS.

# build_target TARGET [ARGS...]: ARGS go to "cmake --build" (e.g. --target trelvix).
build_target() {
  local target=$1
  shift
  cmake -S "$ROOT" -B "$BUILD_ROOT/$target" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$target.cmake" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$BUILD_ROOT/$target" -j "$JOBS" "$@"
}

# project_version BUILD_DIR: the version of project() in CMakeLists.txt, as
# the configured build has it.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null
}
