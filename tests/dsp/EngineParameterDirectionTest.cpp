// Every parameter reaches the sound, and the right way round. Each row renders the engine with a
// parameter at two settings, everything else the same, and measures one simple feature of the output
// that the parameter must move in a known direction. A control whose sides, mapping or target were
// mixed up moves its feature the wrong way or not at all.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr size_t second = 48000;
constexpr double pi = 3.14159265358979323846;

// Silence first, so that every smoother and delay glide after the prepare has settled.
constexpr size_t lead = second / 4;

enum class Stimulus
{
    burst, // a quarter second of independent noise on each side, then silence
    click, // 5 ms of noise on both sides alike, then silence
    tone, // a steady 375 Hz sine on both sides
};

enum class Feature
{
    balance, // right minus left over their sum, by energy: -1 hard left, 1 hard right
    sideToMidDb, // energy of L - R against L + R
    tiltDb, // energy of the first difference against a low-passed copy: higher is brighter
    levelDb, // energy of everything
    tailDb, // energy from 0.25 s to 1.25 s after the burst against the burst's own quarter second
    duckedTailDb, // energy in the 0.3 s right after the burst ends
    onsetMs, // first sample above a thousandth of the peak, after the click
    impurityDb, // a steady tone's energy outside its own frequency against the energy at it
    octaveDb, // a steady tone's energy an octave up against the energy at it
    echoDensity, // normalised echo density of the click's response, 50 to 150 ms after it
};

struct Row
{
    const char* what;
    Index parameter;
    float from, to;
    std::vector<std::pair<Index, float>> base;
    Stimulus stimulus;
    Feature feature;
    double expectedChange; // the feature at "to" minus the feature at "from": at least this much
                           // when positive, at most this much when negative
    double unchangedWithin = 0.0; // with no expected change: how far the feature may move at most
};

void PrintTo (const Row& row, std::ostream* os)
{
    *os << row.what;
}

StereoSignal stimulusFor (Stimulus stimulus)
{
    StereoSignal signal (lead + 2 * second);

    switch (stimulus)
    {
        case Stimulus::burst:
        {
            const auto left = noise (second / 4, 0.25f, 21);
            const auto right = noise (second / 4, 0.25f, 22);
            std::copy (left.begin(), left.end(), signal.left.begin() + lead);
            std::copy (right.begin(), right.end(), signal.right.begin() + lead);
            break;
        }
        case Stimulus::click:
        {
            const auto click = noise (240, 0.5f, 23);
            std::copy (click.begin(), click.end(), signal.left.begin() + lead);
            std::copy (click.begin(), click.end(), signal.right.begin() + lead);
            break;
        }
        case Stimulus::tone:
            for (size_t i = lead; i < signal.size(); ++i)
                signal.left[i] = signal.right[i] = 0.25f * (float) std::sin (2.0 * pi * 375.0 * (double) (i - lead) / rate);
            break;
    }

    return signal;
}

double decibels (double ratio)
{
    return 10.0 * std::log10 (std::max (ratio, 1.0e-30));
}

// Energy at a frequency with a whole number of cycles in [from, to), and everything else there.
std::pair<double, double> atAndAround (const std::vector<float>& x, size_t from, size_t to, double frequency)
{
    double c = 0.0, s = 0.0, total = 0.0;

    for (auto i = from; i < to; ++i)
    {
        const auto phase = 2.0 * pi * frequency * (double) i / rate;
        c += x[i] * std::cos (phase);
        s += x[i] * std::sin (phase);
        total += (double) x[i] * x[i];
    }

    const auto n = (double) (to - from);
    const auto at = 2.0 * (c * c + s * s) / n;
    return { at, std::max (total - at, 0.0) };
}

double measure (Feature feature, const StereoSignal& out)
{
    const auto start = lead;
    const auto end = out.size();

    auto bothSides = [&] (auto&& perSide) { return perSide (out.left) + perSide (out.right); };

    switch (feature)
    {
        case Feature::balance:
        {
            const auto l = energy (out.left, start, end);
            const auto r = energy (out.right, start, end);
            return (r - l) / (r + l);
        }
        case Feature::sideToMidDb:
        {
            double side = 0.0, mid = 0.0;
            for (auto i = start; i < end; ++i)
            {
                side += std::pow ((double) out.left[i] - out.right[i], 2.0);
                mid += std::pow ((double) out.left[i] + out.right[i], 2.0);
            }
            return decibels (side / mid);
        }
        case Feature::tiltDb:
        {
            double high = 0.0, low = 0.0;
            for (const auto* side : { &out.left, &out.right })
            {
                double state = 0.0;
                const auto a = std::exp (-2.0 * pi * 300.0 / rate);
                for (auto i = start + 1; i < end; ++i)
                {
                    const auto x = (double) (*side)[i];
                    high += std::pow (x - (*side)[i - 1], 2.0);
                    state = a * state + (1.0 - a) * x;
                    low += state * state;
                }
            }
            return decibels (high / low);
        }
        case Feature::levelDb:
            return decibels (bothSides ([&] (const std::vector<float>& x) { return energy (x, start, end); }));
        case Feature::tailDb:
        {
            const auto burst = bothSides ([&] (const std::vector<float>& x) { return energy (x, start, start + second / 4); });
            const auto tail = bothSides ([&] (const std::vector<float>& x)
                                         { return energy (x, start + second / 2, start + second * 3 / 2); });
            return decibels (tail / burst);
        }
        case Feature::duckedTailDb:
            return decibels (bothSides ([&] (const std::vector<float>& x)
                                        { return energy (x, start + second / 4, start + second / 4 + second * 3 / 10); }));
        case Feature::onsetMs:
        {
            float peak = 0.0f;
            for (auto i = start; i < end; ++i)
                peak = std::max (peak, std::abs (out.left[i]));

            for (auto i = start; i < end; ++i)
                if (std::abs (out.left[i]) > 1.0e-3f * peak)
                    return (double) (i - start) / rate * 1000.0;

            return 1.0e9;
        }
        case Feature::impurityDb:
        case Feature::octaveDb:
        {
            // The last second: 375 cycles of the tone.
            const auto from = end - second;
            double at = 0.0, around = 0.0, octave = 0.0;
            for (const auto* side : { &out.left, &out.right })
            {
                const auto [a, r] = atAndAround (*side, from, end, 375.0);
                at += a;
                around += r;
                octave += atAndAround (*side, from, end, 750.0).first;
            }
            return decibels ((feature == Feature::octaveDb ? octave : around) / at);
        }
        case Feature::echoDensity:
        {
            // The share of samples beyond one standard deviation in 20 ms windows, against that of
            // Gaussian noise: near 0 for a few distinct echoes, near 1 once they have blended.
            double sum = 0.0;
            int windows = 0;
            constexpr size_t window = second / 50;
            for (auto from = start + second / 20; from + window <= start + second * 3 / 20; from += window / 2, ++windows)
            {
                const auto deviation = std::sqrt (energy (out.left, from, from + window) / (double) window);
                int beyond = 0;
                for (auto i = from; i < from + window; ++i)
                    beyond += std::abs (out.left[i]) > deviation ? 1 : 0;
                sum += (double) beyond / (double) window / std::erfc (1.0 / std::sqrt (2.0));
            }
            return sum / windows;
        }
    }

    return 0.0;
}

double featureWith (const Row& row, float value)
{
    auto values = TolmParameters::defaultValues;
    for (const auto& [index, baseValue] : row.base)
        values[(size_t) index] = baseValue;
    values[(size_t) row.parameter] = value;

    ReverbEngine engine;
    engine.prepare (rate, 512, values);
    return measure (row.feature, render (engine, stimulusFor (row.stimulus)));
}

class ParameterDirection : public ::testing::TestWithParam<Row>
{
};
} // namespace

TEST_P (ParameterDirection, MovesItsFeatureTheKnownWay)
{
    const auto& row = GetParam();
    const auto from = featureWith (row, row.from);
    const auto to = featureWith (row, row.to);

    if (row.expectedChange > 0.0)
        EXPECT_GE (to - from, row.expectedChange) << "from " << from << " to " << to;
    else if (row.expectedChange == 0.0)
        EXPECT_NEAR (to, from, row.unchangedWithin);
    else
        EXPECT_LE (to - from, row.expectedChange) << "from " << from << " to " << to;
}

// The settings around each row keep its feature clear: the wet signal alone for the tank's controls,
// the dry signal alone for the dry path's, no modulation where a tone must stay pure.
INSTANTIATE_TEST_SUITE_P (
    EveryParameter, ParameterDirection,
    ::testing::Values (
        Row { "dryWet_more_wet_rings_longer", dryWet, 0.0f, 100.0f, {}, Stimulus::burst, Feature::tailDb, 20.0 },
        Row { "reverbTime_longer_tail", reverbTime, 0.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::tailDb, 20.0 },
        Row { "reverbTime_longer_tail_in_Mirror", reverbTime, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f } }, Stimulus::burst, Feature::tailDb, 10.0 },
        Row { "reverbTime_longer_tail_in_Rift", reverbTime, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f } }, Stimulus::burst, Feature::tailDb, 5.0 },
        Row { "mode_Rift_without_its_direct_input_answers_later_than_Artifact", mode, 0.0f, 2.0f, { { dryWet, 100.0f }, { riftInstab, 1.0f } }, Stimulus::click, Feature::onsetMs, 3.0 },
        Row { "mode_Mirror_shimmers_an_octave_up", mode, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { mirrorGlist, 1.0f } }, Stimulus::tone, Feature::octaveDb, 10.0 },
        Row { "sparsity_thins_the_echoes_in_Rift", sparsity, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f }, { mod, 0.0f } }, Stimulus::click, Feature::echoDensity, -0.1 },
        Row { "sparsity_thins_the_echoes_in_Mirror", sparsity, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f }, { mod, 0.0f } }, Stimulus::click, Feature::echoDensity, -0.05 },
        Row { "preDelay_later_onset", preDelay, 0.0f, 999.0f, { { dryWet, 100.0f } }, Stimulus::click, Feature::onsetMs, 990.0 },
        Row { "preDelay_middle_later_onset", preDelay, 0.0f, 200.0f, { { dryWet, 100.0f } }, Stimulus::click, Feature::onsetMs, 195.0 },
        Row { "lowTone_darker", lowTone, -1.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::tiltDb, -3.0 },
        Row { "highTone_brighter", highTone, -1.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::tiltDb, 3.0 },
        Row { "highTone_brighter_in_Mirror", highTone, -1.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f } }, Stimulus::burst, Feature::tiltDb, 3.0 },
        Row { "lowTone_darker_in_Rift", lowTone, -1.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f } }, Stimulus::burst, Feature::tiltDb, -3.0 },
        Row { "verbWidth_wider", verbWidth, 0.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::sideToMidDb, 10.0 },
        Row { "verbWidth_middle_wider_than_mono", verbWidth, 0.0f, 0.5f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::sideToMidDb, 10.0 },
        Row { "dryPan_left_to_right", dryPan, -1.0f, 1.0f, { { dryWet, 0.0f } }, Stimulus::burst, Feature::balance, 1.9 },
        Row { "dryPan_centre_to_right", dryPan, 0.0f, 1.0f, { { dryWet, 0.0f } }, Stimulus::burst, Feature::balance, 0.9 },
        Row { "wetPan_left_to_right", wetPan, -1.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::balance, 1.9 },
        Row { "duckRatio_ducks_a_loud_input", duckRatio, 0.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::tone, Feature::levelDb, -3.0 },
        Row { "duckRel_longer_release_ducks_longer", duckRel, 40.0f, 2000.0f, { { dryWet, 100.0f }, { duckRatio, 1.0f } }, Stimulus::burst, Feature::duckedTailDb, -3.0 },
        Row { "drive_distorts_the_wet_signal", drive, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f } }, Stimulus::tone, Feature::impurityDb, 10.0 },
        Row { "driveMix_blends_in_the_distortion", driveMix, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { drive, 1.0f } }, Stimulus::tone, Feature::impurityDb, 10.0 },
        // Drive sets how hard the driven signal is pushed, driveMix how much of it is heard. "Press"
        // at its lowest ratio still compresses and band-limits, so there the two come apart: the
        // blend is heard at the lowest drive, the ratio not at all without the blend. At full
        // "Shred" drive half of the clean signal still outweighs the clipped one.
        Row { "driveMix_blends_in_the_band_limited_Press_at_the_lowest_drive", driveMix, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { driveMode, 1.0f }, { drive, 0.0f } }, Stimulus::burst, Feature::tiltDb, -3.0 },
        Row { "drive_Press_ratio_unheard_without_its_mix", drive, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { driveMode, 1.0f }, { driveMix, 0.0f } }, Stimulus::burst, Feature::levelDb, 0.0, 0.1 },
        Row { "driveMix_half_keeps_the_clean_signal_on_top_of_Shred", driveMix, 0.5f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { drive, 1.0f } }, Stimulus::tone, Feature::impurityDb, 10.0 },
        Row { "driveMode_Shred_distorts_more_than_Press", driveMode, 1.0f, 0.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { drive, 1.0f } }, Stimulus::tone, Feature::impurityDb, 10.0 },
        Row { "driveMode_Rend_distorts_more_than_Press", driveMode, 1.0f, 2.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { drive, 1.0f } }, Stimulus::tone, Feature::impurityDb, 10.0 },
        Row { "driveSig_Wet_and_Dry_drives_the_dry_path", driveSig, 0.0f, 1.0f, { { dryWet, 0.0f }, { drive, 1.0f } }, Stimulus::tone, Feature::impurityDb, 10.0 },
        Row { "mod_deeper_modulation_smears_a_tone", mod, 0.0f, 1.0f, { { dryWet, 100.0f } }, Stimulus::tone, Feature::impurityDb, 6.0 },
        Row { "modType_Etcetera_wanders_slower_than_Orbital", modType, 0.0f, 2.0f, { { dryWet, 100.0f }, { mod, 1.0f } }, Stimulus::tone, Feature::impurityDb, -2.0 },
        Row { "artifactVol_shakes_the_loop_gain", artifactVol, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { reverbTime, 1.0f } }, Stimulus::tone, Feature::impurityDb, 3.0 },
        Row { "artifactVol2_shakes_each_side_apart", artifactVol2, 0.0f, 1.0f, { { dryWet, 100.0f }, { mod, 0.0f }, { verbWidth, 0.0f }, { artifactVol, 1.0f }, { reverbTime, 1.0f } }, Stimulus::tone, Feature::sideToMidDb, 10.0 },
        Row { "artifactTension_shorter_loop_dies_sooner", artifactTension, 0.0f, 1.0f, { { dryWet, 100.0f }, { reverbTime, 0.8f } }, Stimulus::burst, Feature::tailDb, -10.0 },
        Row { "mirrorPur_spectral_stage_answers_later", mirrorPur, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f } }, Stimulus::click, Feature::onsetMs, 8.0 },
        Row { "mirrorPur2_focus_brightens", mirrorPur2, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f }, { mirrorPur, 1.0f } }, Stimulus::burst, Feature::tiltDb, 3.0 },
        Row { "mirrorGlist_shimmers_an_octave_up", mirrorGlist, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f }, { mod, 0.0f } }, Stimulus::tone, Feature::octaveDb, 10.0 },
        Row { "riftAttune_raises_the_band_from_frame_to_frame", riftAttune, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f }, { riftInstab, 1.0f } }, Stimulus::burst, Feature::levelDb, 6.0 },
        Row { "riftAttune2_moves_the_band_up", riftAttune2, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f }, { riftAttune, 1.0f }, { riftInstab, 1.0f }, { reverbTime, 1.0f } }, Stimulus::burst, Feature::tiltDb, 1.0 },
        Row { "riftInstab_removes_the_direct_input", riftInstab, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f } }, Stimulus::click, Feature::onsetMs, 3.0 },
        Row { "input_louder", input, -24.0f, 24.0f, { { dryWet, 0.0f } }, Stimulus::burst, Feature::levelDb, 47.0 },
        Row { "input_louder_into_the_tank", input, -24.0f, 0.0f, { { dryWet, 100.0f } }, Stimulus::burst, Feature::levelDb, 23.0 },
        Row { "output_louder", output, -24.0f, 0.0f, { { dryWet, 40.0f } }, Stimulus::burst, Feature::levelDb, 23.0 }),
    [] (const ::testing::TestParamInfo<Row>& caseInfo) { return std::string (caseInfo.param.what); });
