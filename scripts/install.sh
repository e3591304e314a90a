#!/usr/bin/env bash
# Installs what the build needs, builds Release and installs the plug-in for the current user.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tolm_install_packages
tolm_configure -DTOLM_BUILD_TESTS=OFF
tolm_build --target Tolm_VST3 Tolm_LV2 Tolm_Standalone tolm-render tolm_vst3_presets tolm_manual

artefacts="$TOLM_BUILD/Tolm_artefacts/Release"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
mkdir -p "$vst3_dir" "$lv2_dir"

# Replace whole bundles so no file of an older build lingers inside them.
rm -rf "$vst3_dir/Tolm.vst3" "$lv2_dir/Tolm.lv2"
cp -r "$artefacts/VST3/Tolm.vst3" "$vst3_dir/"
cp -r "$artefacts/LV2/Tolm.lv2" "$lv2_dir/"

# The factory presets where VST3 hosts look for them (the LV2 bundle carries its own).
vst3_presets="$vst3_dir/presets/Orvale/Tolm"
rm -rf "$vst3_presets"
mkdir -p "$(dirname "$vst3_presets")"
cp -r "$TOLM_BUILD/host-presets/vst3" "$vst3_presets"

# The factory preset library goes into the machine-wide data folder the plug-in reads.
data_root="$(cmake -L -N "$TOLM_BUILD" 2>/dev/null | sed -n 's/^TOLM_DATA_ROOT:PATH=//p')"
data_root="${data_root:-/opt/Orvale/Tolm}"
sudo=""
if [ "$(id -u)" -ne 0 ] && [ ! -w "$(dirname "$data_root")" ]; then
    sudo="sudo"
fi
$sudo mkdir -p "$data_root"
$sudo rm -rf "$data_root/Presets"
$sudo cp -r "$TOLM_ROOT/presets" "$data_root/Presets"
# The options menu opens the manual from beside the library.
$sudo cp "$TOLM_BUILD/docs/Tolm - User Manual.pdf" "$data_root/"
$sudo chmod -R a+rX "$data_root"

# A demo render through each reverberation network, to hear what was built.
demo_dir="$TOLM_BUILD/demo"
mkdir -p "$demo_dir"
echo
echo "Demo renders:"
for mode in Artifact Mirror Rift; do
    "$TOLM_BUILD/tools/render/tolm-render" --out "$demo_dir/demo-${mode,,}.wav" --set "mode=$mode"
done

echo
echo "Installed the VST3 plug-in:  $vst3_dir/Tolm.vst3"
echo "Installed the LV2 plug-in:   $lv2_dir/Tolm.lv2"
echo "Installed the VST3 presets:  $vst3_presets"
echo "Installed the preset library: $data_root/Presets"
echo "Installed the user manual:   $data_root/Tolm - User Manual.pdf"
echo "Standalone app:              $artefacts/Standalone/Tolm"
