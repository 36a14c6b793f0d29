#pragma once
// CCap: the end cap that a spine node's part owns. The cap closes the tube after its last ring with a
// fan around the part's tip, in its own skin; its border value (a fraction of the ring radius, 0 for
// none) pulls the border ring (the ring the branch skin keeps after its last ring) toward the tip, so
// that the cap starts inside the tube's rim.
//
// The cap owns its skin. Threading: a cap is built on the thread that computes its node.

#include "geometry/CSkin.h"

#include "framework/OrlVector.h"

#include <string>

class OrlXMLInterface;

class CCap
{
public:
    // Builds the cap from the branch skin's last ring (nRingCount vertices from nRingStart) around the
    // tip vecTip: writes the border ring (the nRingCount vertices after the last ring, which the branch
    // skin must hold) and fills the cap's skin with the border ring and the tip, joined by a fan of
    // triangles, or by quads and one closing fan when bQuads is set. fScale scales the cap's reach
    // beyond the border ring. Without a border (m_fBorder 0) the cap closes on the last ring itself and
    // no border ring is written. A ring of fewer than two vertices, or a branch skin without room for the
    // rings, empties the cap's skin and writes nothing.
    void Compute(CSkin& cBranchSkin, unsigned int uiRingStart, unsigned int uiRingCount,
                 const OrlVec3& vecTip, bool bQuads, float fScale);
    // Moves every cap vertex's LOD position onto its position blended toward the tip by fLodFraction
    // (0 keeps the cap, 1 collapses it onto the tip), so lower levels of detail shrink the cap away.
    void CorrectForLod(float fLodFraction);
    // The "<prefix>Cap" element: the border value and the cap's skin in full.
    void Save(OrlXMLInterface* pXml, const std::string& strPrefix) const;
    // Reads what Save wrote; false, leaving the cap as it was, when the element is missing or its skin
    // is broken.
    bool Load(OrlXMLInterface* pXml, const std::string& strPrefix);

    // The border as a fraction of the ring radius; 0: no border ring, the cap closes on the last ring.
    float m_fBorder = 0.0f;
    // The settings the owning node gives the cap: its ring count, scale, offset along the spine, the
    // turn of its texture (radians) and its slope.
    int m_nRings = 2;
    float m_fScale = 1.0f;
    float m_fOffset = 0.0f;
    float m_fAngle = 0.0f;
    float m_fSlope = 0.0f;
    CSkin m_cSkin;
    // The point the cap closes on, kept for CorrectForLod.
    OrlVec3 m_vecTip{0.0f, 0.0f, 0.0f};
};
