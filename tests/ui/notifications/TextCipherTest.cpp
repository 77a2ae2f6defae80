#include "ui/notifications/TextCipher.h"

#include <gtest/gtest.h>

using korvo::TextCipher;

namespace
{
    // The way the stored texts were made: special characters to tokens, JUCE's base-64 form,
    // then every character shifted forward over the alphabet by the key's character at its place.
    juce::String shiftForward (const TextCipher& cipher, const juce::String& text)
    {
        const auto& alphabet = cipher.getAlphabet();
        const auto& key = cipher.getKey();
        juce::String shifted;

        for (int i = 0; i < text.length(); ++i)
        {
            const auto v = alphabet.indexOfChar (text[i]);
            const auto k = alphabet.indexOfChar (key[i % key.length()]);
            shifted += juce::String::charToString (alphabet[(v + k) % alphabet.length()]);
        }

        return shifted;
    }

    juce::String encipher (const TextCipher& cipher, juce::String text)
    {
        for (int i = 0; i < cipher.getTokens().size(); ++i)
            text = text.replace (cipher.getSpecialCharacters()[i], cipher.getTokens()[i]);

        juce::MemoryBlock block (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return shiftForward (cipher, block.toBase64Encoding());
    }
}

TEST (TextCipher, TheAlphabetHoldsEveryBase64CharacterOnce)
{
    const TextCipher cipher ("Wn4cTa");
    const auto& alphabet = cipher.getAlphabet();
    const juce::String base64 (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");

    EXPECT_EQ (alphabet.length(), base64.length());

    for (int i = 0; i < base64.length(); ++i)
        EXPECT_EQ (alphabet.indexOfChar (base64[i]), alphabet.lastIndexOfChar (base64[i])) << base64[i];

    EXPECT_TRUE (alphabet.containsOnly (base64));
    EXPECT_NE (alphabet, base64) << "the alphabet is a private order";
}

TEST (TextCipher, DeciphersWhatWasEncipheredWithTheSameKey)
{
    for (auto* key : { "Wn4cTa", "aaaaaa", "Z", "0123456789+." })
    {
        const TextCipher cipher (key);

        for (auto* text : { "https://notices.velmora.invalid/v1/", "a-b.c:d/e", "ab", "no specials at all",
                            "\xc3\xa4\xc3\xb6 in UTF-8" })
        {
            const auto plain = juce::String (juce::CharPointer_UTF8 (text));
            const auto enciphered = encipher (cipher, plain);
            EXPECT_NE (enciphered, plain);
            EXPECT_EQ (cipher.decipher (enciphered), plain) << key << ": " << text;
        }
    }

    // The tokens are what the enciphered form carries instead of the special characters.
    const TextCipher cipher ("Wn4cTa");
    EXPECT_EQ (cipher.getTokens(), juce::StringArray ({ "^k0", "^k1", "^k2", "^k3" }));
    EXPECT_EQ (cipher.restoreSpecialCharacters ("x^k0^k1^k1y^k2z^k3"), "x://y.z-");
}

TEST (TextCipher, ATextThatIsNoBase64FormComesBackShiftedOnly)
{
    const TextCipher cipher ("Wn4cTa");

    // No "." at all, and a form of a single byte, are returned as the shifted text.
    EXPECT_EQ (cipher.decipher (shiftForward (cipher, "plainText")), "plainText");

    const auto oneByte = juce::MemoryBlock ("A", 1).toBase64Encoding();
    EXPECT_EQ (cipher.decipher (shiftForward (cipher, oneByte)), oneByte);

    EXPECT_EQ (cipher.decipher (""), "");

    // A character outside the alphabet still gives a character of the alphabet.
    const auto odd = cipher.decipher ("#");
    ASSERT_EQ (odd.length(), 1);
    EXPECT_GE (cipher.getAlphabet().indexOfChar (odd[0]), 0);
}
