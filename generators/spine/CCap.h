#pragma once
// CCap: the end cap that a spine node's part owns. The cap closes the tube on the part's last ring with
// R rings (the last of them the single centre vertex) shrinking from the last ring toward the tip, in
// its own skin: each vertex is lifted along the spine by the cap's slope (a tilt of the whole cap about
// its angle) and by the roughness under it, and the lift of the outer ring is written back into the
// branch skin's last ring so that tube and cap stay joined. With a border (a fraction of the ring
// radius) the cap's rings are also pulled in toward the centre and pushed out by the offset, and the
// ring the branch skin reserves after its last ring becomes the border that joins the tube to the
// pulled-in cap.
//
// The owning node sets every setting before each Compute. The cap owns its skin, which the owner's
// document holds as the "CapSkin" element. Threading: a cap is
// built on the thread that computes its node.

#include "generators/kind/STexCoordValues.h"

#include "model/node/CSpineVertex.h"

#include "geometry/CSkin.h"

#include "framework/OrlVector.h"

#include <string>

class CSpineNode;
class CNodeModelHost;
class OrlXMLInterface;

class CCap
{
public:
    // A cap never holds more vertices than this; more rings than fit are dropped, with a console error.
    static constexpr unsigned int c_uiMaxVertices = 1u << 20;

    // The displacement mapping of a cap's roughness lookups: (u, v) about the texture's middle, turned by
    // the angle, scaled by the tile and moved by the offsets.
    struct SNoiseMapping
    {
        void Set(float fUOffset, float fVOffset, float fTile, float fAngle);
        // The model's roughness of the given source and material at (u, v) through the mapping; 0.5
        // without a model.
        float LookUp(const CNodeModelHost* pModel, int nRoughnessId, int nMaterialId, float fU,
                     float fV) const;

        float m_fCos = 1.0f;
        float m_fSin = 0.0f;
        float m_fTile = 1.0f;
        float m_fU = 0.0f;
        float m_fV = 0.0f;
    };

    // --- The disc, shared with the cap generator ---------------------------------------------------------
    // R rings counting the centre, N vertices a ring: ring j at j N .. j N + N - 1 (ring 0 outermost), the
    // centre at (R - 1) N. The vertex of ring nRing at k (the centre for the last ring).
    static unsigned int RingVertex(int R, unsigned int N, int nRing, unsigned int k);
    // The triangle strips from each ring to the next one in, into an index list sized 3 N (2R - 1).
    static void BuildDiscStrips(CSkin& cSkin, int R, unsigned int N);
    // Normals, binormals (across the slope direction D) and tangents of the disc.
    static void ComputeDiscNormals(CSkin& cSkin, int R, unsigned int N, const OrlVec3& D);
    // Quads of the disc: N per ring, and N / 2 around the centre (an odd N leaves one wedge without).
    static void ComputeDiscQuads(CSkin& cSkin, int R, unsigned int N);
    // The texture coordinates of a disc point inside the rim: the centre's (0.5, 0.5), or the rim point's
    // (fRimU, fRimV) moved towards the centre by t.
    static void SetInnerDiscUv(CSkinVertex& cVertex, float fRimU, float fRimV, float t, bool bCentre)
    {
        if (bCentre)
        {
            cVertex.m_fU = 0.5f;
            cVertex.m_fV = 0.5f;
        }
        else
        {
            cVertex.m_fU = fRimU + (0.5f - fRimU) * t;
            cVertex.m_fV = fRimV + (0.5f - fRimV) * t;
        }
    }

    void SetRoughnessMapping(float fUOffset, float fVOffset, float fTile, float fAngle);
    float LookUpNoise(const CNodeModelHost* pModel, int nRoughnessId, int nMaterialId, float fU,
                      float fV) const;
    // Builds the cap skin from the last sample's ring in cBranchSkin and rewrites the branch skin's last
    // ring (and, with a border, the reserved ring after it). fGrowth scales the lifts while the model's
    // growth is on. Fewer than two rings, a ring of fewer than three vertices (two distinct ones), or a
    // branch skin without the rings the cap needs empty the cap's skin and leave the branch skin alone.
    void Compute(CSkin& cBranchSkin, const CNodeModelHost* pModel, int nRoughnessId, int nMaterialId,
                 float fGrowth);
    // Normals, binormals and tangents of the cap skin's rings, the binormals across the slope direction.
    void ComputeNormals();
    // The border: the cap pulled in and pushed out, and the reserved branch ring joining it to the tube.
    void ComputeOuterBarkRing(const OrlVec3& vecAxis, CSkin& cBranchSkin);
    // Quads of the cap skin: N per ring, and N / 2 around the centre.
    void ComputeQuadIndices();
    // LOD positions: every cap vertex's becomes its position, or the tip when bCollapseCap or
    // bCollapseEnd; every branch skin vertex's from the last ring's first on, its position or, with
    // bCollapseEnd, the tip. The spine passes false, false.
    void CorrectForLod(CSkin& cBranchSkin, bool bCollapseCap, bool bCollapseEnd);
    // The cap skin's "CapSkin" element under the cursor: with bFull its geometry with the material
    // nMaterialId, otherwise its occlusion form.
    void Save(bool bFull, OrlXMLInterface* pXml, int nMaterialId) const;
    // Reads the "CapSkin" element under the cursor: the geometry when the element holds it, else the
    // occlusion. False when there is none or it is broken (the skin is left as it was).
    bool Load(OrlXMLInterface* pXml);

    // --- Settings the owning node gives the cap ----------------------------------------------------------
    // The node whose amount record (and its curves) the lifts read; none: no roughness lift.
    const CSpineNode* m_pNode = nullptr;
    // The part's last sample: its frame, position, radius and ring.
    CSpineVertex m_cLastSample;
    // The branch's length at its end, against which an absolute texture V is extended.
    float m_fVStart = 0.0f;
    STexCoordValues m_sBaseTexCoords;
    STexCoordValues m_sDetailTexCoords;
    // The turn of the slope and of the texture about the spine (radians).
    float m_fAngle = 0.0f;
    // The texture's scale about its middle.
    float m_fScale = 1.0f;
    int m_nAmountRecord = 57;
    int m_nRoughnessId = 0;
    // Rings counting the centre vertex; below 2 no cap.
    int m_nRings = 2;
    // The border as a fraction of the ring radius; 0: no border ring, the cap closes on the last ring.
    float m_fBorder = 0.0f;
    float m_fOffset = 0.0f;
    // The tilt of the cap, in ring radii.
    float m_fSlope = 0.0f;
    // Texture V per unit of lift.
    float m_fVRate = 0.075f;
    float m_fSizeScalar = 1.0f;

    CSkin m_cSkin;
    // The point the cap closes on, kept for CorrectForLod.
    OrlVec3 m_vecTip{0.0f, 0.0f, 0.0f};

private:
    // The vertex of ring nRing at k (the centre for the last ring).
    unsigned int Vertex(int nRing, unsigned int k) const;
    // V advanced by a lift of fLift along the branch.
    float AdvancedV(float fV, float fLift) const;

    SNoiseMapping m_sMapping;
    // As built by the last Compute: rings (with the centre), vertices per ring, the slope direction.
    int m_nBuiltRings = 0;
    unsigned int m_uiRingSize = 0;
    OrlVec3 m_vecSlopeDirection{1.0f, 0.0f, 0.0f};
};
