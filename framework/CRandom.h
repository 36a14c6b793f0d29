#pragma once
// CRandom: the random source of model computation. It computes nothing: a stream is an index walking a
// constant table of 10000 uniform values, so a stream is fully set by its seed and equal seeds give
// equal draws on every machine, build and thread count. Streams are cheap values: copy one to fork
// it, assign a new one to re-seed. A stream is not locked; each thread or loop iteration uses its own.

// Entries of the table; the values are part of the document format, since documents store seeds.
inline constexpr unsigned int c_uiRandomTableSize = 10000;
extern const float g_afRandomTable[c_uiRandomTableSize];

class CRandom
{
public:
    static constexpr const float* m_pTable = g_afRandomTable;

    // The first draw returns entry (uiSeed mod 9999) + 1, so seeds s and s + 9999 give one stream.
    CRandom() : m_uiIndex(0) {}
    explicit CRandom(unsigned int uiSeed);

    // The next table entry, in [0, 1); the stream cycles through all entries every 10000 draws.
    float GetNext()
    {
        if (++m_uiIndex >= c_uiRandomTableSize)
            m_uiIndex = 0;
        return m_pTable[m_uiIndex];
    }

    // A value between fMin and fMax from one draw. Integer draws truncate GetRange(0, n), which lies
    // in [0, n - 1]; a chance test is GetNext() < probability.
    float GetRange(float fMin, float fMax) { return (fMax - fMin) * GetNext() + fMin; }

    // A normal value with mean 0 and standard deviation 1 / 3.5 (3.5 deviations map to 1). Advances the
    // stream by exactly one draw; the polar method reads further entries ahead without moving.
    float GetGaussian();

private:
    // The entry drawn last.
    unsigned int m_uiIndex;
};
