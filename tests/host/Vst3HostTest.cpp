/*
 * Checks the plug-in's VST3 build from the host side. Most tests take instances from the Vst3Host
 * fixture's createInstance and check scan data, parameters, bus layouts, state round trips and
 * factory presets against the expectations in the included headers. DirectVst3Controller instead
 * loads the module library with dlopen, runs its entry point and pairs its component with its edit
 * controller over connection points, so list parameters and factory info are read through the raw
 * interfaces. The preset tests map each library preset to its .vstpreset with vst3PresetFor and
 * load it through the VST3 client extension with loadVst3Preset.
 */
#include "HostExpectations.h"
#include "PresetRenders.h"

#include <gtest/gtest.h>

// The VST3 interfaces as the framework's hosting compiles them. The SDK's host classes go first:
// the framework's header removes the SDK macros they are declared with.
#include <public.sdk/source/vst/hosting/hostclasses.h>
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

TEST_F (Vst3Host, ScanFindsAStereoReverbEffect)
{
    const auto& description = *types[0];
    EXPECT_EQ (description.name, "Tolm");
    EXPECT_EQ (description.category, "Fx|Reverb");
    EXPECT_EQ (description.manufacturerName, "Orvale");
    EXPECT_EQ (description.version, "1.1");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (Vst3Host, InstanceListsTheParametersWithTheirDefaultTexts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Tolm");
    EXPECT_EQ (instance->getTailLengthSeconds(), 30.0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    // The wrapper adds the host-side bypass after our own parameters; nothing else.
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), expectedParameterCount + 1);
    EXPECT_EQ (instance->getBypassParameter(), parameters.getLast());

    // Only the plug-in's own parameters are checked here; the bypass has no entry in
    // expectedParameters.
    for (int i = 0; i < expectedParameterCount; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        // 100 is the longest name the call may return, long enough that names are compared
        // untruncated.
        EXPECT_EQ (parameters[i]->getName (100), expectedParameters[i].name);
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), expectedParameters[i].defaultText);
        EXPECT_TRUE (parameters[i]->isAutomatable());
    }

    // Hosts see the main buses switched on, so a host that plays through the buses as they come
    // gets stereo audio without asking for a layout first.
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3Host, AcceptsStereoMonoInAndMonoLayoutsAndPassesAudio)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Stereo to stereo, mono to stereo and mono to mono, each on a fresh instance so one layout
    // cannot leave state for the next.
    for (const auto& layout : { makeLayout (stereo, stereo), makeLayout (mono, stereo), makeLayout (mono, mono) })
    {
        // Labels the failing layout by its channel counts as two digits: mono in, stereo out gives
        // 1 * 10 + 2 = 12.
        SCOPED_TRACE (layout.getMainInputChannels() * 10 + layout.getMainOutputChannels());
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        ASSERT_TRUE (instance->setBusesLayout (layout));
        expectAudioPasses (*instance);
    }
}

TEST_F (Vst3Host, StateRoundTripsThroughTheHostInterface)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);

    const auto& sourceParameters = source->getParameters();
    // Values are normalised 0..1, so 0.8 on the mix parameter reads back as 80%.
    sourceParameters[0]->setValueNotifyingHost (0.8f);  // Dry / Wet 80%
    sourceParameters[2]->setValueNotifyingHost (1.0f);  // Device Rift
    sourceParameters[4]->setValueNotifyingHost (0.25f); // Pre Delay

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    // A fresh instance, so any value it ends up with can only have come from the state.
    auto target = createInstance();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());

    const auto& targetParameters = target->getParameters();
    for (int i = 0; i < expectedParameterCount; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        // The value crosses the VST3 normalised interface as a double: equal to float precision.
        EXPECT_NEAR (targetParameters[i]->getValue(), sourceParameters[i]->getValue(), 1.0e-6f);
        EXPECT_EQ (targetParameters[i]->getCurrentValueAsText(), sourceParameters[i]->getCurrentValueAsText());
    }

    // The loop only shows that source and target agree; these two pin the texts the set values
    // must produce.
    EXPECT_EQ (targetParameters[0]->getCurrentValueAsText(), "80%");
    EXPECT_EQ (targetParameters[2]->getCurrentValueAsText(), "Rift");
}

//==============================================================================
// The plug-in's edit controller as a VST3 host sees it, through the module's own factory.
namespace
{
using namespace Steinberg;

// Owns one loaded module and its effect's component and controller. The constructor stops at the
// first failing step and leaves the later pointers null. The destructor undoes only what was set,
// in the reverse order. get returns null unless every step got through to the connection points.
class DirectVst3Controller
{
public:
    DirectVst3Controller()
    {
        // The VST3 bundle keeps the Linux x86_64 binary under Contents/x86_64-linux.
        const auto binary = juce::File (TOLM_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Tolm.so");
        // RTLD_NOW resolves every symbol now, so a library with missing symbols fails here rather
        // than mid-test. RTLD_LOCAL keeps its symbols from binding other libraries' lookups.
        library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
            return;

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory* (*)();
        // ModuleEntry takes the library handle and must succeed before the factory is used;
        // ModuleExit undoes it in the destructor.
        const auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));

        // If the entry call fails, entered stays false and the destructor skips ModuleExit.
        if (entry == nullptr || getFactory == nullptr || ! entry (library))
            return;

        entered = true;
        factory = getFactory();

        for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            PClassInfo info;

            // Only the class in the audio effect category is created as the component; the
            // controller class is found through that component.
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }

        if (component == nullptr || component->initialize (host) != kResultOk)
            return;

        TUID controllerClass;

        // The chain short-circuits. A controller that is created but fails initialize stays set,
        // so the destructor still terminates and releases it.
        if (component->getControllerClassId (controllerClass) != kResultOk
            || factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
            || controller->initialize (host) != kResultOk)
            return;

        // The connection points let the component and the controller message each other, so each
        // side connects to the other.
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    // Connections are dropped before release, the controller ends before the component, and the
    // factory is released before ModuleExit. dlclose comes last because every object released
    // above runs code from the library.
    ~DirectVst3Controller()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }

        if (factory != nullptr)
            factory->release();

        if (entered)
            if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();

        if (library != nullptr)
            dlclose (library);
    }

    // Null whenever construction stopped early, so a single null check in a test covers every
    // setup step.
    Vst::IEditController* get() const { return controllerPoint != nullptr ? controller : nullptr; }

    /** What the module's factory says about the vendor; empty when it could not be read. */
    PFactoryInfo vendor() const
    {
        PFactoryInfo info {};

        if (factory != nullptr)
            factory->getFactoryInfo (&info);

        return info;
    }

private:
    void* library = nullptr;
    bool entered = false;
    // false adopts the new object's only reference without adding one. As a member it is destroyed
    // after the destructor body, so the host context outlives the component and controller that
    // were initialised with it.
    IPtr<Vst::HostApplication> host { new Vst::HostApplication(), false };
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

juce::String toJuceString (const Vst::String128 text)
{
    // String128 holds UTF-16 text ending in a zero, which the conversion reads up to.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

TEST (Vst3DirectHost, ChoicesAreListsOfTheirNames)
{
    DirectVst3Controller plugin;
    auto* controller = plugin.get();
    ASSERT_NE (controller, nullptr);

    // Ours, then the wrapper's bypass.
    ASSERT_EQ (controller->getParameterCount(), expectedParameterCount + 1);

    for (int i = 0; i < expectedParameterCount; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        Vst::ParameterInfo info {};
        ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
        EXPECT_EQ (toJuceString (info.title), expectedParameters[i].name);

        // An expected parameter counts as a choice when its id appears in expectedChoices.
        const auto* choice = std::find_if (std::begin (expectedChoices), std::end (expectedChoices),
                                           [&] (const auto& c) { return juce::String (c.id) == expectedParameters[i].id; });
        const auto isChoice = choice != std::end (expectedChoices);
        // The list flag must be set for exactly the choice parameters, because hosts show list
        // parameters as menus.
        EXPECT_EQ ((info.flags & Vst::ParameterInfo::kIsList) != 0, isChoice);

        if (! isChoice)
            continue;

        // A host builds the menu from the name of each step.
        juce::StringArray names;
        // stepCount steps give stepCount + 1 values, e.g. 3 gives 0, 1/3, 2/3 and 1.
        for (int32 step = 0; step <= info.stepCount; ++step)
        {
            Vst::String128 text {};
            controller->getParamStringByValue (info.id, (double) step / info.stepCount, text);
            names.add (toJuceString (text));
        }

        EXPECT_EQ (names, juce::StringArray (choice->names.data(), (int) choice->names.size()));
    }
}

TEST (Vst3DirectHost, FactoryNamesTheVendorWithAddressAndPage)
{
    DirectVst3Controller plugin;
    // The fields are zeroed when the factory could not be read, so these comparisons then fail
    // rather than reading garbage.
    const auto info = plugin.vendor();

    EXPECT_STREQ (info.vendor, "Orvale");
    EXPECT_STREQ (info.email, "support@orvale.audio");
    EXPECT_STREQ (info.url, "https://plugins.orvale.audio/tolm");
}

//==============================================================================
// The factory presets as .vstpreset files, loaded the way a host loads them.
namespace
{
juce::File vst3PresetFor (const juce::File& libraryFile)
{
    const auto stem = libraryFile.getFileNameWithoutExtension();
    // Drops a two-character numeric prefix and its separator, e.g. stem "03 Hall" gives "Hall".
    const auto name = stem.substring (0, 2).containsOnly ("0123456789 ") ? stem.substring (3) : stem;
    const auto folder = libraryFile.getParentDirectory();
    const auto presets = juce::File (TOLM_VST3_PRESETS);
    // Presets at the top of the library folder map to the top of the preset folder. Those in a
    // subfolder map to the subfolder of the same name, one level deep.
    return (folder == juce::File (TOLM_PRESETS_FOLDER) ? presets : presets.getChildFile (folder.getFileName()))
        .getChildFile (name + ".vstpreset");
}

/** Loads a .vstpreset file as a host does: the SDK's preset-file reader checks the class it names
    and hands its states to the component and controller. */
bool loadVst3Preset (juce::AudioPluginInstance& instance, const juce::File& file)
{
    struct Loader : juce::ExtensionsVisitor
    {
        // Only called for VST3 instances, so any other instance leaves loaded false.
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }

        juce::MemoryBlock data;
        bool loaded = false;
    } loader;

    // An unreadable or missing file fails before the instance is touched.
    if (! file.loadFileAsData (loader.data))
        return false;

    instance.getExtensions (loader);
    return loader.loaded;
}
} // namespace

TEST_F (Vst3Host, EveryLibraryPresetHasAPresetFileThatSetsEveryParameter)
{
    // Recursive search, sorted so the files are checked in a fixed order.
    auto files = juce::File (TOLM_PRESETS_FOLDER).findChildFiles (juce::File::findFiles, true, "*.tolm");
    files.sort();
    // Equal counts mean no .vstpreset exists without a library preset behind it.
    EXPECT_EQ (juce::File (TOLM_VST3_PRESETS).findChildFiles (juce::File::findFiles, true, "*.vstpreset").size(),
               files.size());

    for (const auto& file : files)
    {
        const auto preset = vst3PresetFor (file);
        SCOPED_TRACE (preset.getFullPathName());

        // Both instances load the same file. Because one was first set to other values, equal
        // results show that the preset sets every parameter rather than leaving earlier ones in
        // place.
        auto fresh = createInstance();
        auto scrambled = createInstance();
        ASSERT_NE (fresh, nullptr);
        ASSERT_NE (scrambled, nullptr);

        // Values left over from before the preset must not survive it.
        for (auto* parameter : scrambled->getParameters())
            if (parameter != scrambled->getBypassParameter())
                parameter->setValueNotifyingHost (0.37f);

        ASSERT_TRUE (loadVst3Preset (*fresh, preset));
        ASSERT_TRUE (loadVst3Preset (*scrambled, preset));

        // Exact float equality holds because both values come from the same file through the same
        // path.
        for (int i = 0; i < expectedParameterCount; ++i)
            EXPECT_EQ (scrambled->getParameters()[i]->getValue(), fresh->getParameters()[i]->getValue())
                << expectedParameters[i].name;

        // The default preset must also reproduce each parameter's default text.
        if (file.getFileName() == "Default.tolm")
        {
            for (int i = 0; i < expectedParameterCount; ++i)
                EXPECT_EQ (fresh->getParameters()[i]->getCurrentValueAsText(), expectedParameters[i].defaultText);
        }
    }
}

TEST_F (Vst3Host, PresetSoundsAsItsFileDoes)
{
    for (const auto& preset : firstPresetOfEachCategory())
    {
        SCOPED_TRACE (preset.file.getFullPathName());
        // The instance is created and prepared with the same rate and block size as the reference
        // render, so the two renders can be compared.
        auto instance = createInstance (presetRenderRate, presetRenderBlock);
        ASSERT_NE (instance, nullptr);

        ASSERT_TRUE (loadVst3Preset (*instance, vst3PresetFor (preset.file)));
        instance->prepareToPlay (presetRenderRate, presetRenderBlock);
        expectSameRender (renderTestSignal (*instance), referenceRender (preset.file));
        // Resources are released before the next preset's instance is made.
        instance->releaseResources();
    }
}
