#!/usr/bin/env bash
# Builds the widget-free tests (every test without a QApplication: platform,
# transport, profiles, features, devices, the simulator and kestrova-ctl's
# logic) with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs them; a sanitizer report fails its test, and the
# script ends with 1 when any test failed:
#   bash scripts/sanitize.sh
# Too long for CI beside the rest (see README, "Sanitizers").
set -euo pipefail
cd "$(dirname "$0")/.."
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# clang: GCC 12 warns of uninitialised members inside its own <regex> once
# the sanitizers are on, and warnings are errors.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build build-sanitize --target widget_free_tests

# Leaks count as failures; undefined behaviour is traced where it happens.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-sanitize -L widget_free --output-on-failure -j2
