#!/usr/bin/env bash
# Installs what the build needs, builds everything with the tests and runs the whole suite.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tolm_install_packages
tolm_configure -DTOLM_BUILD_TESTS=ON
tolm_build

cd "$TOLM_BUILD"
ctest --output-on-failure --timeout 600 "$@"
