#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/asan (the build the sanitizer test run uses too) and runs each one on its seed corpus in
# tools/fuzz/corpus. Exits non-zero when a target finds a crash, a hang, a memory error or a broken
# invariant; the input that did it is left in build/asan/findings. A finding goes into the target's
# seed corpus together with its fix, so that every later run checks it again.
#
#   scripts/fuzz.sh [seconds per target, default 30]
#       Searches for that long per target from a new random seed each time, keeping what it
#       learns in build/asan/corpus. For longer runs by hand; the results differ from run to run.
#
#   scripts/fuzz.sh --runs N
#       What the test command runs: every seed of the corpus, then mutations up to N executions
#       in all, from a fixed seed and a fresh working corpus. The seeds are the same inputs on
#       every run. The mutations follow coverage, and the framework's code under test (names of
#       temporary files, its timer thread) does not cover exactly the same paths on every run, so
#       which mutated inputs are tried can still differ a little; N=0 runs the seeds alone.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

runs=""
seconds=30

if [ "${1:-}" = "--runs" ]; then
    runs="${2:?--runs takes a number of executions}"
elif [ $# -gt 0 ]; then
    seconds="$1"
fi

TOLM_BUILD="$TOLM_ROOT/build/asan"
targets=(preset_loader view_settings state)

# Inputs of up to a quarter of a megabyte: room for some 80,000 levels of nesting, far more than
# the stack of any thread holds. A hang is the only thing the time limit is there to catch.
common_options=(-timeout=60 -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1)

tolm_install_packages

# Everything, the framework included, is built with coverage instrumentation and the sanitizers,
# so the fuzzer sees its way through the XML parser as well as through our own code.
tolm_configure_sanitized_clang_build
tolm_build --target "${targets[@]/#/tolm_fuzz_}"

mkdir -p "$TOLM_BUILD/findings"

for target in "${targets[@]}"; do
    seeds="$TOLM_ROOT/tools/fuzz/corpus/$target"
    fuzzer="$TOLM_BUILD/tools/fuzz/tolm_fuzz_$target"
    artifacts=(-artifact_prefix="$TOLM_BUILD/findings/$target-")

    if [ -n "$runs" ]; then
        # libFuzzer orders the seeds by size and leaves seeds of one size in the order the
        # directory lists them, which differs between machines.
        if [ -n "$(stat -c %s "$seeds"/* | sort | uniq -d)" ]; then
            echo "Seeds of $target share a size, so their order would depend on the machine: $seeds" >&2
            exit 1
        fi

        working="$TOLM_BUILD/corpus-ci/$target"
        rm -rf "$working"
        mkdir -p "$working"
        echo "Fuzzing $target: $(ls "$seeds" | wc -l) seeds, then up to $runs executions from seed 1"
        "$fuzzer" "${common_options[@]}" "${artifacts[@]}" -seed=1 -runs="$runs" -reload=0 \
            "$working" "$seeds"
    else
        # New inputs go to a working corpus in the build folder; the seeds in the repository stay as they are.
        working="$TOLM_BUILD/corpus/$target"
        mkdir -p "$working"
        echo "Fuzzing $target for $seconds s"
        "$fuzzer" "${common_options[@]}" "${artifacts[@]}" -max_total_time="$seconds" "$working" "$seeds"
    fi
done

echo "Fuzzing finished without a finding: ${targets[*]}"
