#pragma once
// The records that a node owns or links, defined apart from CNode so that the node's header stays lean:
// the common per-node properties, the links to the model's force objects, the hand-drawn record and
// the free-hand data. Include this header where the records' fields are used.

#include "model/node/CNode.h"

#include "geometry/CVertexEditor.h"

#include "framework/CPointSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <memory>
#include <vector>

class CForceObject;
class CSplineProperty;
struct SEdit;
class OrlBezierSpline;
class OrlProperty;

// The node's common per-node properties; the properties belong to the node as a property container,
// the record only points at them. It exists only while the node has its properties.
struct CNode::SCommonProperties
{
    OrlProperty* m_pPosition = nullptr;
    OrlProperty* m_pRotation = nullptr;
    OrlProperty* m_pSizeScalar = nullptr;
    OrlProperty* m_pNumberOfChildren = nullptr;
    OrlProperty* m_pClearNodeEdits = nullptr;
    OrlProperty* m_pX = nullptr;
    OrlProperty* m_pY = nullptr;
    OrlProperty* m_pZ = nullptr;
    OrlProperty* m_pSink = nullptr;
    OrlProperty* m_pAllowForces = nullptr;
    OrlProperty* m_pAnchorX = nullptr;
    OrlProperty* m_pAnchorY = nullptr;
    OrlProperty* m_pAnchorZ = nullptr;
    OrlProperty* m_pAnchorAxisX = nullptr;
    OrlProperty* m_pAnchorAxisY = nullptr;
    OrlProperty* m_pAnchorAxisZ = nullptr;
    OrlProperty* m_pAnchorAngle = nullptr;
};

// One link of the node to a force object of the model, in the model's force order.
struct CNode::SForceOffsetProperty
{
    // The node's per-node property for the force (owned by the node as container); only while the node
    // has its properties.
    CSplineProperty* m_pProperty = nullptr;
    // The generator's strength for this force.
    float m_fStrength = 0.0f;
    CForceObject* m_pForce = nullptr;
    // The generator's curve of the strength along the node (not owned).
    OrlBezierSpline* m_pCurve = nullptr;
    // The node's edit of this force in its edit list; -1 when none.
    int m_nEditIndex = -1;
    bool m_bEnabledOnGenerator = false;

    // --- Forces: questions asked while nodes compute (any thread; they only read) ---
    // Whether the force acts on pNode: never a knockout force unless bIncludeKnockout; then the node's
    // switch (1 on, 2 off) or, without one, the generator's; never when the node does not allow forces.
    // False without a force or a node.
    bool IsEnabled(const CNode* pNode, bool bIncludeKnockout) const;
    // IsEnabled and the force's "Force:Enabled" as the compute's snapshot holds it
    // (CForceObject::IsForceEnabledForCompute).
    bool IsEnabledForCompute(const CNode* pNode, bool bIncludeKnockout) const;
    // IsEnabledForCompute with the force's "Force:Align strength" (clamped to its range, as the compute's
    // snapshot holds it) in fStrength;
    // true when that is above 0. fStrength is 0 when the force does not act.
    bool IsEnabledForAlign(const CNode* pNode, bool bIncludeKnockout, float& fStrength) const;
    bool IsEnabledOnGenerator() const { return m_bEnabledOnGenerator; }
    // The strength at fPercent along pNode: the generator's strength plus the node's offset, weighed by
    // the node's curve plus the generator's (percent clamped to 0..1) or by the generator's curve alone;
    // a missing curve weighs 1. A growth of 0 or more also weighs by the force's growth profile.
    float ComputeStrength(float fPercent, const CNode* pNode, float fGrowth) const;
    // The node's edit of this force; null without one (or with an index outside the node's edits).
    const SEdit* GetEdit(const CNode* pNode) const;
};

// Where a child sits on its parent's spine: written by the parent's spine search, handed back to the
// parent when the child asks for its anchor or casts its weld rays.
struct CNode::SWeldHints
{
    // The parent's spine sample just below the anchor, and the distance along the spine from it.
    unsigned int m_uiSampleIndex = 0;
    float m_fDistancePastSample = 0.0f;
    // The part of a forked parent the anchor lies on: 0 main, 1 left, 2 right.
    int m_nPart = 0;
};

// A hand-drawn node's stroke, start frame and control-point edits.
struct CNode::SHandDrawnData
{
    // The stroke, in world space at the time it was given.
    std::vector<OrlVec3> m_vHandDrawnPoints;
    OrlVec3 m_vecStartPos{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matStart{true};
    OrlMatrix3 m_matStartInverse{true};
    float m_fStartSizeScalar = 1.0f;
    float m_fControlPointScalar = 1.0f;
    // The fitted curve; its control points lie in start space.
    CPointSpline m_cSpline;
    std::vector<OrlVec3> m_vControlPointOffsets;
    std::vector<CPointSpline::EPointStyle> m_vControlPointStyles;
    std::vector<bool> m_vbMarkedForDeletion;
    bool m_bForceNewPoints = false;
    OrlVec3 m_vecWrapAroundPoint{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecWrapAroundVector{1.0f, 0.0f, 0.0f};
    float m_fWrapAroundValue = 0.0f;
    bool m_bWrapAround = false;
    bool m_bSpineComputed = false;
    // The node was just converted to hand-drawn; its kind completes the conversion on its next skin.
    bool m_bPendingConversion = false;
};

// --- Hand-drawn control points, bends and paint ------------------------------------------------------------
// One free-hand bend of a node; the bending kinds fill and apply it.
struct SFreeHandBend
{
    float m_fPivot = 0.0f;
    float m_fGrab = 0.0f;
    OrlMatrix3 m_matStartWhenApplied{true};
    OrlMatrix3 m_matInverseWhenApplied{true};
    OrlVec3 m_vecStartPos{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecGrabAtBend{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecBendPos{0.0f, 0.0f, 0.0f};
    float m_fCurvature = 0.0f;
    OrlMatrix3 m_matPivotWhenApplied{true};
    OrlMatrix3 m_matPivotInverseWhenApplied{true};
    OrlVec3 m_vecPivotPosWhenApplied{0.0f, 0.0f, 0.0f};
    float m_fTwist = 0.0f;
    bool m_bTwist = false;
    bool m_bShift = false;
};

// One paint layer: a square grid of floats, null data while the layer is empty. Texel (i, j), i along u
// and j along v, is entry i x m_nWidth + j.
struct SFreeHandPaint
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::unique_ptr<float[]> m_pData;

    // Nothing when the layer already is n x n with data; otherwise n x n floats, all 0. n <= 0
    // empties the layer.
    void Allocate(int n);
    // Bilinear sample at u, v in 0..1 (clamped); 0 for a layer without data. Any thread while nobody
    // paints the layer.
    float Lookup(float u, float v) const;
    // The entry of texel (i, j); both must lie in the layer.
    size_t Index(int i, int j) const
    {
        return static_cast<size_t>(i) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(j);
    }

    // The largest side that a layer read from a document may have.
    static constexpr int kMaxSide = 4096;
};

// A node's free-hand edits: bends, paint layers and click places.
struct CNode::SFreeHandData
{
    // --- Click places ---
    // One spot at which generators place children: either a position along and around the node (the
    // percent form, whose surface fields hold 0, 0.3 and 0.3) or a triangle of the node's mesh with two
    // barycentric coordinates (the surface-spot form, whose percents are 0). Stored in documents as
    // 28-byte little-endian records in this field order, the last three bytes padding.
    struct SClick
    {
        float m_fPercent = 0.0f;
        float m_fAnglePercent = 0.0f;
        // The click placement that the spot belongs to; identifiers start at 1.
        int m_nClickPlaceID = 0;
        unsigned int m_uiTriangle = 0;
        float m_fBarycentric1 = 0.0f;
        float m_fBarycentric2 = 0.0f;
        bool m_bSurfaceSpot = false;
    };
    // --- end of click places ---

    // Hand-drawn control points, bends and paint: the bend and layer records live at namespace scope
    // so that the node's interface can name them; these are their names here.
    using SBend = SFreeHandBend;
    using SPaint = SFreeHandPaint;

    std::vector<SBend> m_vBends;
    // The current bend, counted from 1; 0: none.
    int m_nCurrentBendIndex = 0;
    SPaint m_sPaintDisplacement;
    SPaint m_sPaintVertices;
    SPaint m_sPaintRed;
    SPaint m_sPaintGreen;
    SPaint m_sPaintBlue;
    // Click places in the order they were added.
    std::vector<SClick> m_vClicks;

    // --- Vertex edits ---
    // One row per edit skin of the node kind, one entry per level of detail of the model; an entry is
    // null until its editor is created. Dropping an entry or the record destroys its editor.
    std::vector<std::vector<std::unique_ptr<CVertexEditor>>> m_vVertexEditors;
    // --- end of vertex edits ---
};
