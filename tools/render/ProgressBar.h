#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <ostream>

/**
    A one-line progress bar for long renders. It stays hidden for the first second, so quick
    renders print nothing but their summary, and redraws only when the shown percentage moves.
*/
class ProgressBar
{
public:
    ProgressBar (std::ostream& streamToUse, juce::int64 totalWork)
        : stream (streamToUse), total (std::max<juce::int64> (1, totalWork))
    {
    }

    void update (juce::int64 done)
    {
        const auto percent = (int)std::clamp<juce::int64> (done * 100 / total, 0, 100);

        if (percent == shownPercent)
            return;

        if (!visible && juce::Time::getMillisecondCounterHiRes() - startMs < delayMs)
            return;

        visible = true;
        shownPercent = percent;

        const auto filled = percent * width / 100;
        stream << "\rrendering [" << std::string ((size_t)filled, '#')
               << std::string ((size_t)(width - filled), '.') << "] " << percent << "%" << std::flush;
    }

    /** A render that stops early leaves the bar where it got to, on a line of its own. */
    ~ProgressBar()
    {
        if (visible)
            stream << std::endl;
    }

    /** Completes a bar that is showing and ends its line. */
    void finish()
    {
        if (!visible)
            return;

        update (total);
        stream << std::endl;
        visible = false;
    }

private:
    static constexpr double delayMs = 1000.0;
    static constexpr int width = 40;

    std::ostream& stream;
    juce::int64 total;
    double startMs = juce::Time::getMillisecondCounterHiRes();
    bool visible = false;
    int shownPercent = -1;
};
