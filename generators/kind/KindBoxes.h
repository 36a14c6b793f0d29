#pragma once
// Boxes the mesh-based kinds take of their meshes and skins: whether a box is finite, the box of a range
// of skin vertices, and the cube that holds a scaled mesh turned any way about a node's position.
class CSkin;
struct OrlBox3;
struct OrlVec3;

namespace dvkind
{
// True when every corner coordinate is finite and no minimum is above its maximum.
bool IsFiniteBox(const OrlBox3& cBox);

// The box of the positions of vertices uiFirst .. uiEnd - 1 of cSkin, into cBox. False when the range is
// empty (cBox untouched) or the box is not finite.
bool SkinRangeBox(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiEnd, OrlBox3& cBox);

// fScale times the distance from the origin of the box's farther corner: half the side of the cube that
// holds the box, scaled, under any turn about the origin. -1 when the box is not finite.
float ScaledCornerReach(const OrlBox3& cBox, float fScale);

// The cube about vecCentre with half side fHalf; the point vecCentre alone when fHalf is below 0.
OrlBox3 CubeAbout(const OrlVec3& vecCentre, float fHalf);
} // namespace dvkind
