#pragma once
// Spot masks: the tests that decide whether a child may be anchored at a spot of its parent. A mask is
// an asset of the model (CAssets::SMask) of one of three types: a terrain mask limits the spot's
// elevation and the slope of the parent's spine there, a texture-coordinate mask limits the (u, v) of
// the parent's surface under the spot, and an image mask thresholds the mask image at that (u, v). The
// limits are blurred by the mask's fuzziness with a random value hashed from the spot's position, so the
// same spot always gets the same answer. An exclusive mask inverts the answer.
//
// The spine and branch kinds share these tests; each gives its own extents box and its own way of
// finding the surface under a spot. Everything here only reads: safe from many threads at once.

#include "assets/CAssets.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <functional>

class CGenerator;

namespace SpotMasks
{
// The texture coordinates of the carrying node's surface under a spot with the given anchor frame;
// false when there is no surface there.
using SurfaceLookup =
    std::function<bool(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float& fU, float& fV)>;

// The spot's fixed random value in [0, 1): the shared random table at an index hashed from x + y + z.
float SpotRandomValue(const OrlVec3& vecPosition);

// Dispatches on the mask's type (any other type fails), then inverts for an exclusive mask.
bool SpotPassesMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const CAssets::SMask& sMask,
                    const OrlBox3& cExtents, const SurfaceLookup& fnSurface);
// Elevation (relative to the extents' height, or absolute) and slope of the frame's Z axis.
bool SpotPassesTerrainMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                           const CAssets::SMask& sMask, const OrlBox3& cExtents);
bool SpotPassesUVMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const CAssets::SMask& sMask,
                      const SurfaceLookup& fnSurface);
bool SpotPassesImageMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const CAssets::SMask& sMask,
                         const SurfaceLookup& fnSurface);

// The mask record behind a mask id in the generator's model's asset library; null without one.
const CAssets::SMask* FindSpotMask(const CGenerator* pGenerator, unsigned int uiMaskId);
// Every mask of the child generator, in order: false at the first that rejects the spot. Ids without a
// mask are passed over; a null generator passes every spot.
bool SpotPassesGeneratorMasks(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                              CGenerator* pChildGenerator, const OrlBox3& cExtents,
                              const SurfaceLookup& fnSurface);
} // namespace SpotMasks
