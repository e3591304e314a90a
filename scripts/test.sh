#!/usr/bin/env bash
# Installs what the build needs, builds everything with the tests and runs the whole suite:
# the Release build's tests, then the concurrency tests again under ThreadSanitizer.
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
cmake --build "$tsan_build" --parallel "$(nproc)" --target EngineConcurrencyTest
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$tsan_build" --output-on-failure --timeout 600 -R 'EngineConcurrency'
