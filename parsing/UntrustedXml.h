#pragma once

#include "parsing/StrictXmlReader.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vlm
{
/** The largest XML text read from outside, and how deep its elements may nest. */
constexpr size_t maxUntrustedXmlBytes = 16 * 1024 * 1024;
constexpr int maxUntrustedXmlDepth = 64;

/** The one way XML from outside (files on disk, states from hosts) is read.
    The framework's parser reads past its buffer on a UTF-8 sequence cut
    short, expands DOCTYPE entities without end and recurses once per nesting
    level, so it never sees such text: the text must be well-formed UTF-8
    without zero bytes, at most maxBytes long, and XML of the strict form
    StrictXmlReader reads (no declarations, no DOCTYPE, no ENTITY; elements
    nested at most maxUntrustedXmlDepth deep), which that reader turns into
    the tree without recursion. A UTF-8 byte-order mark at the start is
    skipped. Anything else gives nullptr. When given, refused tells whether
    text that was there was refused (as opposed to no text, or text that
    does not start with markup and so is no XML at all). References to code
    points Unicode has no character for refuse the text unless
    invalidCharacterReferences says otherwise. */
std::unique_ptr<juce::XmlElement>
parseUntrustedXml(const void* data, size_t size, size_t maxBytes = maxUntrustedXmlBytes,
                  bool* refused = nullptr,
                  StrictXmlReader::InvalidCharacterReferences invalidCharacterReferences =
                      StrictXmlReader::InvalidCharacterReferences::refuse);

/** The file's bytes through parseUntrustedXml; nullptr when it cannot be read
    or is larger than maxBytes (which is not read at all). */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile(const juce::File& file,
                                                        size_t maxBytes = maxUntrustedXmlBytes);

/** The framework's binary form of a plug-in state ("VC2!", a 32-bit
    little-endian text length, the text and a zero byte), read like
    AudioProcessor::getXmlFromBinary but through parseUntrustedXml. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFromBinary(const void* data, size_t size, bool* refused = nullptr);

/** Whether parseUntrustedXml gives an element for the text (which is read
    and dropped). */
bool isAcceptableUntrustedXml(const void* data, size_t size, size_t maxBytes);
} // namespace vlm
