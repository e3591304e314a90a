#pragma once

#include <array>
#include <string_view>

// The 29 automatable parameters, in the order hosts list them. The identifiers are the keys of the
// parameter tree, of saved states and of preset files, so they never change.
namespace TolmParameters
{
enum Index : int
{
    dryWet,
    reverbTime,
    mode,
    sparsity,
    preDelay,
    lowTone,
    highTone,
    verbWidth,
    dryPan,
    wetPan,
    duckRatio,
    duckRel,
    drive,
    driveMix,
    driveMode,
    driveSig,
    mod,
    modType,
    artifactVol,
    artifactVol2,
    artifactTension,
    mirrorPur,
    mirrorPur2,
    mirrorGlist,
    riftAttune,
    riftAttune2,
    riftInstab,
    input,
    output,
    count
};

inline constexpr std::array<const char*, count> ids {
    "dryWet",       "reverbTime",  "mode",        "sparsity",    "preDelay",        "lowTone",
    "highTone",     "verbWidth",   "dryPan",      "wetPan",      "duckRatio",       "duckRel",
    "drive",        "driveMix",    "driveMode",   "driveSig",    "mod",             "modType",
    "artifactVol",  "artifactVol2", "artifactTension", "mirrorPur", "mirrorPur2",   "mirrorGlist",
    "riftAttune",   "riftAttune2", "riftInstab",  "input",       "output"
};

/** Raw (denormalised) values of every parameter, indexed by Index. */
using Values = std::array<float, count>;

/** The value of every parameter in a fresh instance; choices give their index. */
inline constexpr Values defaultValues {
    40.0f, 0.5f, 0.0f, 0.0f, 0.0f,   0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 800.0f, 0.0f, 1.0f, 0.0f,
    0.0f,  0.3f, 0.0f, 0.0f, 0.5f,   0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f,   0.0f, 0.0f
};

/** The index of an identifier, or -1 for one that is not ours. Identifiers compare exactly. */
inline int indexOf (std::string_view id) noexcept
{
    for (int i = 0; i < count; ++i)
        if (id == ids[(size_t) i])
            return i;

    return -1;
}
} // namespace TolmParameters
