#include "framework/CPointSpline.h"

void CPointSpline::ComputeCurve(int nCount, std::vector<OrlVec3>& vOut) const
{
    vOut.clear();
    if (nCount <= 0 || m_vPoints.empty())
        return;
    vOut.resize(static_cast<size_t>(nCount));
    const int nSegments = static_cast<int>((m_vPoints.size() - 1) / 3);
    // Only complete segments count: the polygon read is 3k + 1 points long.
    const int nLast = 3 * nSegments;
    const float fLast = static_cast<float>(nLast);
    if (nCount == 1)
    {
        vOut[0] = m_vPoints[0];
        return;
    }
    for (int i = 0; i < nCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nCount - 1);
        const int c = 3 * static_cast<int>(t * static_cast<float>(nSegments));
        if (c >= nLast)
        {
            vOut[static_cast<size_t>(i)] = m_vPoints[static_cast<size_t>(nLast)];
            continue;
        }
        const float fStart = static_cast<float>(c) / fLast;
        const float u = (t - fStart) / (static_cast<float>(c + 3) / fLast - fStart);
        const float v = 1.0f - u;
        const OrlVec3* q = &m_vPoints[static_cast<size_t>(c)];
        vOut[static_cast<size_t>(i)] =
            q[0] * (v * v * v) + q[1] * (3.0f * u * v * v) + q[2] * (3.0f * u * u * v) + q[3] * (u * u * u);
    }
}
