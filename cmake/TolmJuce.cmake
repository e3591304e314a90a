# Builds the JUCE modules we use into one static library.
#
# JUCE's module targets are INTERFACE libraries that compile their sources into whatever links them.
# Linking them privately into a single static library compiles them exactly once; the include
# folders and definitions are then re-exported so that our own code is compiled against the same
# configuration. Pass HOSTING to also build JUCE's VST3 and LV2 hosting, which only the tests that
# load the built bundles need.
function(tolm_add_juce_library name)
    cmake_parse_arguments(ARG "HOSTING" "" "" ${ARGN})

    add_library(${name} STATIC)

    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_dsp
        PUBLIC
            # Debian's modules decode images with the system's libpng and libjpeg.
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
            juce::juce_recommended_config_flags)

    target_compile_definitions(${name}
        PUBLIC
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_USE_MP3AUDIOFORMAT=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_STRICT_REFCOUNTEDPOINTER=1
            JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
            JUCE_JACK=1
            JUCE_ALSA=1
            JUCE_MODAL_LOOPS_PERMITTED=0
        INTERFACE
            $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)

    if(ARG_HOSTING)
        target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
    endif()

    # SYSTEM keeps warnings from framework headers out of the warnings of our own code.
    target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)

    # Module code is not ours to fix: keep its warnings out of our build logs.
    target_compile_options(${name} PRIVATE -w)
endfunction()

# Warning flags for our own targets.
function(tolm_enable_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    target_compile_options(${target} PRIVATE -Wshadow -Wnon-virtual-dtor)
endfunction()
