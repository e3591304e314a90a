// tolm-contact-sheet: draws every embedded picture, SVG document and font onto one PNG, so the
// artwork can be looked at without a host.

#include <BinaryData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
const juce::Colour sheetColour{0xff18141b};
const juce::Colour captionColour{0xffaba9a8};
constexpr int sheetWidth = 1600;
constexpr int margin = 40;

// Pointer and byte count of one embedded resource; resourceNamed sets size to 0 before the lookup,
// so the pair has a defined size whatever the lookup writes.
struct Resource
{
    const char* data;
    int size;
};

Resource resourceNamed (const juce::String& name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return {data, size};
}

// Builds a typeface from the embedded font bytes; the name must carry the resource's suffix, as in
// "Tolmserif_otf".
juce::Typeface::Ptr typefaceNamed (const juce::String& resourceName)
{
    const auto font = resourceNamed (resourceName);
    return juce::Typeface::createSystemTypefaceFor (font.data, static_cast<size_t> (font.size));
}

/** Lays out cells left to right, starting a new row when the sheet is full. */
class Sheet
{
public:
    // Keeps a reference to the Graphics, so a Sheet must not outlive it; main declares both in one
    // block, and the Sheet is destroyed first.
    Sheet (juce::Graphics& graphics, juce::Typeface::Ptr captionFace)
        : g (graphics), captions (std::move (captionFace))
    {
    }

    // Closes the current row, leaves 20 pixels, draws the title in a 36-pixel box and moves down
    // 46, so the next cell starts 10 pixels under the box. x is back at the margin afterwards, so
    // a newRow call straight after a heading does nothing.
    void heading (const juce::String& text)
    {
        newRow();
        y += 20;
        g.setColour (captionColour);
        g.setFont (juce::Font (captions).withHeight (30.0f));
        g.drawText (text, margin, y, sheetWidth - 2 * margin, 36, juce::Justification::centredLeft);
        y += 46;
    }

    /** Reserves a cell of the given size with a caption below it and returns its picture area. */
    juce::Rectangle<int> cell (int width, int height, const juce::String& caption)
    {
        // Wraps when the cell's right edge would pass sheetWidth - margin, which is 1560. With
        // 72-pixel cells and the 24-pixel gap, a row holds 16 cells: the 16th starts at 1480 and
        // ends at 1552. A cell exactly 1520 wide, as for the fonts, fits on a fresh row, and the
        // cell after it always wraps.
        if (x + width > sheetWidth - margin)
            newRow();

        const juce::Rectangle<int> area (x, y, width, height);
        g.setColour (captionColour);
        g.setFont (juce::Font (captions).withHeight (15.0f));
        // The caption box is 20 pixels wider than the cell and centred on it, on one line, and is
        // squeezed down to 60 percent width before it is cut short.
        g.drawFittedText (caption, x - 10, y + height + 4, width + 20, 18, juce::Justification::centredTop, 1,
                          0.6f);

        x += width + 24;
        // Leaves 30 pixels under each picture for its caption: a 4-pixel gap, the 18-pixel text
        // and 8 to spare.
        rowHeight = juce::jmax (rowHeight, height + 30);
        return area;
    }

    void newRow()
    {
        // Only a row with something in it moves y, so repeated calls leave no empty rows.
        if (x > margin)
            y += rowHeight;

        x = margin;
        rowHeight = 0;
    }

    // Includes the open row, which is 0 tall right after newRow, plus the bottom margin.
    int bottom() const { return y + rowHeight + margin; }

private:
    juce::Graphics& g;
    juce::Typeface::Ptr captions;
    int x = margin, y = margin, rowHeight = 0;
};

void drawSvg (juce::Graphics& g, Sheet& sheet, const juce::String& name, int width, int height)
{
    // Resources carry a suffix for their type. If the lookup, the parse or the SVG conversion
    // fails, the frame and caption are still drawn, so a broken document shows as an empty
    // labelled box.
    const auto text = resourceNamed (name + "_svg");
    const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data, text.size));
    const auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    const auto area = sheet.cell (width, height, name).toFloat();

    // A faint frame shows the document's whole viewBox, so its margins can be judged too.
    g.setColour (captionColour.withAlpha (0.18f));
    g.drawRect (area, 1.0f);

    // Scaled to fit the cell, centred and with its proportions kept, so a 55 x 55 viewBox fills a
    // 72 x 72 cell.
    if (drawable != nullptr)
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void drawPicture (juce::Graphics& g, Sheet& sheet, const juce::String& name, float scale)
{
    const auto data = resourceNamed (name + "_png");
    const auto image = juce::ImageFileFormat::loadFrom (data.data, static_cast<size_t> (data.size));
    // The cell is the native size times the scale: a picture 1200 pixels wide at 0.5 gets a
    // 600-pixel cell, while the caption keeps the native size. A picture that fails to load is a
    // null image of 0 x 0 and leaves only its caption.
    const auto width = juce::roundToInt (static_cast<float> (image.getWidth()) * scale);
    const auto height = juce::roundToInt (static_cast<float> (image.getHeight()) * scale);
    const auto caption =
        name + " (" + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()) + ")";
    const auto area = sheet.cell (width, height, caption);

    // The cell already has the picture's proportions, so stretching only resamples it.
    g.drawImage (image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace

int main (int argc, char** argv)
{
    juce::String outPath;

    // Only "--out PATH" is accepted. Any other argument, or --out given last, prints the usage and
    // exits with 0 for --help and 2 otherwise.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--out" && i + 1 < argc)
            outPath = argv[++i];
        else
        {
            std::cerr << "usage: tolm-contact-sheet --out SHEET.png\n"
                         "Draws every embedded picture, SVG document and font onto one PNG.\n";
            return argument == "--help" ? 0 : 2;
        }
    }

    if (outPath.isEmpty())
    {
        std::cerr << "tolm-contact-sheet: --out SHEET.png is required\n";
        return 2;
    }

    // The JUCE framework must be up before any typeface, image or Graphics is made.
    const juce::ScopedJuceInitialiser_GUI framework;

    const auto serif = typefaceNamed ("Tolmserif_otf");
    // The height is fixed at 4000 pixels and the canvas starts cleared; anything drawn past it is
    // lost, and usedHeight is clamped to it.
    juce::Image canvas (juce::Image::RGB, sheetWidth, 4000, true);
    int usedHeight = 0;

    {
        // Graphics and Sheet live in this block so that drawing is finished before the canvas is
        // cut and saved.
        juce::Graphics g (canvas);
        g.fillAll (sheetColour);
        Sheet sheet (g, serif);

        sheet.heading ("Icons of the look-and-feel (viewBox 55 x 55, drawn at 72 x 72)");
        for (const auto* name : {"dialGlyph1", "dialGlyph2", "dialGlyph3", "dialGlyph4", "dialGlyph5",
                                 "dialGlyph6", "dialGlyph7", "dialGlyph8", "dialGlyph9"})
            drawSvg (g, sheet, name, 72, 72);
        sheet.newRow();
        for (const auto* name : {"shredIcon", "pressIcon", "rendIcon", "orbitalIcon", "turbidIcon",
                                 "etceteraIcon", "artifactIcon", "mirrorIcon", "riftIcon", "previousIcon",
                                 "nextIcon", "optionsIcon", "lockOpenIcon", "lockClosedIcon"})
            drawSvg (g, sheet, name, 72, 72);

        sheet.heading (
            "Ornaments of the window: the plaque at its own size, the corners at 2x, the vines at 1.2x");
        drawSvg (g, sheet, "titlePlaque", 130, 360);
        for (const auto* name : {"cornerTopLeft", "cornerTopRight", "cornerBottomLeft", "cornerBottomRight"})
            drawSvg (g, sheet, name, 140, 140);
        for (const auto* name : {"vineCross", "vineSprig1", "vineSprig2", "vineSprig3", "vineSprig4"})
            drawSvg (g, sheet, name, 120, 120);

        sheet.heading ("Backgrounds (at half size)");
        for (const auto* name : {"backgroundSmall", "backgroundMedium", "backgroundLarge"})
            drawPicture (g, sheet, name, 0.5f);

        sheet.heading ("Visualizer masks and shades (native size)");
        for (const auto* name : {"artifactMask", "artifactShade", "mirrorMask"})
            drawPicture (g, sheet, name, 1.0f);
        sheet.newRow();
        for (const auto* name : {"mirrorShade", "riftMask", "riftShade"})
            drawPicture (g, sheet, name, 1.0f);

        sheet.heading ("Fonts");
        sheet.newRow();
        for (const auto* role : {"Tolmfont_ttf", "Tolmfontnormal_ttf", "Sarnexfont_ttf", "Tolmserif_otf"})
        {
            const auto face = typefaceNamed (role);
            // The full usable width puts each font on its own row. The caption is the resource
            // name up to "_", followed by the typeface's name and style.
            const auto area = sheet.cell (sheetWidth - 2 * margin, 52,
                                          juce::String (role).upToFirstOccurrenceOf ("_", false, false) +
                                              ": " + face->getName() + " " + face->getStyle());
            g.setColour (captionColour);
            g.setFont (juce::Font (face).withHeight (44.0f));
            g.drawText ("TOLM  Reverberation  MIx  +DRy  Artifact Mirror Rift  0123456789", area,
                        juce::Justification::centredLeft);
        }

        usedHeight = juce::jmin (canvas.getHeight(), sheet.bottom());
    }

    // Keeps only the rows that were used, counted from the top.
    const auto sheetImage = canvas.getClippedImage ({0, 0, sheetWidth, usedHeight});
    // A relative path is resolved from the working directory.
    juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    // FileOutputStream writes at the end of an existing file, so the old file is removed first.
    outFile.deleteFile();
    juce::FileOutputStream stream (outFile);
    juce::PNGImageFormat png;

    // Either a failed open or a failed encode ends with exit code 1.
    if (!stream.openedOk() || !png.writeImageToStream (sheetImage, stream))
    {
        std::cerr << "tolm-contact-sheet: cannot write " << outFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << outFile.getFullPathName() << " (" << sheetWidth << " x " << usedHeight << ")\n";
    return 0;
}
