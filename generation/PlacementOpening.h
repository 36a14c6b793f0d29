#pragma once
// The early answers a mode's FillLocationVector opens with, before it draws anything.

#include <optional>

class CNode;

// True (nothing placed for a reason of the mode's own) when the scaled placement size fScaledSize is not
// positive; false when the mode lacks its properties (bProperties false) or there is no parent; none
// when the call goes on to place.
inline std::optional<bool> EarlyPlacementAnswer(float fScaledSize, bool bProperties, const CNode* pParent)
{
    if (!(fScaledSize > 0.0f))
    {
        return true;
    }
    if (!bProperties || pParent == nullptr)
    {
        return false;
    }
    return std::nullopt;
}
