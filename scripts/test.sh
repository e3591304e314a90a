#!/usr/bin/env bash
# Installs what the build needs, builds everything with the tests and runs the whole suite:
# the Release build's tests (unit, tools, host and strict host suites), the concurrency tests
# under ThreadSanitizer, the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of every fuzz target. Extra arguments go to the Release build's CTest run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tolm_install_packages

echo "== Release build and tests"
tolm_configure -DTOLM_BUILD_TESTS=ON
tolm_build
ctest --test-dir "$TOLM_BUILD" --output-on-failure --timeout 600 "$@"

echo "== ThreadSanitizer: audio and parameter threads at once"
tsan_build="$TOLM_ROOT/build/tsan"
cmake -S "$TOLM_ROOT" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOLM_SANITIZER=thread -DTOLM_BUILD_PLUGIN=OFF -DTOLM_BUILD_TESTS=ON > /dev/null
cmake --build "$tsan_build" --parallel "$(nproc)" --target EngineConcurrencyTest ProcessorTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$tsan_build" --output-on-failure --timeout 600 -R 'EngineConcurrency|Realtime\.'

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the unit and tool tests"
tolm_configure_sanitized_clang_build > /dev/null
cmake --build "$TOLM_ROOT/build/asan" --parallel "$(nproc)"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
    ctest --test-dir "$TOLM_ROOT/build/asan" --output-on-failure --timeout 900 -L 'unit|tools'

echo "== Fuzzing: presets, view settings and saved states"
bash "$TOLM_ROOT/scripts/fuzz.sh" "${TOLM_FUZZ_SECONDS:-20}"

# Each step above stops the script when it fails, so reaching this line means all of them passed.
echo "steps: 4 passed, 0 failed"
