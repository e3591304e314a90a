#include "XmlFileReader.h"

#include "Utf8Text.h"

#include <filesystem>

std::unique_ptr<juce::XmlElement> XmlFileReader::read (const juce::File& file)
{
    // Devices and pipes would block or never end; only plain files (or links to them) are read.
    std::error_code error;

    if (file == juce::File() || ! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;

    if ((juce::int64) in.readIntoMemoryBlock (bytes, (ssize_t) (maximumBytes + 1)) > maximumBytes)
        return {};

    return parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> XmlFileReader::parse (const void* data, size_t numBytes)
{
    // Our documents are UTF-8, and the framework's strings are only safe with well-formed text.
    if (data == nullptr || ! Utf8Text::isValid (data, numBytes))
        return {};

    const auto text = juce::String::createStringFromData (data, (int) numBytes);

    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    // The framework's parser never returns from a processing instruction followed by text inside
    // an element. Our files have none apart from the declaration at the top.
    auto body = text.trimStart();

    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    if (body.contains ("<?"))
        return {};

    return juce::parseXML (text);
}
