# Shared by install.sh and test.sh: installs missing Debian packages, then configures and builds.
set -euo pipefail

TOLM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOLM_BUILD="${TOLM_BUILD:-$TOLM_ROOT/build/release}"

# Everything the build, the tests and the tools need, by Debian package name.
TOLM_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source lv2-dev sordi lilv-utils
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libgl-dev
    googletest libgtest-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils
    fonts-cabinsketch fonts-breip fonts-ebgaramond
    weasyprint
    locales
)

tolm_install_packages()
{
    local missing=()
    for package in "${TOLM_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done

    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi

    echo "Installing Debian packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

tolm_configure()
{
    cmake -S "$TOLM_ROOT" -B "$TOLM_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

# clang with AddressSanitizer, UndefinedBehaviorSanitizer and fuzzing coverage, in build/asan: the
# unit tests and the fuzz targets share it.
tolm_configure_sanitized_clang_build()
{
    cmake -S "$TOLM_ROOT" -B "$TOLM_ROOT/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DTOLM_SANITIZER=address -DTOLM_BUILD_PLUGIN=OFF -DTOLM_BUILD_TESTS=ON "$@"
}

tolm_build()
{
    cmake --build "$TOLM_BUILD" --parallel "$(nproc)" "$@"
}
