#include "processor/state/XmlStore.h"

#include "platform/SystemFiles.h"
#include "platform/SystemFolders.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <cstring>
#include <limits>

namespace korvo
{

namespace
{
    // The wrapping of juce::AudioProcessor::copyXmlToBinary: "VC2!" read as a little-endian int.
    constexpr juce::uint32 processorStateMagic = 0x21324356;

    // JUCE's reader of undeclared text takes UTF-16 two bytes at a time straight from the data,
    // which must then be aligned: the bytes of a host or a file can stand anywhere.
    juce::String stringFromAlignedCopy (const char* bytes, size_t numBytes)
    {
        const juce::MemoryBlock copy (bytes, numBytes);
        return juce::String::createStringFromData (copy.getData(), static_cast<int> (numBytes));
    }

    /** A forward-only scanner over UTF-8 text. The structure of XML is all ASCII, so names and
        values cut out at ASCII delimiters stay valid UTF-8. */
    class DocumentScanner
    {
    public:
        DocumentScanner (const char* text, size_t numBytes) : position (text), end (text + numBytes) {}

        std::unique_ptr<juce::XmlElement> readDocument()
        {
            if (remaining() >= 3 && std::memcmp (position, "\xef\xbb\xbf", 3) == 0)
                position += 3;

            if (! skipMisc())
                return {};

            if (! startsWith ("<"))
                return {};

            ++position;
            juce::String tag;
            Attributes attributes;
            bool selfClosing = false;

            if (! readStartTag (tag, &attributes, selfClosing))
                return {};

            if (! selfClosing && ! skipContent())
                return {};

            // Whatever follows the document element is ignored, as JUCE's own reader does.
            auto element = std::make_unique<juce::XmlElement> (tag);

            for (auto& [name, value] : attributes)
                element->setAttribute (name, value);

            return element;
        }

    private:
        using Attributes = std::vector<std::pair<juce::Identifier, juce::String>>;

        size_t remaining() const noexcept { return static_cast<size_t> (end - position); }

        bool startsWith (const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return remaining() >= length && std::memcmp (position, text, length) == 0;
        }

        static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

        static bool endsName (char c) noexcept
        {
            return isSpace (c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\''
                || c == '&' || c == 0;
        }

        void skipSpace() noexcept
        {
            while (position < end && isSpace (*position))
                ++position;
        }

        bool skipPast (const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);

            for (; remaining() >= length; ++position)
            {
                if (std::memcmp (position, terminator, length) == 0)
                {
                    position += length;
                    return true;
                }
            }

            position = end;
            return false;
        }

        // Blanks, comments and processing instructions (the XML declaration among them).
        bool skipMisc() noexcept
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    position += 4;

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    position += 2;

                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    // A document type declaration, or any other "<!", is not accepted.
                    return ! startsWith ("<!");
                }
            }
        }

        bool readName (juce::String& name)
        {
            const auto* start = position;

            while (position < end && ! endsName (*position))
                ++position;

            if (position == start)
                return false;

            name = juce::String::fromUTF8 (start, static_cast<int> (position - start));
            return juce::XmlElement::isValidXmlName (name);
        }

        static void appendCodePoint (std::string& out, juce::uint32 c)
        {
            char bytes[4];
            const auto count = juce::CharPointer_UTF8::getBytesRequiredFor (static_cast<juce::juce_wchar> (c));
            juce::CharPointer_UTF8 writer (bytes);
            writer.write (static_cast<juce::juce_wchar> (c));
            out.append (bytes, count);
        }

        bool readEntity (std::string& out)
        {
            // position is just past '&'; the entity must end with ';' inside the value.
            const auto* start = position;

            while (position < end && *position != ';' && *position != '"' && *position != '\'' && *position != '<')
                ++position;

            if (position >= end || *position != ';')
                return false;

            const juce::String entity (juce::String::fromUTF8 (start, static_cast<int> (position - start)));
            ++position;

            static const std::pair<const char*, char> named[] = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' },
                                                                  { "quot", '"' }, { "apos", '\'' } };

            for (auto& [name, character] : named)
            {
                if (entity.equalsIgnoreCase (name))
                {
                    out += character;
                    return true;
                }
            }

            if (! entity.startsWithChar ('#') || entity.length() < 2)
                return false;

            const auto hex = entity[1] == 'x' || entity[1] == 'X';
            const auto digits = entity.substring (hex ? 2 : 1);

            if (digits.isEmpty() || digits.length() > 8
                || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
                return false;

            const auto code = static_cast<juce::uint32> (hex ? digits.getHexValue64() : digits.getLargeIntValue());

            if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;

            appendCodePoint (out, code);
            return true;
        }

        bool readValue (juce::String& value)
        {
            if (position >= end || (*position != '"' && *position != '\''))
                return false;

            const auto quote = *position++;
            std::string decoded;

            while (position < end && *position != quote)
            {
                if (*position == '&')
                {
                    ++position;

                    if (! readEntity (decoded))
                        return false;
                }
                else
                {
                    const auto* start = position;

                    while (position < end && *position != quote && *position != '&')
                        ++position;

                    decoded.append (start, static_cast<size_t> (position - start));
                }
            }

            if (position >= end)
                return false;

            ++position;
            value = juce::String::fromUTF8 (decoded.data(), static_cast<int> (decoded.size()));
            return true;
        }

        // position is just past '<'. Reads the name and attributes up to '>' or "/>"; the
        // attributes are kept only when a list is given.
        bool readStartTag (juce::String& tag, Attributes* attributes, bool& selfClosing)
        {
            skipSpace();

            if (! readName (tag))
                return false;

            std::set<juce::String> seen;

            for (;;)
            {
                skipSpace();

                if (startsWith ("/>"))
                {
                    position += 2;
                    selfClosing = true;
                    return true;
                }

                if (startsWith (">"))
                {
                    ++position;
                    selfClosing = false;
                    return true;
                }

                juce::String name, value;

                if (! readName (name))
                    return false;

                skipSpace();

                if (! startsWith ("="))
                    return false;

                ++position;
                skipSpace();

                if (! readValue (value))
                    return false;

                // Of several attributes of one name the first counts, as a lookup would find it.
                if (attributes != nullptr && seen.insert (name).second)
                {
                    if (static_cast<int> (attributes->size()) >= XmlStore::maximumAttributes)
                        return false;

                    attributes->emplace_back (name, value);
                }
            }
        }

        // The content of the document element, up to and including its end tag. Only the depth
        // is counted; the names of end tags are not compared, as JUCE's own reader does not.
        bool skipContent()
        {
            size_t depth = 1;

            while (depth > 0)
            {
                while (position < end && *position != '<')
                    ++position;

                if (position >= end)
                    return false;

                if (startsWith ("</"))
                {
                    if (! skipPast (">"))
                        return false;

                    --depth;
                }
                else if (startsWith ("<!--"))
                {
                    position += 4;

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    position += 9;

                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    position += 2;

                    if (! skipPast ("?>"))
                        return false;
                }
                else if (startsWith ("<!"))
                {
                    return false;
                }
                else
                {
                    ++position;
                    juce::String tag;
                    bool selfClosing = false;

                    if (! readStartTag (tag, nullptr, selfClosing))
                        return false;

                    if (! selfClosing)
                        ++depth;
                }
            }

            return true;
        }

        const char* position;
        const char* const end;
    };
}

juce::String XmlStore::textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    auto* bytes = static_cast<const char*> (data);
    numBytes = std::min (numBytes, static_cast<size_t> (std::numeric_limits<int>::max()));

    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                          || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return stringFromAlignedCopy (bytes, numBytes);

    if (const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, numBytes)))
        numBytes = static_cast<size_t> (zero - bytes);

    // The mark is taken off here: JUCE's own reader looks one byte past a text that holds
    // nothing else.
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (numBytes == 0)
        return {};

    if (juce::CharPointer_UTF8::isValidString (bytes, static_cast<int> (numBytes)))
        return juce::String::fromUTF8 (bytes, static_cast<int> (numBytes));

    // Not UTF-8: JUCE reads it as Windows-1252, so that every byte still means a character.
    return stringFromAlignedCopy (bytes, numBytes);
}

std::unique_ptr<juce::XmlElement> XmlStore::parseText (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);

    if (numBytes > static_cast<size_t> (maximumFileSize))
        return {};

    return DocumentScanner (bytes, numBytes).readDocument();
}

std::unique_ptr<juce::XmlElement> XmlStore::parseFile (const juce::File& file)
{
    auto found = FileContent::nothing;
    return parseFile (file, found);
}

std::unique_ptr<juce::XmlElement> XmlStore::parseFile (const juce::File& file, FileContent& found)
{
    found = FileContent::unreadable;

    // Devices and pipes are never opened, so reading cannot block.
    const auto check = SystemFiles::checkReadable (file);

    if (check.problem == SystemFiles::Problem::missing)
    {
        // A link that leads nowhere stands there all the same.
        if (! SystemFolders::isLink (file))
            found = FileContent::nothing;

        return {};
    }

    if (check.problem != SystemFiles::Problem::none)
        return {};

    const auto size = file.getSize();

    if (size == 0)
        found = FileContent::nothing;

    if (size <= 0 || size > maximumFileSize)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, static_cast<juce::pointer_sized_int> (maximumFileSize));
    auto element = parseText (textFromBytes (data.getData(), data.getSize()));

    if (element != nullptr)
    {
        found = FileContent::document;
    }
    else
    {
        // Only blanks and zero bytes, as a file cut short or zeroed by a crash can hold: nothing
        // that anyone could read.
        const auto* bytes = static_cast<const unsigned char*> (data.getData());
        const auto* end = bytes + data.getSize();

        if (data.getSize() >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
            bytes += 3;

        if (std::all_of (bytes, end, [] (unsigned char c) { return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
            found = FileContent::nothing;
    }

    return element;
}

std::unique_ptr<juce::XmlElement> XmlStore::parseProcessorState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != processorStateMagic)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    return parseText (textFromBytes (juce::addBytesToPointer (data, 8),
                                     static_cast<size_t> (std::min (sizeInBytes - 8, length))));
}

bool XmlStore::writeFile (const juce::XmlElement& element, const juce::File& target,
                          const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return writeBytes (text.getData(), text.getDataSize(), target);
}

bool XmlStore::writeBytes (const void* data, size_t numBytes, const juce::File& target, int temporaryFileFlags)
{
    auto destination = target;

    // A link at the target is the user's: it stays, and the file it leads to takes the bytes. A
    // link that leads nowhere is neither replaced nor followed to make a file where it points.
    if (SystemFolders::isLink (target))
    {
        destination = SystemFiles::resolveLinks (target);

        if (! destination.existsAsFile())
            return false;
    }

    if (destination.getFullPathName().isEmpty() || destination.isDirectory())
        return false;

    juce::TemporaryFile temporary (destination, temporaryFileFlags);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        const auto wrote = out.write (data, numBytes);
        out.flush();

        if (! wrote || out.getStatus().failed())
            return false;
    }

    // A full disk can cut a write short without the stream noticing: compare what landed.
    juce::MemoryBlock landed;

    if (! temporary.getFile().loadFileAsData (landed) || landed.getSize() != numBytes
        || (numBytes > 0 && std::memcmp (landed.getData(), data, numBytes) != 0))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

juce::XmlElement::TextFormat XmlStore::documentFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

double XmlStore::getDoubleAttribute (const juce::XmlElement& element, const juce::String& name, double defaultValue)
{
    if (! element.hasAttribute (name))
        return defaultValue;

    const std::string text (element.getStringAttribute (name).toRawUTF8());
    std::string bounded;
    bounded.reserve (text.size());

    for (size_t i = 0; i < text.size();)
    {
        const auto c = text[i];
        bounded += c;
        ++i;

        if (c != 'e' && c != 'E')
            continue;

        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            bounded += text[i++];

        auto digitsEnd = i;

        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            ++digitsEnd;

        auto firstSignificant = i;

        while (firstSignificant < digitsEnd && text[firstSignificant] == '0')
            ++firstSignificant;

        // Far beyond any double's exponent, yet safe to add the mantissa's extra digits to.
        if (digitsEnd - firstSignificant > 9)
            bounded += "999999999";
        else
            bounded.append (text, i, digitsEnd - i);

        i = digitsEnd;
    }

    // The standard library's conversion gives the nearest double on every system; JUCE's own
    // reader misses it for some texts in the Windows build. Out of range, JUCE's infinity or
    // zero stands.
    const auto* begin = bounded.data();
    const auto* end = begin + bounded.size();

    while (begin < end && juce::CharacterFunctions::isWhitespace (*begin))
        ++begin;

    const auto negative = begin < end && *begin == '-';

    if (begin < end && (*begin == '-' || *begin == '+'))
        ++begin;

    double value = 0.0;
    const auto read = std::from_chars (begin, end, value);

    if (read.ec == std::errc::result_out_of_range)
        return juce::String::fromUTF8 (bounded.data(), static_cast<int> (bounded.size())).getDoubleValue();

    if (read.ec != std::errc())
        return 0.0;

    return negative ? -value : value;
}

bool XmlStore::hasTagIgnoringCase (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

} // namespace korvo
