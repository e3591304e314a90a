# We compile a copy of Debian's JUCE 7.0.5 VST3 wrapper with two changes. The copy is made from the
# installed sources at configure time; if they no longer contain the code these changes expect,
# configuration stops so that the change is looked at again.
include(cmake/PatchSupport.cmake)

get_target_property(tolmPluginClientPath juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(tolmClientFolder "${tolmPluginClientPath}/juce_audio_plugin_client")
set(tolmPatchedFrom "${tolmClientFolder}/VST3/juce_VST3_Wrapper.cpp")
file(READ "${tolmPatchedFrom}" tolmWrapper)

# The wrapper copies each block into scratch buffers sized by the host's announced maximum block
# size. A host that then sends a larger block makes it write past those buffers and crash before
# the plug-in is even called. A larger block first grows the scratch buffers (one allocation, only
# for such a host).
tolm_patch_text(tolmWrapper "larger blocks than announced" [=[    void processAudio (Vst::ProcessData& data)
    {
        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };]=] [=[    void processAudio (Vst::ProcessData& data)
    {
        if (data.numSamples > processSetup.maxSamplesPerBlock)
        {
            processSetup.maxSamplesPerBlock = data.numSamples;
            bufferMapper.prepare ((int) data.numSamples);
        }

        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };]=])

# 7.0.5 never marks choice parameters as lists, so hosts show them as stepped sliders instead of
# menus of their names.
tolm_patch_text(tolmWrapper "choice parameters as lists" [=[            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;
]=] [=[            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;

            if (dynamic_cast<AudioParameterChoice*> (&param) != nullptr)
                info.flags |= Vst::ParameterInfo::kIsList;
]=])

# The copy lives elsewhere, so the wrapper's relative includes must point back at the module.
string(REPLACE "#include \"../utility/" "#include \"${tolmClientFolder}/utility/" tolmWrapper "${tolmWrapper}")

set(tolmPatchedWrapper "${CMAKE_BINARY_DIR}/patched/juce_VST3_Wrapper.cpp")
tolm_write_patched("${tolmPatchedWrapper}" "${tolmWrapper}")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${tolmPatchedWrapper}")
