/*
 * Casts a closed fan of rays from the stitch's start position at the weld parent and turns the
 * hits into the radii, spines and cut planes the rest of the stitch builds on. The placement tools
 * do not move the stitch directly: they express a position or direction in the attachment frame,
 * write it to the anchor properties and have the node recalculated. Centring, alignment and
 * picking share m_fAlignRadius, which sets the step of the alignment walk. The last two methods
 * hand the resulting frame, spine and skin to the child, with m_bValidPosition deciding whether
 * they count.
 */
#include "generators/stitch/CStitchNode.h"

#include "generators/tools/CConversionToolsNode.h"
#include "generators/tools/CTopoHelper.h"

#include "model/document/CMessageCatalogue.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// The anchor ring, the placement tools that rewrite the anchor properties, and what the stitch hands its
// child.

namespace
{
constexpr int c_nInvalidHere = 70;

// The writers below pair both tables by index with x, y, z and, for the angle, w, so the order of
// the names must not change.
const char* const c_aszAnchorOffsets[3] = {"Common:Anchor:X", "Common:Anchor:Y", "Common:Anchor:Z"};
const char* const c_aszAnchorRotation[4] = {"Common:Anchor:Axis X", "Common:Anchor:Axis Y",
                                            "Common:Anchor:Axis Z", "Common:Anchor:Angle"};

// Works on a copy, since Invert changes the matrix it is called on and callers pass member frames.
OrlMatrix3 Inverted(const OrlMatrix3& matFrame)
{
    OrlMatrix3 matInverse = matFrame;
    matInverse.Invert();
    return matInverse;
}

// Tools call this before they write a property, so that the undo entry precedes the change.
void AddUndo(CNode& cNode, const char* szLabel)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(&cNode, szLabel, false);
    }
}

// A spine sample of the anchor ring: the frame, the radius in both radius words, opaque white.
CSpineVertex SpineSample(const OrlMatrix3& matFrame, const OrlVec3& vecPosition, float fLength,
                         float fPercent, int nFirstRingVertex, float fV, float fRadius)
{
    CSpineVertex cSample;
    cSample.m_mFrame = matFrame;
    cSample.m_vPosition = vecPosition;
    cSample.m_fLength = fLength;
    cSample.m_fPercent = fPercent;
    cSample.m_fRadius = fRadius;
    cSample.m_fBaseRadius = fRadius;
    // The two samples of a spine pass 0 and c_nContacts here, so their rings of c_nContacts
    // vertices follow one another without a gap.
    cSample.m_nBranchVertexStart = nFirstRingVertex;
    cSample.m_nBranchVertexCount = CStitchNode::c_nContacts;
    cSample.m_fBaseVUnadjusted = fV;
    cSample.m_fBaseV = fV;
    cSample.m_uiColor = 0xFFFFFFFFu;
    return cSample;
}
} // namespace

// --- The anchor ring ---------------------------------------------------------------------------------

void CStitchNode::ComputeAnchor(CNode* pWeldParent)
{
    OrlBox3 cExtents;
    m_vContacts.assign(c_nContacts, SContact());
    m_nMissedContacts = 0;
    // Point and frame are set before any check, so they follow the start position even when the
    // placement turns out invalid.
    m_vAnchorPoint = m_vecStartPosition;
    m_matAnchorFrame = m_matStartOrientation;
    if (pWeldParent != nullptr)
    {
        pWeldParent->RayStartEdit();
    }
    // A ray that misses still gets a contact, at the parent's size along the ray, so the extents
    // have a point in each direction. Without a parent the length is 0 and the contacts fall on
    // the anchor.
    const float fMissLength = pWeldParent != nullptr ? pWeldParent->GetSize() : 0.0f;
    float fLargest = 0.0f;
    float fSmallest = FLT_MAX;
    for (int i = 0; i < c_nContacts; ++i)
    {
        OrlMatrix3 matTurned = m_matAnchorFrame;
        // Dividing by c_nContacts - 1 makes the last ray repeat the first at 360 degrees, which
        // closes the ring. With 5 contacts the turns would be 0, 90, 180, 270 and 360.
        matTurned.RotateZ(360.0f * static_cast<float>(i) / static_cast<float>(c_nContacts - 1));
        const OrlVec3 vecDirection = matTurned.Column(0);
        SContact& sContact = m_vContacts[static_cast<std::size_t>(i)];
        CRayCast::SHit sHit;
        if (pWeldParent != nullptr && pWeldParent->RayCast(OrlRay(m_vAnchorPoint, vecDirection), sHit))
        {
            sContact.m_vPosition = sHit.m_vecPoint;
            sContact.m_bHit = true;
            const float fDistance = (sHit.m_vecPoint - m_vAnchorPoint).Length();
            fLargest = std::max(fLargest, fDistance);
            fSmallest = std::min(fSmallest, fDistance);
        }
        else
        {
            sContact.m_vPosition = m_vAnchorPoint + vecDirection * fMissLength;
            sContact.m_bHit = false;
            ++m_nMissedContacts;
        }
        cExtents.ExpandAround(sContact.m_vPosition);
    }
    SetExtents(cExtents);
    m_cDrawHelp.Clear();
    // A ray that escapes, or an anchor on the parent's surface (a contact radius of 0, which every size
    // of the stitch would divide by), is no place for a stitch.
    if (m_nMissedContacts > 0 || !(fLargest > 0.0f))
    {
        // Returning here leaves the radii, spines and planes of the previous pass in place, so
        // code that uses them must test m_bValidPosition first.
        m_bValidPosition = false;
        ReportNewMessage(static_cast<EMessage>(c_nInvalidHere));
        return;
    }
    m_bValidPosition = true;
    m_fContactRadius = fLargest;
    m_fSmallestContactDistance = fSmallest;
    // A starting value: CenterPoint and PlaceAtPickedPoint replace it with the radius they
    // measure.
    m_fAlignRadius = fLargest;
    float fSpineRadius = (fLargest - fSmallest) * 0.5f + fSmallest;
    if (m_eStyle == STYLE_BAND)
    {
        fSpineRadius *= RecordFloat(REC_BAND_GEOMETRY_CHILD_RADIUS_SCALE);
    }

    // Spread is 0 for a round contact ring and reaches 1 when the smallest distance is half the
    // largest. Distances 2 and 1.5 give 0.5, hence red 0.5 and green 0.75, scaled so the larger is
    // 1: (0.667, 1, 0). At 1 the ramp arrives at the fixed orange, so the colour does not jump.
    const float fSpread = 2.0f * std::fabs(m_fContactRadius - m_fSmallestContactDistance) / m_fContactRadius;
    if (fSpread >= 1.0f)
    {
        m_vRoundnessColor = OrlVec4(1.0f, 0.5f, 0.0f, 1.0f);
    }
    else if (fSpread > 0.0f)
    {
        const float fRed = fSpread;
        const float fGreen = 1.0f - 0.5f * fSpread;
        const float fScale = 1.0f / std::max(fRed, fGreen);
        m_vRoundnessColor = OrlVec4(fRed * fScale, fGreen * fScale, 0.0f, 1.0f);
    }
    else
    {
        m_vRoundnessColor = OrlVec4(0.0f, 1.0f, 0.0f, 1.0f);
    }

    const OrlVec3 vecAxis = m_matStartOrientation.Column(2);
    const float fHeight = m_fContactRadius * RecordFloat(REC_BLEND_HEIGHT);
    // Bake sinks the blend into the parent: its top is the anchor and its base lies below. The
    // other styles stand on the anchor and rise from it.
    if (m_eStyle == STYLE_BAKE)
    {
        m_vTopPoint = m_vAnchorPoint;
        m_vBasePoint = m_vAnchorPoint - vecAxis * fHeight;
    }
    else
    {
        m_vBasePoint = m_vAnchorPoint;
        m_vTopPoint = m_vAnchorPoint + vecAxis * fHeight;
    }

    // The anchor spine is a short stub that ends at the anchor. It begins 5 percent of the contact
    // radius below, so a radius of 2 gives a length of 0.1.
    const OrlVec3 vecBelow = m_matStartOrientation * OrlVec3(0.0f, 0.0f, -0.05f * m_fContactRadius);
    m_vAnchorSpine.clear();
    m_vAnchorSpine.push_back(
        SpineSample(m_matStartOrientation, m_vAnchorPoint + vecBelow, 0.0f, 0.0f, 0, 0.0f, fSpineRadius));
    m_vAnchorSpine.push_back(SpineSample(m_matStartOrientation, m_vAnchorPoint, vecBelow.Length(), 1.0f,
                                         c_nContacts, 1.0f, fSpineRadius));
    m_vStitchSpine.clear();
    m_vStitchSpine.push_back(
        SpineSample(m_matStartOrientation, m_vBasePoint, 0.0f, 0.0f, 0, 0.0f, fSpineRadius));
    m_vStitchSpine.push_back(SpineSample(m_matStartOrientation, m_vTopPoint,
                                         (m_vTopPoint - m_vBasePoint).Length(), 1.0f, c_nContacts, 1.0f,
                                         fSpineRadius));

    // The normal must have unit length because signed heights are read from these planes as
    // distances. The child cut plane coincides with the top plane but faces the other way, so the
    // two call opposite sides positive.
    OrlVec3 vecNormal = vecAxis;
    vecNormal.Normalize();
    m_cBasePlane = OrlPlane(vecNormal, m_vBasePoint);
    m_cTopPlane = OrlPlane(vecNormal, m_vTopPoint);
    m_cChildCutPlane = OrlPlane(vecNormal * -1.0f, m_vTopPoint);
}

// --- Writing the anchor ------------------------------------------------------------------------------

float CStitchNode::CommonValue(const char* szName) const
{
    OrlProperty* pProperty = const_cast<CStitchNode*>(this)->GetProperty(szName);
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : 0.0f;
}

// A property that does not exist is silently skipped, which is why the tools add the properties
// before they write.
void CStitchNode::SetCommonValue(const char* szName, float fValue)
{
    if (OrlProperty* pProperty = GetProperty(szName))
    {
        pProperty->SetAsDouble(static_cast<double>(fValue));
    }
}

// Multiplying by the inverse of the attachment frame leaves the turn relative to it, which is what
// the properties store. An orientation equal to the attachment frame is therefore written as no
// turn.
void CStitchNode::WriteAnchorOrientation(const OrlMatrix3& matOrientation)
{
    const OrlVec4 vecAxisAngle = (Inverted(m_matAttachmentFrame) * matOrientation).ConvertToAxisAngle();
    const float afValues[4] = {vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z, vecAxisAngle.w};
    for (int i = 0; i < 4; ++i)
    {
        SetCommonValue(c_aszAnchorRotation[i], afValues[i]);
    }
}

// The direction is matched with (0, 0, 1), the local axis that the rest of the class reads as
// Column(2) of the orientation.
void CStitchNode::WriteAnchorDirection(const OrlVec3& vecDirection)
{
    OrlMatrix3 matTarget;
    OrientMatrixToVector(vecDirection, OrlVec3(0.0f, 0.0f, 1.0f), matTarget);
    WriteAnchorOrientation(matTarget);
}

// Adds a correction to the stored offsets instead of replacing them: with X at 2 and the point 3
// further along the frame's x axis, X becomes 5. The start position must therefore already reflect
// the stored offsets; a second call before it is recomputed would add the same distance again.
void CStitchNode::WriteAnchorPosition(const OrlVec3& vecPoint)
{
    const OrlVec3 vecDelta = Inverted(m_matAttachmentFrame) * (vecPoint - GetStartPosition());
    const float afDelta[3] = {vecDelta.x, vecDelta.y, vecDelta.z};
    for (int i = 0; i < 3; ++i)
    {
        SetCommonValue(c_aszAnchorOffsets[i], CommonValue(c_aszAnchorOffsets[i]) + afDelta[i]);
    }
}

// Common end of the tools: the written properties are recalculated first, then this node and its
// parent are marked dirty and the view is told to update its anchors.
void CStitchNode::FinishPlacement(bool bRedraw)
{
    CalculateIfDirty();
    MarkFrameAsDirty();
    if (CNode* pParent = GetNodeParent())
    {
        pParent->MarkFrameAsDirty();
    }
    ViewNotices().MarkAnchorsForUpdate();
    if (bRedraw)
    {
        ViewNotices().RedrawActiveView();
    }
}

// --- The tools ---------------------------------------------------------------------------------------

void CStitchNode::OrientToLookVector()
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
    {
        return;
    }
    AddUndo(*this, "Orient stitch to look vector");
    AddPropertiesIfNecessary();
    // Negated, so the stitch's axis points back along the view, towards the viewer.
    WriteAnchorDirection(OrlSysApp::m_pOrlSysApp->GetLookVector() * -1.0f);
    FinishPlacement(true);
}

void CStitchNode::Reset()
{
    AddUndo(*this, "Reset stitch");
    AddPropertiesIfNecessary();
    if (CNode* pParent = GetNodeParent())
    {
        // A parent of size 4 gives 3; without a parent the old offset stays.
        m_fGizmoOffset = 0.75f * pParent->GetSize();
    }
    // A turn of 0 about z. The axis keeps unit length even though the angle makes it irrelevant.
    const float afRotation[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        SetCommonValue(c_aszAnchorOffsets[i], 0.0f);
    }
    for (int i = 0; i < 4; ++i)
    {
        SetCommonValue(c_aszAnchorRotation[i], afRotation[i]);
    }
    FinishPlacement(false);
}

// Stores the resulting placement, not the property values, in a buffer shared through CTopoHelper.
// Paste can thus re-express it in the attachment frame of whichever stitch receives it.
void CStitchNode::Copy()
{
    CTopoHelper::m_vecPosBuffer = m_vecStartPosition;
    CTopoHelper::m_matOrientBuffer = m_matStartOrientation;
    CTopoHelper::m_bBufferValid = true;
}

namespace
{
// The placement's position and orientation written as the node's anchor.
void PastePlacement(CStitchNode& cNode, const OrlVec3& vecPosition, const OrlMatrix3& matOrientation)
{
    // The properties must exist before the writers run, since missing ones are skipped and the
    // position is added to what is stored.
    cNode.AddPropertiesFromRecs(cNode.GetPropertyRecs());
    cNode.SetPropertyDefaults(cNode.GetPropertyRecs());
    cNode.WriteAnchorPosition(vecPosition);
    cNode.WriteAnchorOrientation(matOrientation);
}

// The first skin that pWeldParent offers for stitching at level 0; null without a weld parent.
CSkin* FirstStitchSkin(CNode* pWeldParent)
{
    CSkin* pFirst = nullptr;
    CSkin* pSecond = nullptr;
    if (pWeldParent != nullptr)
    {
        pWeldParent->GetStitchSkin(0, pFirst, pSecond);
    }
    return pFirst;
}
} // namespace

void CStitchNode::Paste()
{
    if (!CTopoHelper::m_bBufferValid)
    {
        return;
    }
    AddUndo(*this, "Paste stitch placement");
    PastePlacement(*this, CTopoHelper::m_vecPosBuffer, CTopoHelper::m_matOrientBuffer);
    FinishPlacement(false);
}

// Unlike Paste, this makes no undo entry, marks no frames dirty and sends no view notices; it
// writes the anchor and recalculates.
void CStitchNode::PasteFromTool()
{
    if (!m_bBufferValid)
    {
        return;
    }
    PastePlacement(*this, m_vecPosBuffer, m_matOrientBuffer);
    CalculateIfDirty();
}

// --- Centring and alignment --------------------------------------------------------------------------

bool CStitchNode::CenterPoint(const OrlVec3& vecPoint, OrlVec3& vecCentre)
{
    // The result and m_fAlignRadius are written on success alone, so a failed attempt leaves the
    // caller's vector and the alignment step as they were.
    CNode* pWeldParent = WeldParent();
    CSkin* pFirst = FirstStitchSkin(pWeldParent);
    if (pFirst == nullptr)
    {
        return false;
    }
    CRayCast cCaster;
    cCaster.Start(pFirst);
    bool bFailed = false;
    float fRadius = 0.0f;
    const OrlVec3 vecResult = CConversionToolsNode::Center(
        vecPoint, vecPoint - m_matStartOrientation.Column(2), pWeldParent, bFailed, fRadius, &cCaster);
    // Ended before the failure test, so that both outcomes close what Start opened.
    cCaster.End();
    if (bFailed)
    {
        return false;
    }
    vecCentre = vecResult;
    m_fAlignRadius = fRadius;
    return true;
}

void CStitchNode::CenterAnchor()
{
    OrlVec3 vecCentre;
    // The search comes before the undo entry, so a failure leaves neither an entry nor added
    // properties.
    if (!CenterPoint(m_vecStartPosition, vecCentre))
    {
        return;
    }
    AddUndo(*this, "Center stitch");
    AddPropertiesIfNecessary();
    WriteAnchorPosition(vecCentre);
    FinishPlacement(true);
}

// Walks down the parent from the anchor, recentring at each step, and averages the directions from
// each centre back to the point before it. vecResult is added to, not overwritten, so its value on
// entry takes part in the mean; when false is returned it is unchanged.
bool CStitchNode::ComputeAlignVector(float fStepScale, int nSteps, const OrlVec3& vecAxis, OrlVec3& vecResult)
{
    CNode* pWeldParent = WeldParent();
    CSkin* pFirst = m_bValidPosition ? FirstStitchSkin(pWeldParent) : nullptr;
    if (pFirst == nullptr)
    {
        return false;
    }
    CRayCast cCaster;
    cCaster.Start(pFirst);
    // With a scale of 0.2 and a radius of 0.5 each step is 0.1.
    const float fStep = fStepScale * m_fAlignRadius;
    OrlVec3 vecPoint = m_vAnchorPoint;
    OrlVec3 vecDirection = vecAxis;
    int nCount = 0;
    for (int i = 0; i < nSteps; ++i)
    {
        const OrlVec3 vecBelow = vecPoint - vecDirection * fStep;
        bool bFailed = false;
        float fRadius = 0.0f;
        const OrlVec3 vecCentre = CConversionToolsNode::Center(vecBelow, vecBelow - vecDirection, pWeldParent,
                                                               bFailed, fRadius, &cCaster);
        if (bFailed)
        {
            continue;
        }
        OrlVec3 vecUp = vecPoint - vecCentre;
        vecUp.Normalize();
        // Directions pointing against the axis stay out of the sum, though the walk still
        // continues from the new centre.
        if (vecAxis.Dot(vecUp) > 0.0f)
        {
            vecResult += vecUp;
            ++nCount;
        }
        vecPoint = vecCentre;
        vecDirection = vecUp;
    }
    cCaster.End();
    if (nCount == 0)
    {
        return false;
    }
    vecResult.Normalize();
    return true;
}

void CStitchNode::AlignWithParent(float fStepScale, int nSteps, const OrlVec3& vecAxis)
{
    if (!m_bValidPosition)
    {
        return;
    }
    OrlVec3 vecResult(0.0f, 0.0f, 0.0f);
    if (!ComputeAlignVector(fStepScale, nSteps, vecAxis, vecResult))
    {
        return;
    }
    AddUndo(*this, "Align stitch with parent");
    AddPropertiesIfNecessary();
    WriteAnchorDirection(vecResult);
    FinishPlacement(true);
}

// Moves the anchor to the parent's centre near the picked point and aims it outwards, starting
// from the direction between the parent's start position and that point. It makes no undo entry
// itself.
bool CStitchNode::PlaceAtPickedPoint(const OrlVec3& vecPoint, const OrlVec3& vecView)
{
    CNode* pWeldParent = WeldParent();
    if (pWeldParent == nullptr)
    {
        return false;
    }
    OrlVec3 vecDirection = vecPoint - pWeldParent->GetStartPosition();
    vecDirection.Normalize();
    // The middle of the wall's thickness where the view meets it.
    OrlVec3 vecMiddle = vecPoint + vecView * 0.01f;
    pWeldParent->RayStartEdit();
    CRayCast::SHit sFront;
    // The ray starts 0.01 in front of the picked point so that it meets the surface there and
    // yields its normal.
    if (pWeldParent->RayCast(OrlRay(vecPoint - vecView * 0.01f, vecView), sFront))
    {
        OrlVec3 vecNormal = sFront.m_vecNormal;
        vecNormal.Normalize();
        CRayCast::SHit sBack;
        // The second ray starts 0.01 beneath the surface, to clear the front wall, and runs
        // inwards to the far side. If that is hit 0.2 from the point, the middle lies at 0.1. When
        // either ray misses, the point just behind the surface serves instead.
        if (pWeldParent->RayCast(OrlRay(vecPoint - vecNormal * 0.01f, vecNormal * -1.0f), sBack))
        {
            vecMiddle = (vecPoint + sBack.m_vecPoint) * 0.5f;
        }
    }
    bool bFailed = false;
    float fRadius = 0.0f;
    const OrlVec3 vecCentre = CConversionToolsNode::Center(vecMiddle, vecMiddle - vecDirection, pWeldParent,
                                                           bFailed, fRadius, nullptr);
    if (bFailed)
    {
        return false;
    }
    AddPropertiesIfNecessary();
    // ComputeAlignVector starts at m_vAnchorPoint and scales its step by m_fAlignRadius, so both
    // must hold the new values before it is called. If it finds nothing, the picked direction is
    // written as it stands.
    m_fAlignRadius = fRadius;
    WriteAnchorPosition(vecCentre);
    m_vAnchorPoint = vecCentre;
    // The same vector as axis and result: the picked direction is part of the mean.
    ComputeAlignVector(0.2f, 4, vecDirection, vecDirection);
    WriteAnchorDirection(vecDirection);
    FinishPlacement(true);
    return true;
}

void CStitchNode::AutoPosition(const OrlVec3& vecPoint, const OrlVec3& vecLookVector)
{
    PlaceAtPickedPoint(vecPoint, vecLookVector);
}

// --- What the child asks -----------------------------------------------------------------------------

bool CStitchNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                     OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                     OrlMatrix3& matAttachmentFrame, float& /*fStartDistance*/,
                                     float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                     unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                     bool /*bFlag*/)
{
    // These two styles attach the child at the last spine sample, the top of the blend; the others
    // attach it at the anchor itself.
    if ((m_eStyle == STYLE_BAKE || m_eStyle == STYLE_SNAP_RING) && !m_vStitchSpine.empty())
    {
        vecPosition = m_vStitchSpine.back().m_vPosition;
        matOrientation = m_vStitchSpine.back().m_mFrame;
    }
    else
    {
        vecPosition = m_vAnchorPoint;
        matOrientation = m_matAnchorFrame;
    }
    matAttachmentFrame = matOrientation;
    // The outputs are filled in even for an invalid stitch, so the caller has to go by the return
    // value.
    return m_bValidPosition;
}

void CStitchNode::GetSpineInfo(int nIndex, int /*nLod*/, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                               CSkin*& pBlendSkin, bool& bSkinny, bool& bBreak, bool /*bFollowExtensions*/)
{
    pBlendSkin = nullptr;
    if (!m_bValidPosition)
    {
        pSpine = nullptr;
        pSkin = nullptr;
        bSkinny = false;
        bBreak = false;
        return;
    }
    pSkin = &m_sLod0.m_cBandSkin;
    // For this index just the skins are answered; pSpine, bSkinny and bBreak keep whatever the
    // caller put in them.
    if (nIndex == -5)
    {
        return;
    }
    pSpine = &m_vStitchSpine;
    bSkinny = true;
    bBreak = false;
}
