/*
 * Keeps a spine node's run of edit handles inside a vector that other handles share. Appending
 * lets the base class add its own entries, grows the vector by six plus one per force offset, and
 * then fills the new slots, while a refresh only refills them. Both go through the same fill,
 * which finds the run by m_nManipulatorHandleStart and takes a negative start to mean that the
 * node has no handles. Entries have fixed places, 0 to 5 for the node and 6 onward for the forces,
 * so the resize and the fill must agree on the count.
 */
#include "generators/spine/CSpineNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"

#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"

#include <cmath>
#include <vector>

// The handles through which a spine node is edited directly in the views: two start-angle rings, a roll
// ring and a length ring about an anchor a fifth along the node, an arrow for the position along the
// parent, a rotation ring at the start, and one arrow per force the node has an offset for.

namespace
{
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;

OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// Works on a copy and turns it about Z, then X, then Y, in degrees. Rotations do not commute, so
// swapping the calls would tilt every ring that uses more than one angle.
OrlMatrix3 Turned(OrlMatrix3 mat, float fZ, float fX, float fY)
{
    mat.RotateZ(fZ);
    mat.RotateX(fX);
    mat.RotateY(fY);
    return mat;
}

// The arc is stored symmetrically about zero, so fArc is half the span: 0.35 gives an arc from
// -0.35 to 0.35. Centre, frame and property are left for the caller to set.
void Ring(SManipulatorHandle& sHandle, float fInner, float fOuter, int nSegments, float fArc)
{
    sHandle.m_nKind = c_nKindRing;
    sHandle.m_fRingInner = fInner;
    sHandle.m_fRingOuter = fOuter;
    sHandle.m_nPoints = nSegments;
    sHandle.m_fArcStart = -fArc;
    sHandle.m_fArcEnd = fArc;
}

void Drag(SManipulatorHandle& sHandle, float fFirst, float fSecond, bool bSecondMeasure)
{
    sHandle.m_fFirstDivisor = fFirst;
    sHandle.m_fSecondDivisor = fSecond;
    sHandle.m_bSecondMeasure = bSecondMeasure;
}
} // namespace

void CSpineNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    const SGeometry* pMain = !m_vLods.empty() && m_vLods.front() != nullptr
                                 ? m_vLods.front()->m_apGeometry[PART_MAIN].get()
                                 : nullptr;
    if (pMain == nullptr || pMain->m_vSamples.empty())
    {
        // Without samples there is nothing to attach handles to, and the -1 makes a later refresh
        // return at once instead of writing into slots that belong to others.
        m_nManipulatorHandleStart = -1;
        return;
    }
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // The count has to match the entries written in the fill: with two force offsets the vector
    // grows by eight, and the last entry written is 7.
    vHandles.resize(vHandles.size() + 6 + m_vForceOffsetProperties.size());
    FillOutManipulatorHandles(vHandles, pCamera);
}

// Never resizes, so it relies on the run made by the last append still being at the same index in
// vHandles.
void CSpineNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CSpineNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* /*pCamera*/)
{
    const int N = static_cast<int>(vHandles.size());
    const int F = m_nManipulatorHandleStart;
    if (F < 0 || N <= F || m_vLods.empty() || m_vLods.front() == nullptr)
    {
        return;
    }
    const SGeometry* pMain = m_vLods.front()->m_apGeometry[PART_MAIN].get();
    const int e = RecordEnumeration(REC_SPINE_LENGTH_STYLE);

    // The anchor a fifth along the node, else its second sample (its first when it has only one).
    OrlVec3 Q(0.0f, 0.0f, 0.0f);
    OrlMatrix3 A(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    // When no anchor can be computed, the sample's frame and position replace both results. If
    // there are no samples either, the handles keep whatever they held before.
    if (!ComputeAnchorPoint(0.2f, 0.0f, 0, Q, A, matAttachment, fStart, fLimit, nullptr, 0u, m_pGenerator,
                            false))
    {
        if (pMain == nullptr || pMain->m_vSamples.empty())
        {
            return;
        }
        const CSpineVertex& cSample = pMain->m_vSamples[pMain->m_vSamples.size() > 1 ? 1 : 0];
        Q = cSample.m_vPosition;
        A = cSample.m_mFrame;
    }

    // Turn the anchor frame about its Z axis so that its Y axis leans toward the node's start direction.
    const OrlVec3 Y = A.Column(1);
    const OrlVec3 Za = A.Column(2);
    const OrlVec3 D = Unit(m_matStartOrientation * OrlVec3::kUnitZ);
    const OrlVec3 c = Unit(Za.Cross(D));
    // The double cross product leaves the part of D at right angles to Za, which is the direction
    // Y can reach by turning about Za alone. With Za = (0, 0, 1) and D = (0, 0.6, 0.8), c is (-1,
    // 0, 0) and t is (0, 1, 0).
    const OrlVec3 t = Unit(c.Cross(Za));
    const float fTheta = Y.AngleTo(t);
    if (fTheta > 0.001f)
    {
        // AngleTo does not say which way to turn, so both directions are tried and the one that
        // leaves Y nearer to t is kept.
        const OrlMatrix3 matPlus = OrlMatrix3::Rotation(Za, fTheta);
        const OrlMatrix3 matMinus = OrlMatrix3::Rotation(Za, -fTheta);
        A = ((matMinus * Y).AngleTo(t) > (matPlus * Y).AngleTo(t)) ? matPlus * A : matMinus * A;
    }
    A.RotateZ(180.0f);

    // Claims one entry relative to the node's start. With a start of 10 and a vector of 13, entry
    // 3 is refused; each caller then ends the fill, leaving the earlier entries written.
    const auto Write = [&](int nEntry) -> SManipulatorHandle*
    {
        const int nIndex = F + nEntry;
        if (nIndex >= N)
        {
            if (nEntry <= 3)
            {
                OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", nIndex,
                         N);
            }
            else
            {
                OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                         GetName().c_str(), nIndex);
            }
            return nullptr;
        }
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
        sHandle.m_pNode = this;
        return &sHandle;
    };
    // Until the properties have been added the handle gets a null property, but its record index
    // is still set.
    const auto Property = [this](int nRecord)
    { return m_bPropertiesAdded.load() ? GetNodeEditProperty(nRecord) : nullptr; };

    // Start angle, twice.
    for (int nEntry = 0; nEntry < 2; ++nEntry)
    {
        SManipulatorHandle* p = Write(nEntry);
        if (p == nullptr)
        {
            return;
        }
        p->m_strHoverText = "Start angle";
        Ring(*p, 2.8f, 3.25f, 39, 0.34906584f);
        p->m_vecCentre = Q;
        // The two rings share a centre and tilt 30 degrees to either side of the 90 used by the
        // length ring.
        p->m_matFrame = Turned(A, 0.0f, nEntry == 0 ? 120.0f : 60.0f, 0.0f);
        p->m_pNodeProperty = Property(REC_SPINE_START_ANGLE);
        p->m_nRecordIndex = REC_SPINE_START_ANGLE;
        Drag(*p, 500.0f, 500.0f, true);
        p->m_bDimmed = p->m_bLocked = p->m_bFixedDirection = false;
    }
    // Roll.
    SManipulatorHandle* p = Write(2);
    if (p == nullptr)
    {
        return;
    }
    p->m_strHoverText = "Roll";
    Ring(*p, 1.82f, 2.27f, 79, 0.6981317f);
    // Only the orientation comes from the anchor here; the centre lies one unit from the node's
    // start along the anchor frame's Z axis.
    p->m_vecCentre = m_vecStartPosition + A * OrlVec3(0.0f, 0.0f, 1.0f);
    p->m_matFrame = Turned(A, 0.0f, 0.0f, 90.0f);
    p->m_pNodeProperty = Property(REC_SPINE_ROLL);
    p->m_nRecordIndex = REC_SPINE_ROLL;
    Drag(*p, -500.0f, -500.0f, true);
    p->m_bDimmed = p->m_bLocked = p->m_bFixedDirection = false;
    // Length, absolute or relative.
    if ((p = Write(3)) == nullptr)
    {
        return;
    }
    // Any style other than 0 counts as relative. The choice selects the text, record and divisors
    // together, and the record index must be set before Property reads it.
    const bool bAbsolute = e == 0;
    p->m_strHoverText = bAbsolute ? "Length (absolute)" : "Length (relative)";
    Ring(*p, 2.95f, 3.7f, 9, 0.08726646f);
    p->m_vecCentre = Q;
    p->m_matFrame = Turned(A, 0.0f, 90.0f, 0.0f);
    p->m_nRecordIndex = bAbsolute ? REC_SPINE_LENGTH : REC_SPINE_LENGTH_PERCENT;
    p->m_pNodeProperty = Property(p->m_nRecordIndex);
    Drag(*p, bAbsolute ? 100.0f : 500.0f, bAbsolute ? 100.0f : 500.0f, true);
    p->m_bDimmed = p->m_bLocked = false;
    p->m_bFixedDirection = true;
    // Position along the parent.
    const OrlVec3 vecTip = m_vecStartPosition + m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f);
    if ((p = Write(4)) == nullptr)
    {
        return;
    }
    p->m_strHoverText = "Position";
    p->m_nKind = c_nKindArrow;
    p->m_vecCentre = m_vecStartPosition;
    p->m_vecTip = vecTip;
    p->m_matFrame = m_matStartOrientation;
    p->m_pNodeProperty = m_bPropertiesAdded.load() ? GetCommonProperty(COMMON_POSITION) : nullptr;
    // Position and rotation are common properties, not spine records, so there is no record index
    // to give.
    p->m_nRecordIndex = -1;
    p->m_fSize = 0.25f;
    CNode* pParent = GetNodeParent();
    // The first divisor grows with the parent: a parent of size 2 gives 60, and a node without a
    // parent uses 30.
    Drag(*p, 30.0f * (pParent != nullptr ? pParent->GetSize() : 1.0f), 1000.0f, false);
    p->m_bDimmed = p->m_bFixedDirection = false;
    // Rotation at the start.
    if ((p = Write(5)) == nullptr)
    {
        return;
    }
    p->m_strHoverText = "Rotation";
    Ring(*p, 0.4f, 0.8f, 90, 1.0995574f);
    p->m_vecCentre = m_vecStartPosition;
    p->m_vecTip = vecTip;
    p->m_matFrame = Turned(m_matStartOrientation, 0.0f, 0.0f, 90.0f);
    p->m_pNodeProperty = m_bPropertiesAdded.load() ? GetCommonProperty(COMMON_ROTATION) : nullptr;
    p->m_nRecordIndex = -1;
    Drag(*p, -500.0f, -500.0f, true);
    p->m_bDimmed = p->m_bFixedDirection = false;
    // One arrow per force, above the force's origin.
    for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
    {
        const SForceOffsetProperty& sForce = m_vForceOffsetProperties[j];
        if ((p = Write(6 + static_cast<int>(j))) == nullptr)
        {
            return;
        }
        OrlVec3 T(0.0f, 0.0f, 0.0f);
        const float fSigma = 1.0f;
        // An entry without a force is still written, with its arrow based on the world origin and
        // its hover text unchanged, so that later entries keep their places.
        if (sForce.m_pForce != nullptr)
        {
            const OrlMatrix4 matWorld = sForce.m_pForce->GetCompositeTransform();
            T = OrlVec3(matWorld[12], matWorld[13], matWorld[14]);
            p->m_strHoverText = sForce.m_pForce->GetName();
        }
        p->m_nKind = c_nKindArrow;
        // For a force at height 5 the arrow runs from 6 to 7, clear of the origin itself.
        p->m_vecCentre = T + OrlVec3(0.0f, 0.0f, fSigma);
        p->m_vecTip = p->m_vecCentre + OrlVec3::kUnitZ * fSigma;
        p->m_matFrame = OrlMatrix3(true);
        p->m_pNodeProperty = sForce.m_pProperty;
        p->m_fSize = 0.25f * fSigma;
        p->m_fFirstDivisor = 10.0f;
        p->m_nRecordIndex = -1;
        // A force that is not enabled on the generator keeps its arrow but carries -1 as its
        // index.
        p->m_nForceIndex = sForce.IsEnabledOnGenerator() ? static_cast<int>(j) : -1;
    }
}
