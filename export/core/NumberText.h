#pragma once
// Number texts of the text formats, the same in every locale and on every thread.

#include <cstdint>
#include <cstring>

// "00" to "99", two characters each.
extern const char c_acDigitPairs[201];

// The eight decimal places of a value below 10^8, leading zeros included, in a word whose lowest byte
// holds the first place (a little-endian machine's memory order): stored with one write.
inline std::uint64_t EightDecimalPlaces(std::uint32_t ui)
{
    const auto Pair = [](std::uint32_t uiPair)
    {
        std::uint16_t uiBytes = 0;
        std::memcpy(&uiBytes, c_acDigitPairs + 2 * uiPair, 2);
        return std::uint64_t{uiBytes};
    };
    const std::uint32_t uiHigh = ui / 10000u;
    const std::uint32_t uiLow = ui - uiHigh * 10000u;
    return Pair(uiHigh / 100u) | Pair(uiHigh % 100u) << 16 | Pair(uiLow / 100u) << 32 |
           Pair(uiLow % 100u) << 48;
}

// Writes the "%.<nDigits>g" text of the float at p (nDigits from 1 to 9; at least 32 bytes free) and
// returns the end of the text. The significant digits come from the float scaled by a power of ten in
// double precision, whose error (a few units of 1e-16 relative) cannot move a value across a rounding
// step unless the value lies within 1e-7 of halfway between two results: those, and non-finite values,
// take the exact path of the standard library.
char* PutGeneralNumber(char* p, float f, int nDigits);
