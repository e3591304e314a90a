#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// tolm-contact-sheet run as a user runs it: one PNG, with the artwork and the font lines on it.

TEST (ContactSheet, WritesOnePictureWithTheArtworkOnIt)
{
    const juce::TemporaryFile sheet (".png");
    juce::ChildProcess tool;
    ASSERT_TRUE (
        tool.start (juce::StringArray{TOLM_CONTACT_SHEET, "--out", sheet.getFile().getFullPathName()}));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    ASSERT_EQ (tool.getExitCode(), 0u) << output;

    const auto image = juce::ImageFileFormat::loadFrom (sheet.getFile());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1600);
    EXPECT_GT (image.getHeight(), 1500) << "the pictures and fonts need more than a screenful";

    // Every band of the sheet, top to bottom, carries something besides the ground: no section
    // came out empty (an undecodable picture or document would leave a gap of ground).
    const auto ground = image.getPixelAt (2, 2);
    const int bands = 12;
    for (int band = 0; band < bands; ++band)
    {
        const int top = 30 + band * (image.getHeight() - 60) / bands;
        const int bottom = 30 + (band + 1) * (image.getHeight() - 60) / bands;
        int ink = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                ink += image.getPixelAt (x, y) != ground ? 1 : 0;
        EXPECT_GT (ink, 200) << "band " << band << " is empty";
    }

    // Usage errors are reported, not drawn.
    juce::ChildProcess withoutOut;
    ASSERT_TRUE (withoutOut.start (juce::StringArray{TOLM_CONTACT_SHEET}));
    withoutOut.readAllProcessOutput();
    ASSERT_TRUE (withoutOut.waitForProcessToFinish (60000));
    EXPECT_EQ (withoutOut.getExitCode(), 2u);
}
