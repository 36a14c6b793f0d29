#pragma once
// OrlRandom: quick random values from one process-wide seed sequence (CSeedSequence, seed 1 until
// SetSeed), for tools and self tests. Calls are serialised, but which thread draws which value follows
// their timing, so it never shapes a model: model computation draws from CRandom streams.

#include <cstdint>
#include <string>

class OrlRandom
{
public:
    OrlRandom() = delete;

    // The sequence's next value, in [0, 2^31 - 1].
    static int Next();
    // Next() scaled to [0, 1].
    static double Core();
    // A value in [a, b]; the bounds may come in either order and span the whole int range.
    static int Int(int a, int b);
    // A printable character code, from ' ' (with bSpace) or '!' up to '~'.
    static char CharPrintable(bool bSpace);
    // A packed colour; with bOpaque the top byte is 255.
    static uint32_t Color(bool bOpaque);
    // A string of printable characters whose length lies between a and b; empty for lengths below 1.
    static std::string String(int a, int b, bool bSpace);
    // A value between a and b, which may come in either order.
    static float Float(float a, float b);
    // A value in [a, b] (either order); NaN when a bound is NaN or the range is unbounded.
    static double Double(double a, double b);
    // Draws n sets of bounds and checks that Float, Double and Int stay within them, writing each failure
    // to standard error. True when all pass or n is below 1.
    static bool VerifyRanges(int n);
    static bool TestSuite();
    // Starts the sequence again from the seed.
    static void SetSeed(unsigned int uiSeed);
};
