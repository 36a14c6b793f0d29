#pragma once
// CSeedSequence: the stream of new seeds that one seed value gives, for giving a whole model new seeds
// from a number the user names. It is the additive feedback generator of degree 31 and separation 3 that
// the C library of this program's first builds answered rand() with (its 31 words filled by x * 16807 mod
// 2^31 - 1 from the seed, the first 310 outputs discarded, each output the top 31 bits of a word), kept as
// an object of our own: the same seed gives the same seeds on every platform, thread and run, and models
// given a seed get the seeds they always got. A stream is a value, not locked; each user keeps its own.

#include <array>
#include <cstdint>

class CSeedSequence
{
public:
    // Seeds 0 and 1 give the same stream.
    explicit CSeedSequence(unsigned int uiSeed);

    // The next value, in [0, 2^31 - 1].
    int GetNext();

private:
    static constexpr int c_nDegree = 31;
    static constexpr int c_nSeparation = 3;

    std::array<std::uint32_t, c_nDegree> m_auiState{};
    // The two taps, as indices into the state.
    int m_nFront = c_nSeparation;
    int m_nRear = 0;
};
