#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace korvo
{

/** A short fixed text that the program holds scrambled, so that it does not stand in the
    binary as it reads. Scrambled at compile time when the object is constexpr. */
template <std::size_t size>
class ScrambledText
{
public:
    constexpr ScrambledText (const char (&text)[size]) noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char> (text[i] ^ keyAt (i));
    }

    juce::String toString() const
    {
        char plain[size] {};

        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<char> (bytes[i] ^ keyAt (i));

        return juce::String::fromUTF8 (plain, static_cast<int> (size - 1));
    }

private:
    static constexpr char keyAt (std::size_t i) noexcept { return static_cast<char> (0x5a + 17 * i); }

    char bytes[size] {};
};

} // namespace korvo
