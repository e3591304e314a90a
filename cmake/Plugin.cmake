# The plug-in itself: one shared-code library and the VST3, LV2 and standalone wrappers around it.
set(TOLM_LV2_URI "https://plugins.orvale.audio/tolm")

include(cmake/PatchVst3Wrapper.cmake)

juce_add_plugin(Tolm
    PRODUCT_NAME "Tolm"
    VERSION 1.1
    COMPANY_NAME "Orvale"
    COMPANY_WEBSITE "https://plugins.orvale.audio"
    BUNDLE_ID "audio.orvale.tolm"
    PLUGIN_MANUFACTURER_CODE Orvl
    PLUGIN_CODE Tolm
    FORMATS VST3 LV2 Standalone
    VST3_CATEGORIES Fx Reverb
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    LV2URI "${TOLM_LV2_URI}")

target_sources(Tolm PRIVATE source/processor/PluginEntry.cpp)
target_link_libraries(Tolm PUBLIC tolm_core)
tolm_enable_warnings(Tolm)

# Debian's JUCE 7.0.5 includes its LV2 defaults before the generated URI, so the manifest would
# name the plug-in by a relative URI that hosts cannot instantiate. Defining it here wins.
target_compile_definitions(Tolm_LV2 PRIVATE JucePlugin_LV2URI="${TOLM_LV2_URI}")
