#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vlm
{
/** The largest XML text read from outside, and how deep its elements may nest. */
constexpr size_t maxUntrustedXmlBytes = 16 * 1024 * 1024;
constexpr int maxUntrustedXmlDepth = 64;

/** The one way XML from outside (files on disk, states from hosts) reaches
    the framework's parser, which reads past its buffer on a UTF-8 sequence
    cut short, expands DOCTYPE entities without end and recurses once per
    nesting level. The text is handed to it only when it is well-formed UTF-8
    without zero bytes, at most maxBytes long, holds no declaration ("<!"
    other than comments and CDATA sections: no DOCTYPE, no ENTITY; none of
    our files uses them) and nests elements at most maxUntrustedXmlDepth
    deep. Anything refused, and anything the framework cannot parse, gives
    nullptr. A UTF-8 byte-order mark at the start is skipped. When given,
    refused tells whether text that was there failed these checks (as
    opposed to no text, or text the framework could not parse). */
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const void* data, size_t size,
                                                    size_t maxBytes = maxUntrustedXmlBytes, bool* refused = nullptr);

/** The file's bytes through parseUntrustedXml; nullptr when it cannot be read
    or is larger than maxBytes (which is not read at all). */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile(const juce::File& file,
                                                        size_t maxBytes = maxUntrustedXmlBytes);

/** The framework's binary form of a plug-in state ("VC2!", a 32-bit
    little-endian text length, the text and a zero byte), read like
    AudioProcessor::getXmlFromBinary but through parseUntrustedXml. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFromBinary(const void* data, size_t size, bool* refused = nullptr);

/** For framework classes that parse a file as XML themselves
    (juce::PropertiesFile): a file there that parseUntrustedXml would refuse
    is renamed to a free name beside it ending in ".unreadable", so the class
    starts empty and nothing is lost. An empty or absent file is left alone.
    False only when such a file could not be moved. */
bool setAsideRefusedXmlFile(const juce::File& file, size_t maxBytes = maxUntrustedXmlBytes);

/** Whether the text passes the checks above, without parsing it. */
bool isAcceptableUntrustedXml(const void* data, size_t size, size_t maxBytes);
} // namespace vlm
