// tolm-snapshot: paints the plug-in's window into a PNG, without a host or a screen.
//
//     tolm-snapshot [--size 1|2|3] [--set id=value ...] [--wet DB] [--hover CONTROL] --out FILE.png
//
// The window opens on a data folder of its own, so neither this machine's view settings nor its
// preset library show in the picture: the same arguments give the same image everywhere.

#include "RenderOptions.h"
#include "editor/TolmAudioProcessorEditor.h"
#include "editor/Visualizer.h"
#include "processor/TolmAudioProcessor.h"

#include <iostream>
#include <map>

namespace
{
const char* const usage =
    "usage: tolm-snapshot [--size 1|2|3] [--set id=value ...] [--wet DB] [--hover CONTROL] --out FILE.png\n"
    "  --size N        window size: 1 small (792 x 484), 2 medium (954 x 583, the default),\n"
    "                  3 large (1080 x 660)\n"
    "  --set id=value  a parameter in its own units; choices take their names (--set mode=Mirror)\n"
    "  --wet DB        the wet level the visualizer shows, -96 .. 0 dB (default -96)\n"
    "  --hover NAME    the control under the mouse: a knob or fader by its member name\n"
    "                  (inputSlider, reverbTimeSlider, ...) or modeButton0, modeButton1, modeButton2\n"
    "  --out FILE      the PNG to write\n";

// Prints the message and then the usage to standard error, and returns 2 for main to pass out as
// the exit status.
int fail (const juce::String& message)
{
    std::cerr << "tolm-snapshot: " << message << "\n" << usage;
    return 2;
}

// Maps each name --hover accepts to the editor's own component, so the lookup gives the exact
// object whose address hoverOver compares. The pointers are valid only while e lives.
std::map<juce::String, juce::Component*> hoverTargets (TolmAudioProcessorEditor& e)
{
    return {{"reverbTimeSlider", &e.reverbTimeSlider},
            {"dryWetSlider", &e.dryWetSlider},
            {"verbWidthSlider", &e.verbWidthSlider},
            {"dryPanSlider", &e.dryPanSlider},
            {"wetPanSlider", &e.wetPanSlider},
            {"highToneSlider", &e.highToneSlider},
            {"lowToneSlider", &e.lowToneSlider},
            {"inputSlider", &e.inputSlider},
            {"outputSlider", &e.outputSlider},
            {"duckRatioSlider", &e.duckRatioSlider},
            {"duckRelSlider", &e.duckRelSlider},
            {"sparsitySlider", &e.sparsitySlider},
            {"driveSlider", &e.driveSlider},
            {"modSlider", &e.modSlider},
            {"preDelaySlider", &e.preDelaySlider},
            {"artifactTensionSlider", &e.artifactTensionSlider},
            {"artifactVolSlider", &e.artifactVolSlider},
            {"mirrorGlistSlider", &e.mirrorGlistSlider},
            {"mirrorPurSlider", &e.mirrorPurSlider},
            {"riftInstabSlider", &e.riftInstabSlider},
            {"riftAttuneSlider", &e.riftAttuneSlider},
            {"artifactVol2Slider", &e.artifactVol2Slider},
            {"mirrorPur2Slider", &e.mirrorPur2Slider},
            {"riftAttune2Slider", &e.riftAttune2Slider},
            {"driveMixSlider", &e.driveMixSlider},
            {"modeButton0", &e.modeButtons[0]},
            {"modeButton1", &e.modeButtons[1]},
            {"modeButton2", &e.modeButtons[2]}};
}

struct Options
{
    // 2 is the medium window, the default the usage text names.
    int size = 2;
    std::vector<juce::String> settings;
    // -96 dB is both the default and the lowest level --wet accepts.
    float wetDecibels = -96.0f;
    juce::String hover;
    juce::File out;
};

// Returns an empty string when the arguments are good, the word "help" for --help or -h, and
// otherwise the error text. Every other option takes the next argument as its value. A repeated
// --size, --wet, --hover or --out keeps the last one given, while each --set is kept in order.
juce::String parseArguments (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& option = args[i];

        // Help is recognised only in an option's place, so in "--set --help" the word is taken as
        // the value of --set.
        if (option == "--help" || option == "-h")
            return "help";

        // With "--size" as the last argument, i + 1 equals the size, so this reports "--size needs
        // a value". A trailing unknown option also gets this message rather than "unknown option".
        if (i + 1 >= args.size())
            return option + " needs a value";

        const auto value = args[++i];

        if (option == "--size")
        {
            // The text is compared exactly, so "02" is refused even though getIntValue would read
            // it as 2.
            if (value != "1" && value != "2" && value != "3")
                return "--size takes 1, 2 or 3, not \"" + value + "\"";

            options.size = value.getIntValue();
        }
        else if (option == "--set")
        {
            // This is kept as raw text. It is checked against the parameter tree only in main,
            // once the processor exists.
            options.settings.push_back (value);
        }
        else if (option == "--wet")
        {
            const auto number = value.getFloatValue();

            // The character check refuses "-6dB", which getFloatValue alone would read as -6.
            // "-120" passes that check and fails the range instead.
            if (!value.containsOnly ("-+.0123456789") || value.isEmpty() || !std::isfinite (number)
                || number < -96.0f || number > 0.0f)
                return "--wet takes a level in dB from -96 to 0, not \"" + value + "\"";

            options.wetDecibels = number;
        }
        else if (option == "--hover")
        {
            options.hover = value;
        }
        else if (option == "--out")
        {
            options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else
        {
            return "unknown option \"" + option + "\"";
        }
    }

    // An empty File means --out never appeared.
    if (options.out == juce::File())
        return "--out is missing";

    return {};
}

/** Shows the window as it looks with the mouse over one control. */
void hoverOver (TolmAudioProcessorEditor& editor, juce::Component& target)
{
    // Sets the editor's hover fields directly instead of sending mouse events. modeHovered and
    // hoveredModeIndex change only when the target is a mode button.
    editor.hoverShownOn = &target;

    for (int i = 0; i < 3; ++i)
    {
        if (&target == &editor.modeButtons[(size_t)i])
        {
            editor.modeHovered = true;
            editor.hoveredModeIndex = i;
        }
    }

    // Each flag is true only for its own control, so at most one of the four ends up set.
    editor.inputHovered = &target == &editor.inputSlider;
    editor.outputHovered = &target == &editor.outputSlider;
    editor.dryPanHovered = &target == &editor.dryPanSlider;
    editor.wetPanHovered = &target == &editor.wetPanSlider;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;

    // "help" is the marker from parseArguments. It prints the usage to standard output and exits
    // with 0, before any GUI is set up.
    if (const auto error = parseArguments (args, options); error.isNotEmpty())
    {
        if (error == "help")
        {
            std::cout << usage;
            return 0;
        }

        return fail (error);
    }

    juce::ScopedJuceInitialiser_GUI gui;

    // A folder that did not exist before, so each run starts with no stored view settings and no
    // preset library.
    const auto dataRoot = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("tolm-snapshot", {}, false);
    dataRoot.createDirectory();
    int result = 0;

    {
        // The inner block destroys the editor and processor before the data folder is deleted at
        // the end.
        auto processor = std::make_unique<TolmAudioProcessor> (ViewSettingsFile (
            TolmDataFolder::viewSettings (dataRoot), dataRoot.getChildFile ("user/ViewSettings.xml")));
        processor->uiSize = options.size;
        processor->visOn = true;

        // The first bad assignment stops the loop. Earlier settings are already applied, but no
        // image is written because result is no longer 0.
        for (const auto& assignment : options.settings)
        {
            ParameterSetting setting;

            if (const auto error = parseParameterSetting (assignment, processor->parameters, setting);
                error.isNotEmpty())
            {
                result = fail (error);
                break;
            }

            // parseParameterSetting has already accepted the id, so the lookup finds a parameter.
            // The value is converted from its own units to the 0..1 range setValueNotifyingHost
            // takes; on a linear 0..10 range, 5 becomes 0.5.
            auto& parameter = *processor->parameters.getParameter (setting.id);
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (setting.value));
        }

        if (result == 0)
        {
            auto editor = std::make_unique<TolmAudioProcessorEditor> (*processor, processor->parameters,
                                                                      TolmDataFolder::presets (dataRoot));
            editor->stopTimer();

            if (options.hover.isNotEmpty())
            {
                const auto targets = hoverTargets (*editor);
                const auto found = targets.find (options.hover);

                if (found == targets.end())
                    result = fail ("--hover: no control called \"" + options.hover + "\"");
                else
                    hoverOver (*editor, *found->second);
            }

            if (result == 0)
            {
                const auto wet = options.wetDecibels;
                // Draws a single visualizer pass straight into the editor's image. The shown mode
                // is clamped to 0..2, and the wet level comes from --wet through the lambda.
                Visualizer::runPass (
                    editor->visualizerImage, editor->currentMask, editor->currentShadeMap,
                    juce::jlimit (0, 2, processor->shownMode.load()), [wet] { return wet; }, true, true);

                // At scale 1.0 the image has exactly as many pixels as the editor's bounds.
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                // The file is deleted first because a FileOutputStream on an existing file appends
                // to it, which would leave old bytes after the new PNG.
                options.out.deleteFile();
                juce::FileOutputStream stream (options.out);
                juce::PNGImageFormat png;

                if (!stream.openedOk() || !png.writeImageToStream (image, stream))
                    result = fail ("cannot write " + options.out.getFullPathName());
                else
                    std::cout << "wrote " << options.out.getFullPathName() << " (" << image.getWidth() << " x "
                              << image.getHeight() << ")\n";
            }
        }
    }

    // Runs on every path after the GUI is set up, failures included. Earlier returns never created
    // the folder.
    dataRoot.deleteRecursively();
    return result;
}
