#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace korvo
{

/** Reading and writing the XML documents the plug-in keeps: host state, preset files, clipboard
    text and settings files. Whatever bytes they hold, reading never crashes, hangs or asserts,
    and a write either replaces the whole file or leaves the old one as it was. */
class XmlStore
{
public:
    /** Files, and texts of more bytes than this (a clipboard holds anything), are not read at
        all: no document of ours comes near it. */
    static constexpr juce::int64 maximumFileSize = 32 * 1024 * 1024;

    /** An outer element with more attributes than this makes the document unusable: no document
        of ours has more than a few dozen, and every attribute name is pooled process-wide. */
    static constexpr int maximumAttributes = 4096;

    /** Text from raw bytes: up to the first zero byte, UTF-8 (with or without its byte order
        mark) when valid, else taken as Windows-1252; UTF-16 when it starts with its mark. */
    static juce::String textFromBytes (const void* data, size_t numBytes);

    /** The document element of a text with its tag and attributes, or null when the text is no
        well-formed document. Every reader of ours uses the outer element's attributes alone, so
        child elements and text are checked for form but not kept. The text is scanned without
        recursion, so no depth of nesting can exhaust a stack. A document type declaration
        makes the text unusable: its entities could expand without bound or name other files.
        A text longer than maximumFileSize bytes is not read. */
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

    /** The document element of a file, or null when it is missing, empty, not a plain file, too
        large, unreadable or malformed. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    /** What stands at a path that is read as a document. */
    enum class FileContent
    {
        document,   // a document was read
        nothing,    // nothing stands there, or a plain file with no text but blanks and zero bytes
        unreadable  // something stands there that gives no document: a file too large, one that
                    // cannot be opened, one this reader declines or that is malformed, a folder, a
                    // device, a link that leads nowhere. What it holds is unknown.
    };

    /** parseFile, saying also what stood at the path. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, FileContent& found);

    /** Unwraps the state blob that juce::AudioProcessor::copyXmlToBinary makes ("VC2!", a 32-bit
        length, the text); null when the data is no such blob. */
    static std::unique_ptr<juce::XmlElement> parseProcessorState (const void* data, int sizeInBytes);

    /** Writes the element as a document into a temporary file beside the target, checks that
        every byte arrived, and only then puts it in the target's place. False when anything
        failed; the target is then unchanged. */
    static bool writeFile (const juce::XmlElement& element, const juce::File& target,
                           const juce::XmlElement::TextFormat& format);

    /** Writes the bytes the same way: into a temporary file beside the target (made with
        juce::TemporaryFile's option flags), checked byte for byte, then put in the target's place.
        False when anything failed; the target is then unchanged. A link standing at the target
        stays: the file it leads to is replaced instead, and when it leads to no file nothing is
        written. */
    static bool writeBytes (const void* data, size_t numBytes, const juce::File& target, int temporaryFileFlags = 0);

    /** The document form of preset and settings files: the XML declaration, attribute lines
        wrapped at 60 characters, CR LF line ends. */
    static juce::XmlElement::TextFormat documentFormat();

    /** juce::XmlElement::getDoubleAttribute, safe for any text and exact on every system: JUCE
        adds up an exponent's digits in an int, so an exponent longer than nine digits is first
        shortened to one that still gives infinity or zero; the number is the nearest double. */
    static double getDoubleAttribute (const juce::XmlElement& element, const juce::String& name, double defaultValue);

    /** Tag comparison ignoring case (JUCE's own asserts when only the case differs). */
    static bool hasTagIgnoringCase (const juce::XmlElement& element, const juce::String& tag);

    XmlStore() = delete;
};

} // namespace korvo
