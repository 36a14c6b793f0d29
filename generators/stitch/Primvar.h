#pragma once
// The vertex data that the cage hands the sub-division library to interpolate: N floats with the
// library's primvar interface (a position, or a corner's face-varying values). Its two calls are always
// inlined: the refinement loops make one for every weight of every refined point.

namespace dvstitch
{
template <int N>
struct TPrimvar
{
    float m_af[N];
    [[gnu::always_inline]] void Clear()
    {
        for (float& f : m_af)
        {
            f = 0.0f;
        }
    }
    [[gnu::always_inline]] void AddWithWeight(const TPrimvar& sSource, float fWeight)
    {
        for (int i = 0; i < N; ++i)
        {
            m_af[i] += fWeight * sSource.m_af[i];
        }
    }
};
} // namespace dvstitch
