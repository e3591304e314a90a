# We compile a copy of Debian's JUCE 7.0.5 LV2 client in which the plug-in describes itself fully
# and answers hosts that ask for its values. The build writes the bundle's Turtle files with this
# same code, so the metadata changes live here too. Each change is checked against the installed
# source at configure time (see PatchSupport.cmake).
#
# Expects TOLM_LV2_CLASS and TOLM_LICENSE_URI to be set.
include(cmake/PatchSupport.cmake)

get_target_property(tolmPluginClientPath juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(tolmPatchedFrom "${tolmPluginClientPath}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
file(READ "${tolmPatchedFrom}" tolmLv2Client)

# 7.0.5 writes the scale points of a choice at i / (count - 1), although hosts send a scale point's
# value back as the plain parameter value: the labels then select the wrong choices.
tolm_patch_text(tolmLv2Client "scale point values" [=[                    const auto value = (float) i / (float) maxIndex;
                    const auto text = param.getText (value, 1024);

                    os << (i != 0 ? ", " : "") << "[\n"
                          "\t\trdfs:label \"" << text << "\" ;\n"
                          "\t\trdf:value " << value << " ;\n"]=] [=[                    const auto value = (float) i / (float) maxIndex;
                    const auto text = param.getText (value, 1024);
                    const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param);
                    const auto plainValue = ranged != nullptr ? ranged->convertFrom0to1 (value) : value;

                    os << (i != 0 ? ", " : "") << "[\n"
                          "\t\trdfs:label \"" << text << "\" ;\n"
                          "\t\trdf:value " << plainValue << " ;\n"]=])

# Hosts label values with a unit only when the metadata names one.
tolm_patch_text(tolmLv2Client "parameter units" [=[            // Avoid writing out loads of scale points for parameters with lots of steps
            constexpr auto stepLimit = 1000;]=] [=[            if (const auto unit = getUnitForParameter (param); unit.isNotEmpty())
                os << " ;\n"
                      "\tunits:unit " << unit;

            // Avoid writing out loads of scale points for parameters with lots of steps
            constexpr auto stepLimit = 1000;]=])

tolm_patch_text(tolmLv2Client "unit lookup" [=[    using GroupSymbolMap = std::map<const AudioProcessorParameterGroup*, String>;
]=] [=[    using GroupSymbolMap = std::map<const AudioProcessorParameterGroup*, String>;

    /*  A parameter carries a unit when every value text shows its plain value followed by that
        unit, so what a host labels and what the plug-in shows never disagree. Parameters whose
        texts scale the value (a 0..1 value shown as 0..150 %) or name positions get none.
    */
    static String getUnitForParameter (const AudioProcessorParameter& param)
    {
        const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param);

        if (ranged == nullptr || param.isDiscrete())
            return {};

        const std::pair<const char*, const char*> units[] { { " ms", "units:ms" },
                                                             { " dB", "units:db" },
                                                             { "%",   "units:pc" } };

        for (const auto& [suffix, unit] : units)
        {
            const auto showsPlainValue = [&, suffix = suffix] (float normalised)
            {
                const auto text = param.getText (normalised, 1024);
                const auto number = text.dropLastCharacters ((int) std::strlen (suffix));

                return text.endsWith (suffix)
                    && number.containsOnly ("-0123456789.")
                    && std::abs (number.getDoubleValue() - ranged->convertFrom0to1 (normalised)) <= 0.5;
            };

            if (showsPlainValue (0.0f) && showsPlainValue (0.3f) && showsPlainValue (0.7f) && showsPlainValue (1.0f))
                return unit;
        }

        return {};
    }
]=])

# The plug-in's class, licence and a maintainer address that is a real mailto: URI. Typing the
# plug-in as a doap:Project too lets validators accept the project data (maintainer, release,
# licence) that the format puts on it.
tolm_patch_text(tolmLv2Client "plug-in class" [=[        os << "\ta "
             #if JucePlugin_IsSynth
              "lv2:InstrumentPlugin"
             #else
              "lv2:Plugin"
             #endif
              " ;\n"
              "\tdoap:name \"" JucePlugin_Name "\" ;\n"]=] [=[        os << "\ta @TOLM_LV2_CLASS@ , doap:Project ;\n"
              "\tdoap:name \"" JucePlugin_Name "\" ;\n"
              "\tdoap:license <@TOLM_LICENSE_URI@> ;\n"
              "\tdoap:homepage <" JucePlugin_ManufacturerWebsite "> ;\n"]=])

tolm_patch_text(tolmLv2Client "maintainer address" [=[              "\t\tfoaf:mbox <" JucePlugin_ManufacturerEmail "> ;\n"]=]
                                                   [=[              "\t\tfoaf:mbox <mailto:" JucePlugin_ManufacturerEmail "> ;\n"]=])

# The framework lists each program as a preset that only selects the program; our single program
# selects nothing, so such a preset would load without changing a value. The factory presets are
# added to the bundle after it is written, each holding a full saved state.
tolm_patch_text(tolmLv2Client "program presets" [=[        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
                  "\ta pset:Preset ;\n"
                  "\tlv2:appliesTo <" JucePlugin_LV2URI "> ;\n"
                  "\trdfs:label \"" << proc.getProgramName (i) << "\" ;\n"
                  "\tstate:state [ <" << JucePluginLV2UriProgram << "> \"" << i << "\"^^xsd:int ; ] .\n"
                  "\n";
        }
]=] "")

# Hosts ask for the current values with patch:Get (jalv does when it opens its controls). The
# answer goes out like any change: one patch:Set per parameter after the block.
tolm_patch_text(tolmLv2Client "value requests" [=[            patchSetHelper.processPatchSet (event, Callback { *this });
]=] [=[            if (isRequestForValues (event))
                parameters.markAllAsChanged();

            patchSetHelper.processPatchSet (event, Callback { *this });
]=])

tolm_patch_text(tolmLv2Client "value request check" [=[    void deactivate() {}
]=] [=[    bool isRequestForValues (const LV2_Atom_Event* event) const noexcept
    {
        if (event->body.type != mLV2_ATOM__Object)
            return false;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != mLV2_PATCH__Get)
            return false;

        const LV2_Atom* subject = nullptr;
        LV2_Atom_Object_Query query[] { { patchSetHelper.mLV2_PATCH__subject, &subject },
                                        LV2_ATOM_OBJECT_QUERY_END };
        lv2_atom_object_query (object, query);

        return patchSetHelper.isPlugin (subject);
    }

    void deactivate() {}
]=])

tolm_patch_text(tolmLv2Client "value request URIDs" [=[    X (LV2_PATCH__Set)
    X (LV2_STATE__StateChanged)]=] [=[    X (LV2_PATCH__Set)
    X (LV2_PATCH__Get)
    X (LV2_ATOM__Object)
    X (LV2_STATE__StateChanged)]=])

tolm_patch_text(tolmLv2Client "sending every value" [=[    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };]=] [=[    void markAllAsChanged() noexcept
    {
        for (auto* param : legacyParameters)
            stateCache.setValueAndBits ((size_t) param->getParameterIndex(), param->getValue(), newClientValue);
    }

    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };]=])

string(REPLACE "@TOLM_LV2_CLASS@" "${TOLM_LV2_CLASS}" tolmLv2Client "${tolmLv2Client}")
string(REPLACE "@TOLM_LICENSE_URI@" "${TOLM_LICENSE_URI}" tolmLv2Client "${tolmLv2Client}")

set(tolmPatchedLv2Client "${CMAKE_BINARY_DIR}/patched/juce_LV2_Client.cpp")
tolm_write_patched("${tolmPatchedLv2Client}" "${tolmLv2Client}")
set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${tolmPatchedLv2Client}")
