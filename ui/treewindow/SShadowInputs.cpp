/*
 * Collects numbers and object addresses in the order they are added and compares two collections
 * position by position, so every collection must be filled in the same order for equality to mean
 * anything.
 */
#include "ui/treewindow/SShadowInputs.h"

#include "framework/OrlMatrix.h"

#include <cstddef>

void SShadowInputs::Clear()
{
    m_vNumbers.clear();
    m_vObjects.clear();
}

void SShadowInputs::Add(const float* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        m_vNumbers.push_back(static_cast<double>(pValues[i]));
}

void SShadowInputs::Add(const OrlMatrix4& matValue)
{
    Add(matValue.m_afData, 16);
}

bool SShadowInputs::operator==(const SShadowInputs& sOther) const
{
    // A NaN that stays a NaN is no change.
    if (m_vNumbers.size() != sOther.m_vNumbers.size() || m_vObjects != sOther.m_vObjects)
        return false;
    for (std::size_t i = 0; i < m_vNumbers.size(); ++i)
    {
        const double dA = m_vNumbers[i];
        const double dB = sOther.m_vNumbers[i];
        // A value differs from itself only when it is NaN.
        if (dA != dB && !(dA != dA && dB != dB))
            return false;
    }
    return true;
}
