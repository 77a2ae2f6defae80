#pragma once

#include <juce_core/juce_core.h>

namespace korvo
{
    /** A small keyed text cipher over a private alphabet, so that a fixed text (the notification
        address) does not stand in the program as it reads. It hides the text from a casual look
        at the binary; it is no protection for a secret, and none is kept with it. */
    class TextCipher
    {
    public:
        /** The key must not be empty. */
        explicit TextCipher (juce::String key);

        /** Shifts every character back by the key's character at its place, over the alphabet.
            When the result is JUCE's base-64 form of at least two bytes, the decoded bytes with
            every token turned back into its special character; otherwise the shifted text. */
        juce::String decipher (const juce::String& enciphered) const;

        /** Fills the alphabet, the special characters and their tokens. */
        void buildCipherTables();

        /** Replaces every token by its special character, token by token in table order. */
        juce::String restoreSpecialCharacters (juce::String text) const;

        const juce::String& getKey() const noexcept { return key; }
        const juce::String& getAlphabet() const noexcept { return alphabet; }
        const juce::StringArray& getSpecialCharacters() const noexcept { return specialCharacters; }
        const juce::StringArray& getTokens() const noexcept { return tokens; }

    private:
        juce::String key;
        juce::String alphabet;
        int alphabetLength = 0;
        juce::StringArray specialCharacters;
        juce::StringArray tokens;

        JUCE_LEAK_DETECTOR (TextCipher)
    };
}
