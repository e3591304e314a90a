# JUCE 7.0.5's VST3 wrapper copies each block into scratch buffers sized by the host's announced
# maximum block size. A host that then sends a larger block makes it write past those buffers and
# crash before the plug-in is even called. We compile a copy of Debian's wrapper in which a larger
# block first grows the scratch buffers (one allocation, only for such a host). The copy is made
# from the installed sources at configure time; if they no longer contain the code this expects,
# configuration stops so that the change is looked at again.
get_target_property(tolmPluginClientPath juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(tolmClientFolder "${tolmPluginClientPath}/juce_audio_plugin_client")
file(READ "${tolmClientFolder}/VST3/juce_VST3_Wrapper.cpp" tolmWrapper)

set(tolmBefore [=[    void processAudio (Vst::ProcessData& data)
    {
        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };]=])
set(tolmAfter [=[    void processAudio (Vst::ProcessData& data)
    {
        if (data.numSamples > processSetup.maxSamplesPerBlock)
        {
            processSetup.maxSamplesPerBlock = data.numSamples;
            bufferMapper.prepare ((int) data.numSamples);
        }

        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };]=])

string(FIND "${tolmWrapper}" "${tolmBefore}" tolmFound)
if(tolmFound EQUAL -1)
    message(FATAL_ERROR "The installed JUCE VST3 wrapper differs from the one Tolm patches: check ${tolmClientFolder}")
endif()

string(REPLACE "${tolmBefore}" "${tolmAfter}" tolmWrapper "${tolmWrapper}")
# The copy lives elsewhere, so the wrapper's relative includes must point back at the module.
string(REPLACE "#include \"../utility/" "#include \"${tolmClientFolder}/utility/" tolmWrapper "${tolmWrapper}")

set(tolmPatchedWrapper "${CMAKE_BINARY_DIR}/patched/juce_VST3_Wrapper.cpp")
file(WRITE "${tolmPatchedWrapper}.new" "${tolmWrapper}")
file(COPY_FILE "${tolmPatchedWrapper}.new" "${tolmPatchedWrapper}" ONLY_IF_DIFFERENT)

set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${tolmPatchedWrapper}")
