#pragma once
// Frames along a spine, as the spine kinds read and build them: blends between two neighbouring samples
// (points, radii and frames at a percent) and the turn from each frame of a path to the next.
//
// Threading: pure functions of what they are handed.

#include "framework/OrlMatrix.h"

#include <cstddef>
#include <vector>

namespace dvkind
{
// a + (b - a) * t, for a float or a vector.
template <class T>
T Lerp(const T& a, const T& b, float t)
{
    return a + (b - a) * t;
}

// The two frames blended value by value.
inline OrlMatrix3 MixFrames(const OrlMatrix3& a, const OrlMatrix3& b, float t)
{
    OrlMatrix3 matFrame(false);
    for (int i = 0; i < 9; ++i)
    {
        matFrame[i] = a[i] + (b[i] - a[i]) * t;
    }
    return matFrame;
}

// The two frames blended value by value and made orthonormal.
inline OrlMatrix3 BlendFrames(const OrlMatrix3& a, const OrlMatrix3& b, float t)
{
    OrlMatrix3 matFrame = MixFrames(a, b, t);
    matFrame.OrthoNormalize();
    return matFrame;
}

// The turn from each frame of vFrames to the next, in the earlier one's axes and made orthonormal; the
// first entry is the identity (and the answer as long as vFrames).
inline std::vector<OrlMatrix3> FrameSteps(const std::vector<OrlMatrix3>& vFrames)
{
    std::vector<OrlMatrix3> vSteps(vFrames.size(), OrlMatrix3(true));
    for (std::size_t k = 1; k < vFrames.size(); ++k)
    {
        OrlMatrix3 matInverse = vFrames[k - 1];
        matInverse.Invert();
        vSteps[k] = matInverse * vFrames[k];
        vSteps[k].OrthoNormalize();
    }
    return vSteps;
}
} // namespace dvkind
