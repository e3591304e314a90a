#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The built-in stereo test signal: three dry hits (a kick, a snare and a rim click, spread across
    the stereo field) and then a short plucked phrase, about three and a half seconds in all. Its
    hits show the reverb's build-up and decay, the phrase how it blends with tonal material.

    The same rate always gives the same samples; the peak is -3 dBFS.
*/
juce::AudioBuffer<float> createDemoSignal (double sampleRate);
