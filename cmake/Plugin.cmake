# The plug-in itself: one shared-code library and the VST3, LV2 and standalone wrappers around it.
set(TOLM_LV2_URI "https://plugins.orvale.audio/tolm")
# What hosts show about the plug-in and its maker; the README names the same address and page.
set(TOLM_COMPANY_EMAIL "support@orvale.audio")
set(TOLM_WEBSITE "https://plugins.orvale.audio/tolm")
set(TOLM_LV2_CLASS "lv2:ReverbPlugin")
# The plug-in is built on Debian's JUCE, which Debian distributes under the GPL, version 3.
set(TOLM_LICENSE_URI "https://spdx.org/licenses/GPL-3.0-only")
set(TOLM_MANUFACTURER_CODE Orvl)
set(TOLM_PLUGIN_CODE Tolm)

include(cmake/PatchVst3Wrapper.cmake)
include(cmake/PatchLv2Client.cmake)

juce_add_plugin(Tolm
    PRODUCT_NAME "Tolm"
    VERSION 1.1
    COMPANY_NAME "Orvale"
    COMPANY_WEBSITE "${TOLM_WEBSITE}"
    COMPANY_EMAIL "${TOLM_COMPANY_EMAIL}"
    BUNDLE_ID "audio.orvale.tolm"
    PLUGIN_MANUFACTURER_CODE ${TOLM_MANUFACTURER_CODE}
    PLUGIN_CODE ${TOLM_PLUGIN_CODE}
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

# The embedded pictures, SVG documents and fonts go into every format even before anything in the
# shared code refers to them (a static library would drop them), and each font's licence travels
# in the bundles beside them.
get_property(fontLicences GLOBAL PROPERTY TOLM_FONT_LICENCES)
foreach(format VST3 LV2 Standalone)
    target_sources(Tolm_${format} PRIVATE $<TARGET_OBJECTS:tolm_resources>)
endforeach()
add_custom_command(TARGET Tolm_VST3 POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "$<GENEX_EVAL:$<TARGET_PROPERTY:Tolm_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>/Contents/Resources/Licences"
    COMMAND ${CMAKE_COMMAND} -E copy ${fontLicences} "$<GENEX_EVAL:$<TARGET_PROPERTY:Tolm_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>/Contents/Resources/Licences"
    VERBATIM)
add_custom_command(TARGET Tolm_LV2 POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "$<GENEX_EVAL:$<TARGET_PROPERTY:Tolm_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>/Licences"
    COMMAND ${CMAKE_COMMAND} -E copy ${fontLicences} "$<GENEX_EVAL:$<TARGET_PROPERTY:Tolm_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>/Licences"
    VERBATIM)

# The factory presets as hosts list them, made by loading each library file into the processor
# (tools/presetexport): inside the LV2 bundle, added each time the framework has rewritten the
# bundle's manifest, and as .vstpreset files that scripts/install.sh puts where VST3 hosts look.
file(GLOB_RECURSE tolmPresetFiles CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/presets/*.tolm")
set(TOLM_VST3_PRESETS_FOLDER "${CMAKE_BINARY_DIR}/host-presets/vst3")
add_dependencies(Tolm_LV2 tolm-presetexport)
set_property(TARGET Tolm_LV2 APPEND PROPERTY LINK_DEPENDS ${tolmPresetFiles})
add_custom_command(TARGET Tolm_LV2 POST_BUILD
    COMMAND tolm-presetexport --library "${PROJECT_SOURCE_DIR}/presets"
            --lv2-bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:Tolm_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
    VERBATIM)
add_custom_command(OUTPUT "${TOLM_VST3_PRESETS_FOLDER}.stamp"
    COMMAND tolm-presetexport --library "${PROJECT_SOURCE_DIR}/presets" --vst3 "${TOLM_VST3_PRESETS_FOLDER}"
    COMMAND ${CMAKE_COMMAND} -E touch "${TOLM_VST3_PRESETS_FOLDER}.stamp"
    DEPENDS tolm-presetexport ${tolmPresetFiles}
    COMMENT "Writing the factory presets as .vstpreset files"
    VERBATIM)
add_custom_target(tolm_vst3_presets ALL DEPENDS "${TOLM_VST3_PRESETS_FOLDER}.stamp")

# Debian's JUCE 7.0.5 includes its LV2 defaults before the generated URI, so the manifest would
# name the plug-in by a relative URI that hosts cannot instantiate. Defining it here wins.
target_compile_definitions(Tolm_LV2 PRIVATE JucePlugin_LV2URI="${TOLM_LV2_URI}")
