#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/asan (the build the sanitizer test run uses too) and runs each one for a fixed time on its
# seed corpus in tools/fuzz/corpus. Exits non-zero when a target finds a crash, a memory error or a
# broken invariant; the input that did it is left in build/asan/findings.
#
#   scripts/fuzz.sh [seconds per target, default 30]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-30}"
TOLM_BUILD="$TOLM_ROOT/build/asan"
targets=(preset_loader view_settings state)

tolm_install_packages

# Everything, the framework included, is built with coverage instrumentation and the sanitizers,
# so the fuzzer sees its way through the XML parser as well as through our own code.
tolm_configure_sanitized_clang_build
tolm_build --target "${targets[@]/#/tolm_fuzz_}"

mkdir -p "$TOLM_BUILD/findings"

for target in "${targets[@]}"; do
    # New inputs go to a working corpus in the build folder; the seeds in the repository stay as they are.
    corpus="$TOLM_BUILD/corpus/$target"
    mkdir -p "$corpus"
    echo "Fuzzing $target for $seconds s"
    "$TOLM_BUILD/tools/fuzz/tolm_fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$TOLM_BUILD/findings/$target-" \
        "$corpus" "$TOLM_ROOT/tools/fuzz/corpus/$target"
done

echo "Fuzzing finished without a finding: ${targets[*]}"
