/*
 * Checks the built LV2 bundle three ways: loaded by URI through the framework's LV2 host, driven
 * directly through the LV2 C interface from its shared library, and read as RDF data through lilv.
 * The host fixture finds the one plug-in type in SetUp, and each test makes fresh instances from
 * it. The direct instance forges atom messages into an input sequence, runs one block and parses
 * the patch:Set replies from the output sequence; it also reads saved state through the state
 * interface. The lilv fixture loads the bundle into a world of its own and keeps every URI node it
 * makes until TearDown frees them.
 */
#include "HostExpectations.h"
#include "PresetRenders.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>
#include <mutex>

namespace
{
// LV2 hosts find plug-ins by URI in the bundles on their search path.
class Lv2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manifest must name the plug-in by the exact URI that findAllTypesForFile later uses
        // as its identifier, so the check is on the literal "<URI>" text.
        const juce::File bundle (TOLM_LV2_BUNDLE);
        ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").loadFileAsString().contains ("<" TOLM_LV2_URI ">"))
            << "the manifest must name the plug-in by its full URI";

        // The search covers the bundle's parent folder, recursively and not asynchronously, so the
        // freshly built bundle is on the path and the scan is finished when the call returns.
        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
        // For LV2 the "file" is the plug-in URI, and exactly one description must come back for
        // it; every test reads types[0].
        format.findAllTypesForFile (types, TOLM_LV2_URI);
        ASSERT_EQ (types.size(), 1) << "no plug-in with the URI " << TOLM_LV2_URI;
    }

    // Makes an instance at 48 kHz for 512-sample blocks, the rate and block size the tests below
    // prepare with.
    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        // An EXPECT rather than an ASSERT, because a gtest ASSERT cannot return a value; callers
        // ASSERT on the null result themselves.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};
} // namespace

TEST_F (Lv2Host, InstanceListsTheParametersWithTheirDefaultTexts)
{
    EXPECT_EQ (types[0]->name, "Tolm");

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Tolm");

    // The list includes the wrapper's bypass parameter, which is why one more than the expected
    // count is required.
    const auto& parameters = instance->getParameters();
    // The wrapper adds the host-side bypass ("enabled" port); nothing else.
    ASSERT_EQ (parameters.size(), expectedParameterCount + 1);

    // LV2 carries no text functions and hosts order parameters as they like: find each by name.
    // Numbers show as plain raw values, choices by their labels.
    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.name);
        // getName (100) allows up to 100 characters, enough that no name is cut short before it is
        // compared.
        const auto found = std::find_if (parameters.begin(), parameters.end(),
                                         [&] (auto* p) { return p->getName (100) == expected.name; });
        ASSERT_NE (found, parameters.end());
        // A choice shows its label and a number shows its raw default as plain text, for example a
        // default of 20 shows as "20".
        EXPECT_EQ ((*found)->getCurrentValueAsText(),
                   expected.isChoice ? juce::String (expected.defaultText) : juce::String (expected.defaultValue));
    }
}

TEST_F (Lv2Host, StereoPortsPassAudio)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    // expectAudioPasses comes from HostExpectations.h and is run on both stereo ports.
    expectAudioPasses (*instance);
}

TEST_F (Lv2Host, StateRoundTripsThroughTheHostInterface)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    const auto& sourceParameters = source->getParameters();
    // Finds a parameter by its displayed name, because LV2 hosts may order parameters differently
    // from one instance to the next; it returns null when no name matches.
    auto byName = [] (const juce::Array<juce::AudioProcessorParameter*>& list, const juce::String& name)
    {
        for (auto* p : list)
            if (p->getName (100) == name)
                return p;
        return static_cast<juce::AudioProcessorParameter*> (nullptr);
    };

    // 0.8 normalised is the value that must come back below as the text "80", the raw value the
    // host shows.
    byName (sourceParameters, "Dry / Wet")->setValueNotifyingHost (0.8f);
    byName (sourceParameters, "Device")->setValueNotifyingHost (0.5f); // Mirror

    // LV2 moves parameter changes between host and plug-in inside the audio callback.
    source->prepareToPlay (48000.0, 512);
    // Without this block the two changes would not have reached the plug-in, and the saved state
    // would still hold the defaults.
    processSine (*source, 48000.0, 512, 1);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto target = createInstance();
    ASSERT_NE (target, nullptr);
    target->prepareToPlay (48000.0, 512);
    // The restore happens after prepareToPlay and is followed by one block, so the restored values
    // travel back to the wrapper's parameters before they are read.
    target->setStateInformation (state.getData(), (int) state.getSize());
    processSine (*target, 48000.0, 512, 1);

    const auto& targetParameters = target->getParameters();
    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.name);
        // Every parameter must match in both its normalised value and its shown text, not only the
        // two that were changed.
        EXPECT_NEAR (byName (targetParameters, expected.name)->getValue(),
                     byName (sourceParameters, expected.name)->getValue(), 1.0e-6f);
        EXPECT_EQ (byName (targetParameters, expected.name)->getCurrentValueAsText(),
                   byName (sourceParameters, expected.name)->getCurrentValueAsText());
    }

    EXPECT_EQ (byName (targetParameters, "Dry / Wet")->getCurrentValueAsText(), "80");
    EXPECT_NEAR (byName (targetParameters, "Device")->getValue(), 0.5f, 1.0e-6f);
}

TEST_F (Lv2Host, LivesBesideTheVst3BuildInOneProcess)
{
    // A host may load both of our formats. Neither module may bind to the other's code or data:
    // unloading one must leave the other working.
    juce::VST3PluginFormat vst3Format;
    juce::OwnedArray<juce::PluginDescription> vst3Types;
    // For VST3 the bundle path is the file to scan, and exactly one type is required.
    vst3Format.findAllTypesForFile (vst3Types, TOLM_VST3_BUNDLE);
    ASSERT_EQ (vst3Types.size(), 1);

    // Three rounds load, unload and reload the two modules in turn, so any binding between them
    // shows as a crash or as a failure to process in a later round.
    for (int round = 0; round < 3; ++round)
    {
        juce::String error;
        auto vst3 = vst3Format.createInstanceFromDescription (*vst3Types[0], 48000.0, 512, error);
        ASSERT_NE (vst3, nullptr) << error;
        auto lv2 = createInstance();
        ASSERT_NE (lv2, nullptr);

        expectAudioPasses (*vst3);
        expectAudioPasses (*lv2);

        vst3.reset(); // the VST3 module may be unloaded here
        // The LV2 instance is made after the VST3 instance is gone, so it must still work once the
        // other module's code may have been unloaded.
        auto anotherLv2 = createInstance();
        ASSERT_NE (anotherLv2, nullptr);
        expectAudioPasses (*anotherLv2);
    }
}

//==============================================================================
// The plug-in's binary driven directly through the LV2 C interface, as jalv drives it: control
// messages in, patch:Set messages and saved state out.
namespace
{
// Gives out URIDs as positions in a list, counted from 1: the first URI mapped gets 1, the second
// 2, and the same URI always gets the number it got first. 0 is never given out, since LV2
// reserves it for no URID.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        // The plug-in calls map through the feature from whatever thread it uses, so the list is
        // locked for every lookup and every addition.
        const std::lock_guard<std::mutex> lock (mutex);
        // A linear search, which is enough for the few dozen URIs a test maps.
        const auto found = std::find (uris.begin(), uris.end(), uri);

        if (found != uris.end())
            return (LV2_URID) (found - uris.begin()) + 1;

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    juce::String unmap (LV2_URID urid)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Returns an empty string for 0 or for any number not yet given out, so a stray URID reads
        // as an unknown parameter instead of indexing past the list.
        return urid >= 1 && urid <= uris.size() ? juce::String (uris[urid - 1]) : juce::String();
    }

    // The handle is this object, and the capture-free lambda turns back into the C function
    // pointer LV2 expects, forwarding to map.
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle self, const char* uri)
                           { return static_cast<UridMap*> (self)->map (uri); } };

private:
    std::mutex mutex;
    std::vector<std::string> uris;
};

// Owns the loaded library, the plug-in instance and every buffer connected to its ports. Construct
// it, check isValid, queue messages with sendSet or sendGet, then call run to deliver them in one
// block.
class DirectLv2Instance
{
public:
    // The audio buffers, the maxBlockLength option and every run call use this same number of
    // samples.
    static constexpr uint32_t blockSize = 256;

    DirectLv2Instance()
    {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace, so nothing else
        // loaded in the test process can bind to them.
        library = dlopen (juce::File (TOLM_LV2_BUNDLE).getChildFile ("libTolm.so").getFullPathName().toRawUTF8(),
                          RTLD_NOW | RTLD_LOCAL);

        // Every early return leaves handle null, so isValid reports failure and the destructor
        // skips deactivate and cleanup.
        if (library == nullptr)
            return;

        const auto descriptorFunction = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        // Index 0 is the first plug-in the library describes; a library with none returns null
        // here.
        descriptor = descriptorFunction != nullptr ? descriptorFunction (0) : nullptr;

        if (descriptor == nullptr)
            return;

        // The second, zero-filled entry of options ends the list, as the LV2 options feature
        // requires.
        options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                       urids.map (LV2_ATOM__Int), &maxBlockLength };
        const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        // The feature list ends with a null pointer, as instantiate requires.
        const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        handle = descriptor->instantiate (descriptor, 48000.0, juce::File (TOLM_LV2_BUNDLE).getFullPathName().toRawUTF8(),
                                          features);

        if (handle == nullptr)
            return;

        // The port numbers follow the plug-in's port order: four audio buffers, then the atom
        // input and output, latency, freewheel and the enabled switch.
        for (uint32_t port = 0; port < 4; ++port)
            descriptor->connect_port (handle, port, audio[port].data());

        descriptor->connect_port (handle, 4, input.data());
        descriptor->connect_port (handle, 5, output.data());
        descriptor->connect_port (handle, 6, &latency);
        descriptor->connect_port (handle, 7, &freeWheeling);
        // enabled starts at 1.0, so the plug-in is not bypassed.
        descriptor->connect_port (handle, 8, &enabled);
        descriptor->activate (handle);
        // The forge maps the atom type URIs it writes through the same map the plug-in uses, so
        // the numbers agree on both sides.
        lv2_atom_forge_init (&forge, &urids.feature);
    }

    ~DirectLv2Instance()
    {
        // Deactivation and cleanup happen only for a made instance, and dlclose comes after them
        // so the plug-in's code is still loaded while it cleans up.
        if (handle != nullptr)
        {
            descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }

        if (library != nullptr)
            dlclose (library);
    }

    bool isValid() const { return handle != nullptr; }

    /** Asks the plug-in for its values, the way jalv does when it opens its controls. */
    void sendGet()
    {
        send ([this]
              {
                  LV2_Atom_Forge_Frame frame;
                  // A patch:Get with neither subject nor property asks for every value, and the
                  // direct test below expects one patch:Set per parameter in reply.
                  lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Get));
                  lv2_atom_forge_pop (&forge, &frame);
              });
    }

    void sendSet (const char* id, float value)
    {
        // Capturing by reference is enough, because send calls the writer before it returns.
        send ([&]
              {
                  LV2_Atom_Forge_Frame frame;
                  lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Set));
                  lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                  // The property URI is the plug-in URI, a colon and the parameter id, the same
                  // form lv2ParameterUri builds.
                  lv2_atom_forge_urid (&forge, urids.map ((juce::String (TOLM_LV2_URI) + ":" + id).toRawUTF8()));
                  lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                  lv2_atom_forge_float (&forge, value);
                  lv2_atom_forge_pop (&forge, &frame);
              });
    }

    /** Runs one block with what was sent since the last one; returns the values the plug-in
        reported in patch:Set messages, by parameter URI. */
    std::map<juce::String, float> run()
    {
        // With nothing queued, an empty sequence is written, so the input port always holds a
        // valid sequence header with zero events.
        if (pending.empty())
            startSequence();

        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (input.data());
        // The size counts only the body after the atom header, which is the forge's offset less
        // that header.
        sequence->atom.size = (uint32_t) pendingSize();
        // Clearing the queue makes the next send start a new sequence at the front of the buffer.
        pending.clear();

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
        out->atom.type = 0;
        // The host writes the output buffer's free space into the size before each run: 8192 words
        // of 8 bytes, less the 8-byte atom header, gives 65528 bytes.
        out->atom.size = (uint32_t) (output.size() * sizeof (uint64_t) - sizeof (LV2_Atom));

        descriptor->run (handle, blockSize);

        std::map<juce::String, float> reported;
        const auto set = urids.map (LV2_PATCH__Set), property = urids.map (LV2_PATCH__property),
                   value = urids.map (LV2_PATCH__value), object = urids.map (LV2_ATOM__Object),
                   floatType = urids.map (LV2_ATOM__Float), uridType = urids.map (LV2_ATOM__URID);

        // Events that are not objects, objects that are not patch:Set, and sets without a URID key
        // or a float value are all skipped; a later set for the same property replaces an earlier
        // one in the map.
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            if (event->body.type != object)
                continue;

            const auto* body = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (body->body.otype != set)
                continue;

            const LV2_Atom* key = nullptr;
            const LV2_Atom* number = nullptr;
            lv2_atom_object_get (body, property, &key, value, &number, 0);

            if (key != nullptr && key->type == uridType && number != nullptr && number->type == floatType)
                reported[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body)] =
                    reinterpret_cast<const LV2_Atom_Float*> (number)->body;
        }

        return reported;
    }

    /** The value the plug-in's saved state (through the LV2 state interface) holds for a parameter. */
    juce::String savedValue (const char* id)
    {
        // A plug-in without the state interface yields an empty string, as does a parameter it
        // does not save.
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));

        if (state == nullptr)
            return {};

        savedText.clear();
        // The store callback keeps only the last value it is handed and ignores key, type and
        // flags, so this reads a plug-in that stores its whole state under one key.
        state->save (handle,
                     [] (LV2_State_Handle self, uint32_t, const void* value, size_t size, uint32_t, uint32_t)
                     {
                         static_cast<DirectLv2Instance*> (self)->savedText = juce::String::fromUTF8 (static_cast<const char*> (value), (int) size);
                         return LV2_STATE_SUCCESS;
                     },
                     this, 0, nullptr);

        // The framework's base64 text around its binary envelope for XML.
        juce::MemoryBlock block;
        block.fromBase64Encoding (savedText);

        // The XML text starts after an eight-byte header and leaves off the final byte; a block of
        // 9 bytes or fewer holds no text at all. A 100-byte block, for example, yields the 91
        // bytes from offset 8.
        if (block.getSize() <= 9)
            return {};

        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                                                 (int) block.getSize() - 9));

        if (xml == nullptr)
            return {};

        // The raw value of the PARAM child whose id matches, as text; the choice test below reads
        // a choice's index from it.
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return param->getStringAttribute ("value");

        return {};
    }

private:
    template <typename Write>
    void send (Write&& write)
    {
        if (pending.empty())
            startSequence();

        // Frame time 0 puts every queued message at the start of the block.
        lv2_atom_forge_frame_time (&forge, 0);
        write();
        // Only the count of queued entries matters here: an empty list means the next send must
        // start a new sequence.
        pending.push_back (true);
    }

    void startSequence()
    {
        // The input vector holds 64-bit words, so the forge writes on the 8-byte alignment atoms
        // need, into 8192 bytes.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.data()), input.size() * sizeof (uint64_t));
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    }

    // The forge's offset includes the 8-byte atom header written by the sequence head, which the
    // atom's own size does not count.
    size_t pendingSize() const { return forge.offset - sizeof (LV2_Atom); }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    UridMap urids;
    int32_t maxBlockLength = (int32_t) blockSize;
    LV2_Options_Option options[2] {};
    std::array<std::array<float, blockSize>, 4> audio {};
    // 64-bit elements keep both atom buffers 8-byte aligned; the output holds eight times what the
    // input does.
    std::vector<uint64_t> input = std::vector<uint64_t> (1024), output = std::vector<uint64_t> (8192);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
    std::vector<bool> pending;
    juce::String savedText;
};

juce::String lv2ParameterUri (const char* id)
{
    return juce::String (TOLM_LV2_URI) + ":" + id;
}
} // namespace

TEST (Lv2DirectHost, ValueRequestIsAnsweredWithEveryParameter)
{
    DirectLv2Instance plugin;
    ASSERT_TRUE (plugin.isValid());

    // Nothing changed, nothing asked: nothing reported.
    EXPECT_TRUE (plugin.run().empty());

    plugin.sendSet ("preDelay", 250.0f);
    // Whatever this block reports is ignored; the set only has to be in force before the Get
    // arrives.
    plugin.run();
    plugin.sendGet();
    const auto answer = plugin.run();

    // The reply holds the plug-in's own parameters and not the bypass, which is a port of its own
    // rather than a patch property.
    ASSERT_EQ ((int) answer.size(), expectedParameterCount);

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        const auto found = answer.find (lv2ParameterUri (expected.id));
        ASSERT_NE (found, answer.end());
        // Every other parameter must still report its default, and preDelay the 250 just sent.
        EXPECT_NEAR (found->second, juce::String (expected.id) == "preDelay" ? 250.0f : expected.defaultValue, 1.0e-4f);
    }

    // Answered once, not on every block after.
    EXPECT_TRUE (plugin.run().empty());
}

//==============================================================================
// What LV2 hosts read from the bundle's data, through the framework's own copy of lilv.
namespace
{
class Lv2Metadata : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // lilv reads a bundle only from a directory URI, so the path ends with a slash.
        const auto bundlePath = juce::File (TOLM_LV2_BUNDLE).getFullPathName() + "/";
        auto* bundle = lilv_new_file_uri (world, nullptr, bundlePath.toRawUTF8());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);

        // Fails the test when the world has no plug-in of that URI after the bundle has been
        // loaded.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri (TOLM_LV2_URI));
        ASSERT_NE (plugin, nullptr);
        // Loads the data files the plug-in's description points to, so the statements about its
        // parameters and scale points become queryable.
        lilv_world_load_resource (world, uri (TOLM_LV2_URI));
    }

    void TearDown() override
    {
        // The nodes are freed before the world they were made in.
        for (auto* node : nodes)
            lilv_node_free (node);

        lilv_world_free (world);
    }

    /** A URI node that lives as long as the test. */
    const LilvNode* uri (const juce::String& text)
    {
        // The node stays in nodes until TearDown frees it, so callers may pass the pointer freely
        // within one test.
        return nodes.emplace_back (lilv_new_uri (world, text.toRawUTF8()));
    }

    const LilvNode* parameter (const char* id) { return uri (juce::String (TOLM_LV2_URI) + ":" + id); }

    /** Every object of subject-property, as text. */
    juce::StringArray objects (const LilvNode* subject, const char* property)
    {
        juce::StringArray result;
        // A null object matches all objects, so every value of the property is returned as text,
        // empty when there is none.
        auto* found = lilv_world_find_nodes (world, subject, uri (property), nullptr);

        LILV_FOREACH (nodes, i, found)
            result.add (lilv_node_as_string (lilv_nodes_get (found, i)));

        lilv_nodes_free (found);
        return result;
    }

    // Every test gets a new lilv world, so nothing loaded in one test is seen in the next.
    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvNode*> nodes;
};

const juce::String lv2Core { "http://lv2plug.in/ns/lv2core#" };
const juce::String rdfs { "http://www.w3.org/2000/01/rdf-schema#" };
const juce::String units { "http://lv2plug.in/ns/extensions/units#" };
} // namespace

TEST_F (Lv2Metadata, ChoiceLabelsSelectTheChoicesOfTheirNames)
{
    DirectLv2Instance instance;
    ASSERT_TRUE (instance.isValid());

    for (const auto& choice : expectedChoices)
    {
        SCOPED_TRACE (choice.id);
        // Each choice parameter's scale points are read with their rdf:value and rdfs:label.
        auto* points = lilv_world_find_nodes (world, parameter (choice.id), uri (lv2Core + "scalePoint"), nullptr);
        juce::StringArray labels;

        LILV_FOREACH (nodes, i, points)
        {
            const auto* point = lilv_nodes_get (points, i);
            auto* value = lilv_world_get (world, point, uri ("http://www.w3.org/1999/02/22-rdf-syntax-ns#value"), nullptr);
            auto* label = lilv_world_get (world, point, uri (rdfs + "label"), nullptr);
            ASSERT_NE (value, nullptr);
            ASSERT_NE (label, nullptr);
            const juce::String name (lilv_node_as_string (label));
            labels.add (name);

            // A host that offers the label sends the scale point's value; the plug-in must land on
            // the choice of that name, which its saved state holds as the index.
            SCOPED_TRACE (name);
            // The scale point's value goes in as a host would send it, and one block has to run
            // before the plug-in's saved state shows it.
            instance.sendSet (choice.id, lilv_node_as_float (value));
            instance.run();
            // The index of the label in the expected names; a label that is not among them gives
            // names.size() and fails both checks below.
            const auto index = std::find_if (choice.names.begin(), choice.names.end(),
                                             [&] (const char* n) { return name == n; })
                             - choice.names.begin();
            EXPECT_EQ (instance.savedValue (choice.id).getFloatValue(), (float) index);
            // The scale point's value must equal that index too, so a host that sends the number
            // lands on the choice it labels.
            EXPECT_FLOAT_EQ (lilv_node_as_float (value), (float) index);

            lilv_node_free (value);
            lilv_node_free (label);
        }

        lilv_nodes_free (points);

        // Both lists are sorted case-sensitively before comparing, so every name must have exactly
        // one point, in whatever order the data list them.
        labels.sort (false);
        juce::StringArray expected (choice.names.data(), (int) choice.names.size());
        expected.sort (false);
        EXPECT_EQ (labels, expected);
    }
}

TEST_F (Lv2Metadata, ParametersCarryTheirUnits)
{
    // Only where the value a host shows is the value in that unit; a 0..1 width or mix shown as a
    // percentage by the plug-in, or a pan position, has none.
    const std::map<juce::String, juce::String> unitOf {
        { "dryWet", "pc" }, { "preDelay", "ms" }, { "duckRel", "ms" }, { "input", "db" }, { "output", "db" },
    };

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        const auto found = unitOf.find (expected.id);
        // A parameter missing from the table must carry no unit at all, and one in the table
        // exactly that one.
        const auto expectedUnits = found == unitOf.end() ? juce::StringArray() : juce::StringArray (units + found->second);
        EXPECT_EQ (objects (parameter (expected.id), (units + "unit").toRawUTF8()), expectedUnits);
        // Each parameter's label must be exactly its name, once.
        EXPECT_EQ (objects (parameter (expected.id), (rdfs + "label").toRawUTF8()), juce::StringArray (expected.name));
    }
}

TEST_F (Lv2Metadata, PluginIsAReverbWithLicenceAndMaintainerAddress)
{
    // The list of types is printed on failure, so a missing ReverbPlugin shows what the data give
    // instead.
    const auto types = objects (uri (TOLM_LV2_URI), "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    EXPECT_TRUE (types.contains (lv2Core + "ReverbPlugin")) << types.joinIntoString (" ").toStdString();

    const auto licences = objects (uri (TOLM_LV2_URI), "http://usefulinc.com/ns/doap#license");
    ASSERT_EQ (licences.size(), 1);
    // Exactly one licence, given as an https URI.
    EXPECT_TRUE (licences[0].startsWith ("https://")) << licences[0];

    auto* email = lilv_plugin_get_author_email (plugin);
    ASSERT_NE (email, nullptr);
    // The author's address comes as a mailto URI.
    EXPECT_STREQ (lilv_node_as_string (email), "mailto:support@orvale.audio");
    lilv_node_free (email);

    auto* homepage = lilv_plugin_get_author_homepage (plugin);
    ASSERT_NE (homepage, nullptr);
    EXPECT_STREQ (lilv_node_as_string (homepage), "https://plugins.orvale.audio/tolm");
    lilv_node_free (homepage);
}

TEST_F (Lv2Host, HostFilesThePluginUnderReverbs)
{
    // The framework turns the bundle's lv2:ReverbPlugin class into this category text.
    EXPECT_EQ (types[0]->category, "Reverb Plugin");
}


//==============================================================================
// The factory presets in the host's own preset list.
namespace
{
juce::Array<juce::File> libraryFiles()
{
    // Searched recursively and sorted, so both the top-level presets and those in category folders
    // are found in a stable order.
    auto files = juce::File (TOLM_PRESETS_FOLDER).findChildFiles (juce::File::findFiles, true, "*.tolm");
    files.sort();
    return files;
}

/** Moves every parameter off its default and off any preset's likely value. */
void scrambleParameters (juce::AudioPluginInstance& instance)
{
    // 0.37 normalised for every parameter other than bypass; a preset that leaves a parameter
    // alone will show it here.
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            parameter->setValueNotifyingHost (0.37f);
}

/** Hosts list LV2 presets in no fixed order: find one by its label. */
int programIndex (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (int i = 0; i < instance.getNumPrograms(); ++i)
        if (instance.getProgramName (i) == name)
            return i;

    // -1 when no program carries the name.
    return -1;
}

juce::Array<float> parameterValues (juce::AudioPluginInstance& instance)
{
    juce::Array<float> values;

    for (auto* parameter : instance.getParameters())
        values.add (parameter->getValue());

    return values;
}
} // namespace

// Program count and labels must agree with the files in the preset library.
TEST_F (Lv2Host, ListsEveryFactoryPresetWithItsCategory)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    juce::StringArray names;
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        names.add (instance->getProgramName (i));

    const auto files = libraryFiles();
    EXPECT_EQ (names.size(), files.size());

    for (const auto& file : files)
    {
        const auto category = file.getParentDirectory().getFileName();
        const auto stem = file.getFileNameWithoutExtension();
        // A leading two-character number is dropped: "01 Small Studio" gives "Small Studio", while
        // "Default" keeps its whole name.
        const auto name = stem.substring (0, 2).containsOnly ("0123456789 ") ? stem.substring (3) : stem;
        // Presets at the top of the folder show their bare name; those in a category folder show
        // "Category: name".
        const auto label = file.getParentDirectory() == juce::File (TOLM_PRESETS_FOLDER) ? name : category + ": " + name;
        EXPECT_TRUE (names.contains (label)) << label;
    }
}

TEST_F (Lv2Host, EveryPresetSetsEveryParameter)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    for (int program = 0; program < instance->getNumPrograms(); ++program)
    {
        SCOPED_TRACE (instance->getProgramName (program));

        // Values left over from before the preset must not survive it.
        scrambleParameters (*instance);
        // One block hands the scrambled values to the plug-in before the program changes, so they
        // really are there to be overwritten.
        processSine (*instance, 48000.0, 512, 1);
        instance->setCurrentProgram (program);
        processSine (*instance, 48000.0, 512, 1);

        // A fresh instance loading the same program by name gives what the preset alone sets,
        // since nothing came before it.
        auto fresh = createInstance();
        ASSERT_NE (fresh, nullptr);
        fresh->prepareToPlay (48000.0, 512);
        const auto defaults = parameterValues (*fresh);
        fresh->setCurrentProgram (programIndex (*fresh, instance->getProgramName (program)));
        processSine (*fresh, 48000.0, 512, 1);

        const auto loaded = parameterValues (*instance), expected = parameterValues (*fresh);
        ASSERT_EQ (loaded.size(), expected.size());

        for (int i = 0; i < loaded.size(); ++i)
            EXPECT_EQ (loaded[i], expected[i]) << instance->getParameters()[i]->getName (100);

        // "Default" is the plug-in's real default. A fresh instance shows the defaults as written in
        // the bundle's text, so they agree to the precision of that text.
        if (instance->getProgramName (program) == "Default")
            for (int i = 0; i < loaded.size(); ++i)
                EXPECT_NEAR (loaded[i], defaults[i], 1.0e-6f) << instance->getParameters()[i]->getName (100);
    }
}

TEST_F (Lv2Host, PresetSoundsAsItsFileDoes)
{
    for (const auto& preset : firstPresetOfEachCategory())
    {
        SCOPED_TRACE (preset.file.getFullPathName());
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        // The program is found by its "Category: name" label, the form the host's list shows.
        const auto program = programIndex (*instance, preset.category + ": " + preset.name);
        ASSERT_GE (program, 0);
        // The program is chosen before prepareToPlay, so rendering starts from the preset's values
        // with no glide from earlier ones.
        instance->setCurrentProgram (program);
        instance->prepareToPlay (presetRenderRate, presetRenderBlock);
        // The host's render must match the command-line renderer's result for the same preset
        // file.
        expectSameRender (renderTestSignal (*instance), referenceRender (preset.file));
        instance->releaseResources();
    }
}
