#!/usr/bin/env bash
# Installs what the build needs, builds everything with the tests and runs the whole suite:
# the Release build's tests (unit, tools, host and strict host suites), the concurrency tests
# under ThreadSanitizer, the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# fixed run of every fuzz target. Extra arguments go to the Release build's CTest run.
#
# The verdict must be the same on every run of a commit: no step may depend on time, load or
# chance. Fuzzing runs a fixed number of inputs from a fixed seed, every CTest step fails when its
# filter matches no test, and time limits are there only to stop a hang.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tolm_install_packages

# Tests that need a screen start their own private X server; whatever display the caller's session
# points at (possibly one that has gone away) must not reach the others.
unset DISPLAY

echo "== Release build and tests"
tolm_configure -DTOLM_BUILD_TESTS=ON
tolm_build
ctest --test-dir "$TOLM_BUILD" --output-on-failure --no-tests=error --timeout 600 "$@"

echo "== ThreadSanitizer: audio and parameter threads at once"
# Every test where threads meet: the engine's, the processor's, and the strict host suite's cases
# that race the audio thread against automation, state changes, re-preparation and other
# instances. The host cases load the VST3 bundle, so the plug-in is built here too (only what
# they load). TOLM_RACE_CHECK=quick overlaps the threads for a quarter as long as the Release step.
# (The strict suite's editor case stays in the Release step: it measures memory through the C
# library's allocator, which ThreadSanitizer replaces.)
tsan_build="$TOLM_ROOT/build/tsan"
tsan_tests=(
    '^EngineConcurrency\.' '^Realtime\.' '^ProcessorShell\.'
    '^StrictHost\.EightInstancesProcessingAtOnce$'
    '^StrictHost\.EveryParameterAutomatedFromTheAudioThreadAndTheMessageThreadAtOnce$'
    '^StrictHost\.DeviceDriveModeAndModTypeSwitchedRapidly$'
    '^StrictHost\.StateSavedAndRestoredWhileAudioRuns$'
    '^StrictHost\.FactoryPresetsRestoredIntoARunningInstance$'
    '^StrictHost\.EveryLayoutReprepareWithANewRateMidStream$'
)
cmake -S "$TOLM_ROOT" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOLM_SANITIZER=thread -DTOLM_BUILD_PLUGIN=ON -DTOLM_BUILD_TESTS=ON > /dev/null
cmake --build "$tsan_build" --parallel "$(nproc)" --target EngineConcurrencyTest ProcessorTests StrictHostTests
# A renamed test would silently drop out of the filter: each name has to find its test.
for pattern in "${tsan_tests[@]}"; do
    listed="$(ctest --test-dir "$tsan_build" -N -R "$pattern")"
    if ! grep -q '^Total Tests: [1-9]' <<< "$listed"; then
        echo "No ThreadSanitizer test matches $pattern" >&2
        exit 1
    fi
done
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" TOLM_RACE_CHECK=quick \
    ctest --test-dir "$tsan_build" --output-on-failure --no-tests=error --timeout 600 \
          -R "$(IFS='|'; echo "${tsan_tests[*]}")"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the unit and tool tests"
tolm_configure_sanitized_clang_build > /dev/null
# Only what the unit and tool tests run; the fuzz step builds its own targets in the same folder.
cmake --build "$TOLM_ROOT/build/asan" --parallel "$(nproc)" --target tolm_unit_and_tool_tests
# The sanitizers look for memory faults and undefined behaviour, which the long measurements meet
# in a lighter form as well: the runaway soak runs each case for two seconds, the factory library's
# sound checks take every fourth preset, the engine's tail and transition sweeps a sample of their
# cases, and the racing tests a quarter of their blocks. The Release step runs them all in full.
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
    TOLM_SOAK_SECONDS=2 TOLM_LIBRARY_CHECK=quick TOLM_ENGINE_CHECK=quick TOLM_RACE_CHECK=quick \
    ctest --test-dir "$TOLM_ROOT/build/asan" --output-on-failure --no-tests=error --timeout 900 -L 'unit|tools'

echo "== Fuzzing: presets, view settings and saved states"
# From a fixed seed the mutations are nearly the same inputs on every run, so they guard against
# regressions rather than discover; the seed corpus always runs in full before them.
bash "$TOLM_ROOT/scripts/fuzz.sh" --runs "${TOLM_FUZZ_RUNS:-2000}"

# Each step above stops the script when it fails, so reaching this line means all of them passed.
echo "steps: 4 passed, 0 failed"
