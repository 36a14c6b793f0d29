#include "framework/CSeedSequence.h"

CSeedSequence::CSeedSequence(unsigned int uiSeed)
{
    // The seed is taken as a signed 32-bit word, as the generator always took it.
    std::int32_t nWord = static_cast<std::int32_t>(uiSeed == 0 ? 1u : uiSeed);
    m_auiState[0] = static_cast<std::uint32_t>(nWord);
    for (int i = 1; i < c_nDegree; ++i)
    {
        // nWord * 16807 mod (2^31 - 1) by Schrage's method, without overflow.
        const std::int32_t nHigh = nWord / 127773;
        const std::int32_t nLow = nWord % 127773;
        nWord = 16807 * nLow - 2836 * nHigh;
        if (nWord < 0)
            nWord += 2147483647;
        m_auiState[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(nWord);
    }
    for (int i = 0; i < 10 * c_nDegree; ++i)
        GetNext();
}

int CSeedSequence::GetNext()
{
    std::uint32_t& uiFront = m_auiState[static_cast<std::size_t>(m_nFront)];
    uiFront += m_auiState[static_cast<std::size_t>(m_nRear)];
    const int nValue = static_cast<int>(uiFront >> 1);
    m_nFront = m_nFront + 1 == c_nDegree ? 0 : m_nFront + 1;
    m_nRear = m_nRear + 1 == c_nDegree ? 0 : m_nRear + 1;
    return nValue;
}
