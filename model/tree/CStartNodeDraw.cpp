// The start node's drawing in the views: a graded hint band on the disc.

#include "model/tree/CStartNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <cmath>

namespace
{
constexpr int c_nHintRings = 20;

// The alpha at a ring edge at fraction fEdge of the band: full at the centre, falling off to 0 at reach.
float EdgeAlpha(float fEdge, float fCentre, float fReach, float fSoftness)
{
    const float fDistance = std::fabs(fCentre - fEdge);
    // Distances are never negative, so a reach of 0 or less returns here, and the division below
    // never sees a zero reach.
    if (fReach <= fDistance)
    {
        return 0.0f;
    }
    // The base is 1 at the centre and approaches 0 at the reach. For centre 0.5, reach 0.5 and
    // edge 0.25 the distance is 0.25 and the base 0.5.
    const float fBase = 1.0f - fDistance / fReach;
    // The exponent runs from 50 at softness 0, a narrow spike, to 0 at softness 1, full alpha
    // everywhere inside the reach. Softness 0.5 gives about 50 - 50 * 0.98 = 1, a linear fall-off,
    // so a base of 0.5 then yields alpha 0.5.
    return std::pow(fBase, 50.0f - 50.0f * std::pow(fSoftness, 0.0291473f));
}
} // namespace

void CStartNode::DrawHelperHints(int /*nValue*/, bool bDraw, float fFrom, float fTo, float fCentre,
                                 float fReach, float fSoftness, CNode* /*pOther*/, unsigned int /*uiList*/,
                                 bool bSkip)
{
    // A node without a generator still draws its band; FillTreeBuffers, in contrast, needs the
    // generator to receive its skins.
    if (!bDraw || bSkip || IsHidden() || (m_pGenerator != nullptr && m_pGenerator->IsHidden()))
    {
        return;
    }
    const float fRadius = m_fRadius;
    const float fZ = -RecordFloat(SHAPE_SINK);
    const float fRoll = RecordFloat(SHAPE_ROLL);
    // By the rule for ring segments, radius 10 gives the minimum of 1024, since 10 * 10 + 32 = 132
    // is smaller, while radius 200 gives 2032.
    const int nSegments = RingSegments(fRadius);

    // Saves the enable flags, so the pop at the end puts the depth test and polygon offset
    // switches back as the caller had them.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glDepthRange(0.0, 1.0);
    // The negative offset pulls the band towards the viewer, so that it wins the depth test
    // against the disc surface in the same plane.
    glPolygonOffset(-2.0f, -4.0f);
    const float fSpan = fTo - fFrom;
    for (int k = 0; k < c_nHintRings; ++k)
    {
        const float fInnerEdge = static_cast<float>(k) / 19.0f;
        const float fOuterEdge = static_cast<float>(k + 1) / 19.0f;
        // Edge fractions run along the band and are mapped to radii here: with fFrom 0.2, fTo 0.8
        // and radius 10, edge 0 lies at radius 2 and edge 1 at radius 8.
        const float fInner = (fSpan * fInnerEdge + fFrom) * fRadius;
        const float fOuter = (fSpan * fOuterEdge + fFrom) * fRadius;
        // fCentre and fReach are compared with fractions of the band, not of the disc's radius.
        const float fInnerAlpha = EdgeAlpha(fInnerEdge, fCentre, fReach, fSoftness);
        const float fOuterAlpha = EdgeAlpha(fOuterEdge, fCentre, fReach, fSoftness);
        glBegin(GL_TRIANGLE_STRIP);
        // The loop includes nSegments itself, which repeats the first angle and closes the ring.
        for (int j = 0; j <= nSegments; ++j)
        {
            // Roll counts half turns, so a roll of 1 turns the ring by 180 degrees, as in
            // UpdateManipulatorHandles.
            const float fAngle =
                c_fTwoPi * (static_cast<float>(j) / static_cast<float>(nSegments) + 0.5f * fRoll);
            const float fCos = std::cos(fAngle);
            const float fSin = std::sin(fAngle);
            const OrlVec3 vecInner = m_matStartOrientation * OrlVec3(fInner * fCos, fInner * fSin, fZ);
            const OrlVec3 vecOuter = m_matStartOrientation * OrlVec3(fOuter * fCos, fOuter * fSin, fZ);
            // This method does not switch blending on, so the alpha fades the band only if the
            // caller has enabled it.
            glColor4f(0.616f, 0.753f, 0.447f, fInnerAlpha);
            glVertex3f(vecInner.x, vecInner.y, vecInner.z);
            glColor4f(0.616f, 0.753f, 0.447f, fOuterAlpha);
            glVertex3f(vecOuter.x, vecOuter.y, vecOuter.z);
        }
        glEnd();
    }
    glPopAttrib();
}

void CStartNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce)
{
    // Render stages of the disc's outline and fill.
    constexpr int c_nOutlineStage = 16;
    constexpr int c_nFillStage = 17;
    // bForce overrides only the already contributed check; the other conditions still stop the
    // call. An early return leaves m_bGeometryReported as it was.
    if ((m_bGeometryReported.load() && !bForce) || m_bPruned.load() || m_bDeleted.load() || IsHidden() ||
        m_pGenerator == nullptr || m_pGenerator->IsHidden() || m_fRadius == 0.0f || m_bFrameDirty.load() ||
        m_bSkinDirty.load())
    {
        return;
    }
    // A pass count below 1 is read as one pass.
    const unsigned int uiPasses = nSlotCount > 1 ? static_cast<unsigned int>(nSlotCount) : 1u;
    // The remainder assigns the node to exactly one pass: seed id 10 with 4 passes belongs to slot
    // 2. Negative slots are refused before the cast, which would turn them into large numbers.
    if (nSlot < 0 || static_cast<unsigned int>(nSlot) != m_uiSeedId % uiPasses)
    {
        return;
    }
    m_pGenerator->ContributeSkinToBuffer(c_nOutlineStage, nBuffer, -1, nLod, nSlot, 0, &m_cOutlineSkin, 0, 0,
                                         0);
    m_pGenerator->ContributeSkinToBuffer(c_nFillStage, nBuffer, -1, nLod, nSlot, 0, &m_cFillSkin, 0, 0, 0);
    m_bGeometryReported.store(true);
}

void CStartNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    // The base goes first, while the list still ends where this node's own handles will begin.
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // The 3 must match the rows of c_aShapes and the loop in UpdateManipulatorHandles.
    vHandles.resize(vHandles.size() + 3);
    UpdateManipulatorHandles(vHandles, pCamera);
}

void CStartNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* /*pCamera*/)
{
    struct SHandleShape
    {
        const char* m_pName;
        unsigned int m_uiRecord;
        float m_fFirstDivisor;
        float m_fSecondDivisor;
        bool m_bSecondMeasure;
        float m_fRingInner;
        float m_fRingOuter;
        float m_fArcStart;
        float m_fArcEnd;
        bool m_bFirstSwitch;
        // Radius and roll lie in the disc's vertical plane.
        bool m_bUpright;
    };
    // Row i fills handle nFirst + i. The ring ranges do not overlap: sink 0.5 to 0.8, roll 1.0 to
    // 1.5, radius 1.6 to 1.9. The arcs span -18 to 18 degrees for radius, -63 to 63 for roll and
    // 63 to 117 for sink.
    static const SHandleShape c_aShapes[] = {
        {"Radius", SHAPE_RADIUS, 1.0f, 1.0f, false, 1.6f, 1.9f, -c_fPi / 10.0f, c_fPi / 10.0f, true, true},
        {"Roll", SHAPE_ROLL, 1.0f, -500.0f, true, 1.0f, 1.5f, -0.35f * c_fPi, 0.35f * c_fPi, false, true},
        {"Sink", SHAPE_SINK, -5.0f, 1.0f, false, 0.5f, 0.8f, 0.35f * c_fPi, 0.65f * c_fPi, true, false},
    };
    const int nFirst = m_nManipulatorHandleStart;
    if (nFirst < 0 || static_cast<std::size_t>(nFirst) >= vHandles.size())
    {
        return;
    }
    const float fSink = RecordFloat(SHAPE_SINK);
    OrlMatrix3 matFlat = m_matStartOrientation;
    matFlat.RotateZ(180.0f * RecordFloat(SHAPE_ROLL));
    OrlMatrix3 matUpright = matFlat;
    matUpright.RotateY(90.0f);
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t uiIndex = static_cast<std::size_t>(nFirst + i);
        if (uiIndex >= vHandles.size())
        {
            if (OrlSysApp::m_pOrlSysApp != nullptr)
            {
                OrlSysApp::m_pOrlSysApp->PrintToConsole(
                    "<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                    GetName().c_str(), nFirst + i);
            }
            return;
        }
        const SHandleShape& sShape = c_aShapes[i];
        SManipulatorHandle& sHandle = vHandles[uiIndex];
        sHandle.m_eShape = 4;
        sHandle.m_pNode = this;
        sHandle.m_pGenerator = nullptr;
        sHandle.m_mOrientation = sShape.m_bUpright ? matUpright : matFlat;
        sHandle.m_vPosition = m_vecStartPosition - OrlVec3(0.0f, 0.0f, fSink);
        sHandle.m_fSize = 1.0f;
        sHandle.m_fDragScale = sShape.m_fFirstDivisor;
        sHandle.m_fDragScale2 = sShape.m_fSecondDivisor;
        sHandle.m_bPixelTravel = sShape.m_bSecondMeasure;
        // Ties the handle to the property it edits, using the ERecord index.
        sHandle.m_nRecordIndex = static_cast<int>(sShape.m_uiRecord);
        sHandle.m_strName = sShape.m_pName;
        sHandle.m_fInnerRadius = sShape.m_fRingInner;
        sHandle.m_fOuterRadius = sShape.m_fRingOuter;
        sHandle.m_nSegments = 24;
        sHandle.m_fArcStart = sShape.m_fArcStart;
        sHandle.m_fArcEnd = sShape.m_fArcEnd;
        sHandle.m_bFirstSwitch = sShape.m_bFirstSwitch;
        sHandle.m_bDimmed = false;
        sHandle.m_fLastNumber = 0.015f;
    }
    // Reached only when all three handles were filled; a list that ends early leaves the stale
    // flag untouched.
    m_bHandlesStale.store(false);
}
