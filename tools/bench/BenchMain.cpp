// tolm-bench: how many times faster than real time the engine runs, per mode, rate and block size.

#include "NumberText.h"
#include "dsp/RandomGenerator.h"
#include "dsp/ReverbEngine.h"

#include <ctime>
#include <iomanip>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
// The position in this list is the value written into the mode parameter and printed in results;
// --mode matches names ignoring case, so "Rift" gives 2.
const juce::StringArray modeNames{"artifact", "mirror", "rift"};
// Used only when no --sample-rate is given; each rate also gets its own input buffer.
constexpr double defaultSampleRates[] = {44100.0, 48000.0, 96000.0};
constexpr int defaultBlockSizes[] = {32, 128, 512};
constexpr double defaultSeconds = 10.0;

// The input alternates a second of noise with four of silence, so every run also spends most of
// its time on decaying tails, where values sink towards the sub-normal range.
constexpr double noiseSeconds = 1.0;
// With noiseSeconds at 1, each 5 s cycle is 1 s of noise then 4 s of silence; at 48 kHz that is
// 48,000 noisy samples followed by 192,000 silent ones.
constexpr double patternSeconds = 5.0;
constexpr float noiseLevel = 0.5f;

// Lists left empty by parsing are filled with the defaults in parseArguments; seconds sets the
// input length of every run.
struct BenchOptions
{
    std::vector<int> modes;
    std::vector<double> sampleRates;
    std::vector<int> blockSizes;
    double seconds = defaultSeconds;
    bool json = false;
};

// One timed combination; xRealtime is seconds of audio processed per CPU second of the timing
// thread.
struct BenchResult
{
    int mode;
    double sampleRate;
    int blockSize;
    double xRealtime;
};

// Measures CPU time of the calling thread only, through POSIX clock_gettime, so time spent
// descheduled or in other threads is not counted.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1.0e-9;
}

// Seed 1 makes the input identical on every run and invocation. The pattern position comes from
// the time i / sampleRate, so the noise bursts last the same number of seconds at every rate.
juce::AudioBuffer<float> createInput (double sampleRate, double seconds)
{
    juce::AudioBuffer<float> input (2, (int)std::lround (seconds * sampleRate));
    RandomGenerator random (1);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // E.g. at 48 kHz, sample 250,000 is at about 5.21 s, 0.21 s into the second cycle, so it
        // is noisy.
        const bool noisy = std::fmod ((double)i / sampleRate, patternSeconds) < noiseSeconds;

        for (int channel = 0; channel < 2; ++channel)
        {
            // Maps a draw from 0 to RandomGenerator::maxValue linearly onto -1 to 1, e.g. maxValue
            // / 2 gives 0. A value is drawn for every sample, silent ones too, so the sequence
            // does not depend on the pattern.
            const auto white = (float)random.next() / (float)RandomGenerator::maxValue * 2.0f - 1.0f;
            input.setSample (channel, i, noisy ? noiseLevel * white : 0.0f);
        }
    }

    return input;
}

// Builds a fresh engine with the default parameters and only the mode replaced, so each run starts
// from a clean state.
BenchResult run (int mode, double sampleRate, int blockSize, const juce::AudioBuffer<float>& input)
{
    auto values = TolmParameters::defaultValues;
    values[TolmParameters::mode] = (float)mode;

    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare (sampleRate, blockSize, values);

    juce::AudioBuffer<float> block (2, blockSize);
    const auto total = input.getNumSamples();
    // The clock starts after prepare, so only the block loop is timed.
    const auto start = threadCpuSeconds();

    for (int position = 0; position < total; position += blockSize)
    {
        // As in the plug-in's audio callback: flush-to-zero for the duration of each block.
        const juce::ScopedNoDenormals noDenormals;
        // The last block may be short: 10 s at 48 kHz is 480,000 samples, which with blocks of 512
        // gives 937 full blocks and then one of 256.
        const auto numSamples = std::min (blockSize, total - position);

        // Wraps the scratch block's channel pointers at the current length, which avoids a new
        // allocation per block and gives the engine the true length of a short final block; the
        // input is copied in because processing happens in the buffer.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, numSamples);
        view.copyFrom (0, 0, input, 0, position, numSamples);
        view.copyFrom (1, 0, input, 1, position, numSamples);
        engine->process (view, 2, 2);
    }

    // The floor of 1e-9 s keeps the division finite if the clock shows no elapsed time. E.g. 10 s
    // of audio in 0.25 CPU seconds gives 40.
    const auto cpuSeconds = std::max (threadCpuSeconds() - start, 1.0e-9);
    return {mode, sampleRate, blockSize, ((double)total / sampleRate) / cpuSeconds};
}

/** Reads a comma-separated list; returns an error text or an empty string. */
template <typename Item, typename Convert>
juce::String parseList (const juce::String& option, const juce::String& text, std::vector<Item>& items,
                        Convert&& convert)
{
    // Splits on commas and trims each part; the first part that fails to convert stops the parse,
    // and its error quotes the trimmed text.
    for (const auto& part : juce::StringArray::fromTokens (text, ",", {}))
    {
        const auto item = convert (part.trim());

        if (!item.has_value())
            return option + " does not take \"" + part.trim() + "\"";

        // Items are appended, so a repeated option such as "--block 64 --block 128" adds to the
        // list, and duplicates are kept and run twice.
        items.push_back (*item);
    }

    // A list that produced no items, e.g. an empty value, is reported as missing.
    return items.empty() ? option + " needs a value" : juce::String();
}

std::optional<int> parseMode (const juce::String& text)
{
    if (const auto index = modeNames.indexOf (text, true); index >= 0)
        return index;

    return std::nullopt;
}

std::optional<double> parseSampleRate (const juce::String& text)
{
    const auto rate = NumberText::parse (text);
    // Both bounds are inclusive: "8000" passes, "7999" and text that is not a number give nullopt.
    return rate.has_value() && *rate >= 8000.0 && *rate <= 384000.0 ? rate : std::nullopt;
}

std::optional<int> parseBlockSize (const juce::String& text)
{
    const auto size = NumberText::parse (text);

    // The floor comparison rejects fractions, so "12.5" fails while "64" becomes 64.
    if (size.has_value() && *size >= 1.0 && *size <= 65536.0 && *size == std::floor (*size))
        return (int)*size;

    return std::nullopt;
}

const char* usage = "Usage: tolm-bench [--mode artifact,mirror,rift] [--sample-rate HZ,...] [--block N,...]\n"
                    "                  [--seconds S] [--json]\n"
                    "\n"
                    "Times the engine alone with default parameters on a noise-and-silence input and\n"
                    "prints x-realtime: seconds of stereo audio processed per CPU second of the\n"
                    "processing thread. Without options it runs every mode at 44100, 48000 and\n"
                    "96000 Hz with blocks of 32, 128 and 512 samples, 10 s of audio each.\n"
                    "Lists are comma-separated; --json prints a JSON array instead of the table.\n";

// Walks the arguments once: --json is a flag, and each of the other four options takes the next
// argument as its value whatever it looks like. The first error is returned; --seconds keeps its
// last value, while the list options accumulate. After the loop every empty list gets its
// defaults, so main always has at least one mode, rate and block size.
juce::String parseArguments (const juce::StringArray& arguments, BenchOptions& options)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& name = arguments[i];

        if (name == "--json")
        {
            options.json = true;
            continue;
        }

        if (name != "--mode" && name != "--sample-rate" && name != "--block" && name != "--seconds")
            return "unknown option " + name;

        if (i + 1 >= arguments.size())
            return name + " needs a value";

        const auto& value = arguments[++i];
        juce::String error;

        if (name == "--mode")
            error = parseList (name, value, options.modes, parseMode);
        else if (name == "--sample-rate")
            error = parseList (name, value, options.sampleRates, parseSampleRate);
        else if (name == "--block")
            error = parseList (name, value, options.blockSizes, parseBlockSize);
        else if (const auto seconds = NumberText::parse (value);
                 seconds.has_value() && *seconds > 0.0 && *seconds <= 600.0)
            options.seconds = *seconds;
        else
            error = "--seconds takes a length from above 0 to 600, not \"" + value + "\"";

        if (error.isNotEmpty())
            return error;
    }

    if (options.modes.empty())
        options.modes = {0, 1, 2};

    if (options.sampleRates.empty())
        options.sampleRates.assign (std::begin (defaultSampleRates), std::end (defaultSampleRates));

    if (options.blockSizes.empty())
        options.blockSizes.assign (std::begin (defaultBlockSizes), std::end (defaultBlockSizes));

    return {};
}

// Fixed-width columns: the mode is left-aligned in 10 characters, the rate, block and x-realtime
// are right-aligned in 8, 7 and 13, and x-realtime has one decimal.
void printTable (const std::vector<BenchResult>& results, double seconds)
{
    std::cout << "Tolm engine, default parameters, " << NumberText::fixed (seconds, 1)
              << " s of stereo audio per run; x-realtime = audio seconds per CPU second\n\n"
              << std::left << std::setw (10) << "mode" << std::right << std::setw (8) << "rate"
              << std::setw (7) << "block" << std::setw (13) << "x-realtime"
              << "\n";

    for (const auto& result : results)
        std::cout << std::left << std::setw (10) << modeNames[result.mode] << std::right << std::setw (8)
                  << NumberText::general (result.sampleRate) << std::setw (7) << result.blockSize
                  << std::setw (13) << NumberText::fixed (result.xRealtime, 1) << "\n";

    std::cout << std::flush;
}

// Writes a comma before every element except the first, so the array stays valid JSON; each object
// is on its own line.
void printJson (const std::vector<BenchResult>& results)
{
    std::cout << "[";

    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& result = results[i];
        std::cout << (i == 0 ? "\n  " : ",\n  ") << "{\"mode\": \"" << modeNames[result.mode]
                  << "\", \"sampleRate\": " << NumberText::general (result.sampleRate)
                  << ", \"block\": " << result.blockSize
                  << ", \"xRealtime\": " << NumberText::fixed (result.xRealtime, 1) << "}";
    }

    std::cout << "\n]" << std::endl;
}
} // namespace

// Help is checked on the raw arguments before parsing, so it wins over bad options; usage errors
// exit with 2, and both help and success exit with 0.
int main (int argc, char* argv[])
{
    const juce::StringArray arguments (argv + 1, argc - 1);

    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << usage;
        return 0;
    }

    BenchOptions options;

    if (const auto error = parseArguments (arguments, options); error.isNotEmpty())
    {
        std::cerr << "tolm-bench: " << error << "\n\n" << usage;
        return 2;
    }

    // One input per rate, built before any timing and reused for every mode and block size, so all
    // combinations at a rate process the same signal.
    std::vector<juce::AudioBuffer<float>> inputs;

    for (const auto sampleRate : options.sampleRates)
        inputs.push_back (createInput (sampleRate, options.seconds));

    // An untimed first run brings the clock speed and the caches to where the timed ones find them.
    run (options.modes.front(), options.sampleRates.front(), options.blockSizes.front(), inputs.front());

    std::vector<BenchResult> results;

    // The order of the loops sets the order of the output: by mode, then rate, then block size.
    for (const auto mode : options.modes)
        for (size_t rate = 0; rate < inputs.size(); ++rate)
            for (const auto blockSize : options.blockSizes)
                results.push_back (run (mode, options.sampleRates[rate], blockSize, inputs[rate]));

    if (options.json)
        printJson (results);
    else
        printTable (results, options.seconds);

    return 0;
}
