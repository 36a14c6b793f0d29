#pragma once
// CFlare: one root-flare lobe of a spine node's branch. Around the spine the lobe covers the angles
// within its half-width of its centre; along the spine it fades out over its height. Distance answers
// how far the lobe pushes the surface out at one angle and one distance along the spine, as a fraction
// of the ring radius.
//
// A plain value type.

class CNode;
class COffsetProperty;
class OrlBezierSpline;
struct SEdit;

#include <vector>

class CFlare
{
public:
    // The push of the lobe at fAngle (radians) and fDistance (model units along the spine): 0 outside
    // the half-width (the angle, plus nTurns whole turns, wrapped to its nearest distance from the
    // centre) or past the height; otherwise m_fLength x (angular falloff - fOffset) x the falloff along
    // the spine, each falloff 1 - distance / extent shaped by its property's profile (the node's edited
    // curve, else the generator's curve). A null property or curve shapes nothing (the falloff is used
    // as it is).
    float Distance(float fAngle, float fDistance, const COffsetProperty* pLengthProperty,
                   OrlBezierSpline* pLengthCurve, const COffsetProperty* pHeightProperty,
                   OrlBezierSpline* pHeightCurve, const std::vector<SEdit>& vEdits, int nTurns,
                   float fOffset) const;

    // Centre angle around the spine, radians 0..2 pi.
    float m_fAngle = 0.0f;
    // Angular half-width, radians.
    float m_fHalfWidth = 0.0f;
    // Distance along the spine over which the lobe fades, model units.
    float m_fHeight = 0.0f;
    // Radial push as a fraction of the ring radius.
    float m_fLength = 0.0f;
};
