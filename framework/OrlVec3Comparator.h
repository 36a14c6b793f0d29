#pragma once
// The exact order of positions used as map keys: x first, then y, then z. Numbers compare by value with
// no tolerance (0 and -0 are one key); NaN coordinates sort after every number and among themselves by
// their bits, so that a map keyed on positions keeps a strict weak order whatever a skin holds.

#include "framework/OrlVector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

struct OrlVec3Comparator
{
    // -1, 0 or 1 as fA sorts before, with or after fB.
    static int Compare(float fA, float fB)
    {
        const bool bNanA = std::isnan(fA);
        const bool bNanB = std::isnan(fB);
        if (!bNanA && !bNanB)
        {
            return fA < fB ? -1 : (fB < fA ? 1 : 0);
        }
        if (bNanA != bNanB)
        {
            return bNanA ? 1 : -1;
        }
        std::uint32_t uiA;
        std::uint32_t uiB;
        std::memcpy(&uiA, &fA, sizeof(uiA));
        std::memcpy(&uiB, &fB, sizeof(uiB));
        return uiA < uiB ? -1 : (uiB < uiA ? 1 : 0);
    }

    bool operator()(const OrlVec3& a, const OrlVec3& b) const
    {
        for (int i = 0; i < 3; ++i)
        {
            const int nOrder = Compare(a[i], b[i]);
            if (nOrder != 0)
            {
                return nOrder < 0;
            }
        }
        return false;
    }
};
