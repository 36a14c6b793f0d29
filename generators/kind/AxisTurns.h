#pragma once
// A frame turned about one of its own axes, chosen by number: the decal turns its start frame onto the
// surface this way, and the fin turns an identity frame for its curls and its roll.

#include "framework/OrlMatrix.h"

namespace dvkind
{
// mat turned by fDegrees about its own x axis (nAxis 0), y axis (1) or z axis (any other).
inline OrlMatrix3 TurnedAbout(OrlMatrix3 mat, int nAxis, float fDegrees)
{
    if (nAxis == 0)
    {
        mat.RotateX(fDegrees);
    }
    else if (nAxis == 1)
    {
        mat.RotateY(fDegrees);
    }
    else
    {
        mat.RotateZ(fDegrees);
    }
    return mat;
}
} // namespace dvkind
