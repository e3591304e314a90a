#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each one for a fixed time on its
# seed corpus in tools/fuzz/corpus. Exits non-zero when a target finds a crash, a memory error or a
# broken invariant; the input that did it is left in build/fuzz/findings.
#
#   scripts/fuzz.sh [seconds per target, default 30]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-30}"
TOLM_BUILD="$TOLM_ROOT/build/fuzz"
targets=(preset_loader view_settings)

tolm_install_packages

# Everything, the framework included, is built with coverage instrumentation and AddressSanitizer,
# so the fuzzer sees its way through the XML parser as well as through our own code.
sanitize="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
tolm_configure -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DTOLM_BUILD_TESTS=OFF -DTOLM_BUILD_PLUGIN=OFF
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
