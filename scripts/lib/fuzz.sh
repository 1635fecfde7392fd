# Building the fuzz targets of tests/fuzz natively with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in $BUILD_ROOT/fuzz. Sourced by
# scripts/test and scripts/fuzz, which set ROOT, BUILD_ROOT and JOBS.

FUZZ_CXX=${TRELVIX_FUZZ_CXX:-clang++-14}

# build_fuzz_targets: configures and builds them; fails where clang cannot.
build_fuzz_targets() {
  cmake -S "$ROOT/tests/fuzz" -B "$BUILD_ROOT/fuzz" -DCMAKE_CXX_COMPILER="$FUZZ_CXX" \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER"} &&
    cmake --build "$BUILD_ROOT/fuzz" -j "$JOBS"
}

# fuzz_target_names: the names of the fuzz targets (tests/fuzz/targets/NAME.cpp).
fuzz_target_names() {
  local source
  for source in "$ROOT"/tests/fuzz/targets/*.cpp; do basename "$source" .cpp; done
}
