/*
 * Checks that the resources embedded in the build are exactly the expected set, and that each one
 * decodes into what it is used as. Pictures must be opaque 8-bit RGB PNGs of a fixed size, SVG
 * documents must parse into drawables whose ink stays inside their viewBox, and fonts must become
 * four distinct typefaces that can draw the window's letters. Every test reads its bytes through
 * resource() and walks the case tables below. The last test is compiled only when the build
 * defines the binary paths, and it searches each built binary for resource bytes and each bundle
 * for font licence texts.
 */
#include <BinaryData.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

// The drawing code uses every embedded picture, document and font unchecked: each one must decode
// into what its role needs.

namespace
{
// A view of the embedded bytes themselves: the image cache keys pictures by their address, as it
// will in the editor.
struct Resource
{
    // Points straight into the embedded array, so the address stays the same for the whole run and
    // can serve as the image cache key.
    const char* data = nullptr;
    // Written through the reference argument of getNamedResource, which is why it is an int rather
    // than a size_t.
    int size = 0;

    // Decodes exactly size bytes as UTF-8, so the embedded data needs no terminating zero.
    juce::String text() const { return juce::String::fromUTF8 (data, size); }
    // Copies the bytes into a block that fileContains can search for inside a built binary.
    juce::MemoryBlock bytes() const { return {data, static_cast<size_t> (size)}; }
};

// Looks a resource up by its generated identifier, such as "riftShade_png", not by its original
// file name.
Resource resource (const char* name)
{
    Resource found;
    // The returned pointer is only useful together with the size filled in by the same call.
    found.data = BinaryData::getNamedResource (name, found.size);
    return found;
}

// Pixels whose brightness differs clearly from the given ground.
int inkPixels (const juce::Image& image, juce::Colour ground)
{
    // A pixel counts when its HSB brightness differs from the ground's by more than 0.25. For
    // example, ground 0xff18141b has brightness 27/255, about 0.11, and ink 0xffaba9a8 has
    // 171/255, about 0.67, so text pixels clear the threshold easily.
    int count = 0;

    // Reads every pixel one by one, which costs width times height lookups per call.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (std::abs (image.getPixelAt (x, y).getBrightness() - ground.getBrightness()) > 0.25f)
                ++count;

    return count;
}

// Expected pixel size of a decoded picture, checked against the image cache's result.
struct PictureCase
{
    const char* name;
    int width, height;
};

// Three background sizes plus six mask and shade pictures that share one 374 by 245 size. The
// table test also requires these names to exist.
const PictureCase pictureCases[] = {
    {"backgroundSmall_png", 792, 484}, {"backgroundMedium_png", 954, 583}, {"backgroundLarge_png", 1080, 660},
    {"artifactMask_png", 374, 245},    {"artifactShade_png", 374, 245},    {"mirrorMask_png", 374, 245},
    {"mirrorShade_png", 374, 245},     {"riftMask_png", 374, 245},         {"riftShade_png", 374, 245},
};

// viewBox holds four space-separated numbers, "x y w h". The document test reads the width and
// height from tokens 2 and 3.
struct DocumentCase
{
    const char* name;
    const char* viewBox;
};

// Every entry has its origin at 0 0, which the drawing check depends on when it maps the viewBox
// onto the test image.
const DocumentCase documentCases[] = {
    {"dialGlyph1_svg", "0 0 55 55"},       {"dialGlyph2_svg", "0 0 55 55"},
    {"dialGlyph3_svg", "0 0 55 55"},       {"dialGlyph4_svg", "0 0 55 55"},
    {"dialGlyph5_svg", "0 0 55 55"},       {"dialGlyph6_svg", "0 0 55 55"},
    {"dialGlyph7_svg", "0 0 55 55"},       {"dialGlyph8_svg", "0 0 55 55"},
    {"dialGlyph9_svg", "0 0 55 55"},       {"shredIcon_svg", "0 0 55 55"},
    {"pressIcon_svg", "0 0 55 55"},        {"rendIcon_svg", "0 0 55 55"},
    {"orbitalIcon_svg", "0 0 55 55"},      {"turbidIcon_svg", "0 0 55 55"},
    {"etceteraIcon_svg", "0 0 55 55"},     {"artifactIcon_svg", "0 0 55 55"},
    {"mirrorIcon_svg", "0 0 55 55"},       {"riftIcon_svg", "0 0 55 55"},
    {"previousIcon_svg", "0 0 55 55"},     {"nextIcon_svg", "0 0 55 55"},
    {"optionsIcon_svg", "0 0 55 55"},      {"lockOpenIcon_svg", "0 0 55 55"},
    {"lockClosedIcon_svg", "0 0 55 55"},   {"titlePlaque_svg", "0 0 130 360"},
    {"cornerTopLeft_svg", "0 0 70 70"},    {"cornerTopRight_svg", "0 0 70 70"},
    {"cornerBottomLeft_svg", "0 0 70 70"}, {"cornerBottomRight_svg", "0 0 70 70"},
    {"vineCross_svg", "0 0 100 100"},      {"vineSprig1_svg", "0 0 100 100"},
    {"vineSprig2_svg", "0 0 100 100"},     {"vineSprig3_svg", "0 0 100 100"},
    {"vineSprig4_svg", "0 0 100 100"},
};

// Each font must load into a face whose name and style differ from every other entry's.
const char* const fontCases[] = {"Tolmfont_ttf", "Tolmfontnormal_ttf", "Sarnexfont_ttf", "Tolmserif_otf"};
} // namespace

// Builds one list of names from all three case tables and compares it with the generated resource
// list. Any extra, missing or duplicated resource makes the two joined strings differ.
TEST (EmbeddedResources, TableHoldsExactlyThePicturesDocumentsAndFonts)
{
    juce::StringArray expected;

    for (const auto& picture : pictureCases)
        expected.add (picture.name);
    for (const auto& document : documentCases)
        expected.add (document.name);
    for (const auto* font : fontCases)
        expected.add (font);

    juce::StringArray embedded;

    // namedResourceList and namedResourceListSize are generated alongside the resource data.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        embedded.add (BinaryData::namedResourceList[i]);

    // Both lists are sorted case-sensitively so that table order and generator order don't matter.
    // Joining them makes a failure print both lists in full.
    expected.sort (false);
    embedded.sort (false);
    EXPECT_EQ (embedded.joinIntoString (" "), expected.joinIntoString (" "));
}

TEST (EmbeddedResources, PicturesArePlainRgbPngsOfTheirSize)
{
    for (const auto& picture : pictureCases)
    {
        SCOPED_TRACE (picture.name);
        const auto data = resource (picture.name);
        // 33 bytes is the shortest prefix that holds the 8-byte signature and the whole first
        // chunk: 4 length bytes, 4 type bytes, 13 data bytes and a 4-byte CRC.
        ASSERT_GT (data.size, 33);

        // The header's first chunk says what the file stores: 8 bits per channel, colour type 2
        // (RGB, no alpha channel, no palette).
        const auto* bytes = reinterpret_cast<const juce::uint8*> (data.data);
        ASSERT_EQ (std::memcmp (bytes, "\x89PNG\r\n\x1a\n", 8), 0);
        // The first chunk starts after the signature and its 4-byte length, at offset 12.
        ASSERT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        // The IHDR data starts at offset 16, with width at 16 to 19 and height at 20 to 23. That
        // puts bit depth at 24 and colour type at 25.
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 2) << "colour type";

        // What the editor will do with it: the image cache decodes it into an opaque picture.
        const auto image = juce::ImageCache::getFromMemory (data.data, data.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        // A picture decoded without an alpha channel confirms, from the decoder's side, the colour
        // type read from the header.
        EXPECT_FALSE (image.hasAlphaChannel());
    }
}

TEST (EmbeddedResources, DocumentsParseIntoDrawablesInsideTheirViewBox)
{
    for (const auto& document : documentCases)
    {
        SCOPED_TRACE (document.name);
        const auto data = resource (document.name);
        const auto xml = juce::XmlDocument::parse (data.text());
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));
        // Trims the attribute and turns commas into spaces, so "0,0,55,55" and "0 0 55 55" compare
        // equal.
        EXPECT_EQ (xml->getStringAttribute ("viewBox").trim().replace (",", " "),
                   juce::String (document.viewBox));

        const auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);

        // Drawn at twice its size into a picture with a margin all round, the document shows ink,
        // and none of it outside its viewBox, the area the artwork was drawn for. (The drawable's
        // own bounds would not do: they include the control points of curves.)
        const auto box = juce::StringArray::fromTokens (document.viewBox, false);
        // For example, "0 0 130 360" gives a width of 130 and a height of 360.
        const int width = box[2].getIntValue(), height = box[3].getIntValue();
        constexpr int margin = 16;
        // For a 55 by 55 document the image is 142 pixels square. The final true clears it to
        // transparent, so only drawn pixels have alpha.
        juce::Image image (juce::Image::ARGB, width * 2 + 2 * margin, height * 2 + 2 * margin, true);
        {
            juce::Graphics g (image);
            // Scales first and then translates, so viewBox (0,0) lands at (16,16) and (55,55)
            // lands at (126,126).
            drawable->draw (g, 1.0f, juce::AffineTransform::scale (2.0f).translated (margin, margin));
        }
        // Growing the area by 2 pixels tolerates anti-aliased edges. For 55 by 55, the area
        // (16,16,110,110) becomes (14,14,114,114).
        const auto inside = juce::Rectangle<int> (margin, margin, width * 2, height * 2).expanded (2);
        int opaque = 0, outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    ++(inside.contains (x, y) ? opaque : outside);
        EXPECT_EQ (outside, 0) << "ink outside the viewBox";
        // At twice the size the drawn area is four times width times height, so this threshold is
        // 1% of it. For 55 by 55 that is 3025*4/100 = 121 pixels.
        EXPECT_GT (opaque, width * height * 4 / 100) << "too little ink to see";
    }
}

TEST (EmbeddedResources, FontsBecomeTypefacesThatDrawText)
{
    juce::StringArray families;

    for (const auto* name : fontCases)
    {
        SCOPED_TRACE (name);
        const auto data = resource (name);
        const auto typeface =
            juce::Typeface::createSystemTypefaceFor (data.data, static_cast<size_t> (data.size));
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().isNotEmpty());
        // Name plus style, so two faces from one family still count as different.
        families.add (typeface->getName() + " " + typeface->getStyle());

        // Every letter the window writes has an outline of its own (a missing one would come out
        // as the face's blank default character).
        for (auto letter : juce::String ("TOLMReverbationDRyIx+0123456789.%"))
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            // A one-character string gives that character's glyph as entry 0.
            typeface->getGlyphPositions (juce::String::charToString (letter), glyphs, offsets);
            ASSERT_FALSE (glyphs.isEmpty());
            juce::Path outline;
            typeface->getOutlineForGlyph (glyphs[0], outline);
            EXPECT_FALSE (outline.isEmpty()) << "no glyph for " << juce::String::charToString (letter);
        }

        // Draws "TOLM" at 40 pixels in ink colour on the ground and expects more than 300 pixels
        // that stand out from the ground.
        const juce::Font font (typeface);

        const juce::Colour ground (0xff18141b);
        juce::Image image (juce::Image::RGB, 300, 60, true);
        {
            juce::Graphics g (image);
            g.fillAll (ground);
            g.setColour (juce::Colour (0xffaba9a8));
            g.setFont (font.withHeight (40.0f));
            g.drawText ("TOLM", image.getBounds(), juce::Justification::centred);
        }
        EXPECT_GT (inkPixels (image, ground), 300);
    }

    // Four faces, not one face four times.
    families.removeDuplicates (false);
    // After duplicates are removed case-sensitively, four entries remain only if every font gave
    // its own name and style.
    EXPECT_EQ (families.size(), 4) << families.joinIntoString (", ");
}

#if defined(TOLM_VST3_BINARY)
namespace
{
// Loads the whole file and scans it with std::search. An unreadable file, or one shorter than the
// needle, counts as not containing it.
bool fileContains (const juce::File& file, const juce::MemoryBlock& needle)
{
    juce::MemoryBlock haystack;

    if (!file.loadFileAsData (haystack) || haystack.getSize() < needle.getSize())
        return false;

    const auto* begin = static_cast<const char*> (haystack.getData());
    const auto* end = begin + haystack.getSize();
    const auto* first = static_cast<const char*> (needle.getData());
    // A match exists exactly when the search stops before the end.
    return std::search (begin, end, first, first + needle.getSize()) != end;
}
} // namespace

TEST (EmbeddedResources, EveryPlugInFormatCarriesThemAndTheFontLicences)
{
    // The build supplies these paths as macros, one for each plug-in format.
    for (const auto* binary : {TOLM_VST3_BINARY, TOLM_LV2_BINARY, TOLM_STANDALONE_BINARY})
    {
        SCOPED_TRACE (binary);
        const juce::File file (binary);
        ASSERT_TRUE (file.existsAsFile());

        // Checks one resource of each kind: a PNG, two SVGs and a font.
        for (const auto* name : {"riftShade_png", "titlePlaque_svg", "lockClosedIcon_svg", "Sarnexfont_ttf"})
            EXPECT_TRUE (fileContains (file, resource (name).bytes())) << name;
    }

    for (const auto* bundle : {TOLM_VST3_BUNDLE, TOLM_LV2_BUNDLE})
    {
        SCOPED_TRACE (bundle);
        // Searches the whole bundle tree, subfolders included, for .txt files.
        const auto licences = juce::File (bundle).findChildFiles (juce::File::findFiles, true, "*.txt");
        juce::StringArray names;
        for (const auto& licence : licences)
            if (licence.loadFileAsString().containsIgnoreCase ("Open Font License"))
                names.add (licence.getFileName());
        names.sort (false);
        // Exactly these three licence files must be present. A bundle with one more or one fewer
        // fails.
        EXPECT_EQ (names.joinIntoString (" "), "fonts-breip.txt fonts-cabinsketch.txt fonts-ebgaramond.txt");
    }
}
#endif
