/*
 * Turns an enciphered text back into plain text. The constructor calls buildCipherTables, which
 * fills the alphabet from its stored base-64 form and pairs each special character with a token.
 * decipher then shifts every character back by the key, base-64-decodes the result and swaps the
 * tokens back. decipher reads only the tables, so they must be built before it is called.
 */
#include "ui/notifications/TextCipher.h"

#include "processor/state/XmlStore.h"

namespace korvo
{
    namespace
    {
        // The private alphabet (the 64 characters of JUCE's base-64 form, shuffled), itself in
        // that form so that it does not read as a list of characters either.
        constexpr const char* storedAlphabet =
            "64.0HDLXICRFEmSzvVU1jGYLU1MqomUGg2JvcVZzMVTK0VLJolY4PjXxMmaP4RRyzzS3TGUYEFZAckcCMkVEI0cuA";

        // Characters that the enciphered form carries as tokens: the prefix, then the index.
        constexpr const char* specials[] = { ":", "/", ".", "-" };
        // A token is this prefix followed by the special character's index, from ^k0 for ":" up to
        // ^k3 for "-".
        constexpr const char* tokenPrefix = "^k";
    }

    TextCipher::TextCipher (juce::String keyToUse)
        : key (std::move (keyToUse))
    {
        jassert (key.isNotEmpty());
        buildCipherTables();
    }

    void TextCipher::buildCipherTables()
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (storedAlphabet);
        // If the stored form cannot be decoded, the alphabet stays empty, and decipher then
        // collects nothing and returns an empty text.
        alphabet = block.isEmpty() ? juce::String() : juce::String::fromUTF8 (static_cast<const char*> (block.getData()),
                                                                              static_cast<int> (block.getSize()));
        alphabetLength = alphabet.length();

        specialCharacters.clear();
        tokens.clear();

        for (auto* special : specials)
        {
            // The token is numbered by the list's size before the add, so token i always stands
            // for specials[i].
            tokens.add (tokenPrefix + juce::String (specialCharacters.size()));
            specialCharacters.add (special);
        }
    }

    juce::String TextCipher::decipher (const juce::String& enciphered) const
    {
        const auto keyLength = key.length();
        juce::String collected;
        collected.preallocateBytes (static_cast<size_t> (enciphered.getNumBytesAsUTF8()) + 1);

        int i = 0;

        for (auto p = enciphered.getCharPointer(); ! p.isEmpty(); ++i)
        {
            // A character outside the alphabet counts as index -1.
            const auto c = alphabet.indexOfChar (p.getAndAdvance());
            // The key is used cyclically. A key character outside the alphabet gives -1, which
            // shifts the character forward by one place instead.
            const auto k = keyLength > 0 ? alphabet.indexOfChar (key[i % keyLength]) : 0;
            // The double modulo keeps the index within 0 to length-1 when c - k is negative. With
            // 64 characters, c = 5 and k = 10 give -5 % 64 = -5, then (-5 + 64) % 64 = 59.
            const auto v = alphabetLength > 0 ? ((c - k) % alphabetLength + alphabetLength) % alphabetLength : 0;

            if (alphabetLength > 0)
                collected += juce::String::charToString (alphabet[v]);
        }

        juce::MemoryBlock block;

        // If the text is not base 64, or decodes to fewer than two bytes, the shifted text is
        // returned as it stands, tokens included.
        if (block.fromBase64Encoding (collected) && block.getSize() >= 2)
            return restoreSpecialCharacters (XmlStore::textFromBytes (block.getData(), block.getSize()));

        return collected;
    }

    juce::String TextCipher::restoreSpecialCharacters (juce::String text) const
    {
        for (int i = 0; i < tokens.size(); ++i)
            text = text.replace (tokens[i], specialCharacters[i]);

        return text;
    }
}
