// The knot's property-bar rules (what is shown, the filter groups) and what a selected knot offers the views:
// seven handles (five ring sectors about the knot centre for its sizes, offset and rotation, an arrow along
// the parent and a ring around it) and its immediate-mode extras, the vertex frames of its three skins. Both
// run on the GUI thread; the extras need a current OpenGL context.
#include "generators/mesh/CKnotNode.h"

#include "generators/kind/DrawnExtras.h"
#include "generators/kind/FilterGroups.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/PropertyBarRules.h"

#include "model/node/CNodeHost.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;
constexpr float c_fLineWidth = 0.015f;
constexpr float c_fRingWidth = 0.45f;
// The model's draw flag of the vertex frames.

struct SKnotRing
{
    const char* m_szName;
    int m_nRecord;
    // The base turn: about z (bAboutX false) or about x.
    bool m_bAboutX;
    float m_fBase;
    // Degrees about x, applied after the base turn. The three size rows use 90, 210 and 330, which
    // spreads their sectors 120 degrees apart around the knot.
    float m_fTilt;
    // Added to the knot size; the outer radius is the inner one plus the ring's width.
    float m_fInner;
    // Radians, unlike the two turns above. The sector runs from minus this value to plus this
    // value.
    float m_fHalfArc;
    // Goes into the handle's segment count. The rows keep it at one less than the whole arc in
    // degrees: 0.2793 rad is 16 degrees, so the arc spans 32 and the count is 31.
    int m_nPoints;
    float m_fSecondDivisor;
    bool m_bFixedDirection;
};

// Row i fills handle h + i, so the order here is the handle order. The fill loop's bound of 5, the
// offsets h + 5 and h + 6 after it, and c_nHandles all depend on the number of rows. "Outer size"
// and "Outer rotation" share a frame and stay apart by radius alone.
const SKnotRing c_asRings[5] = {
    {"Outer size", CKnotNode::REC_OUTER_SIZE, false, 90.0f, 90.0f, 0.0f, 0.27925268f, 31, 250.0f, true},
    {"Outer rotation", CKnotNode::REC_OUTER_ROTATION, false, 90.0f, 90.0f, 1.05f, 0.5235988f, 59, 250.0f,
     false},
    {"Outer offset", CKnotNode::REC_OUTER_OFFSET, true, -90.0f, 90.0f, 0.0f, 0.20943952f, 23, 100.0f, true},
    {"Inner size %", CKnotNode::REC_INNER_SIZE, false, 90.0f, 210.0f, 0.0f, 0.27925268f, 31, 250.0f, true},
    {"Core size %", CKnotNode::REC_CORE_SIZE, false, 90.0f, 330.0f, 0.0f, 0.27925268f, 31, 250.0f, true},
};

} // namespace

// --- The property bar ----------------------------------------------------------------------------------

bool CKnotNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    // A null property counts as visible here, as it does in the generator's rule below.
    if (pProperty == nullptr)
    {
        return true;
    }
    const std::string& strName = pProperty->GetName();
    return strName != "Common:Number of children" && !dvkind::Contains(strName, "Forces:");
}

// Unlike the node's rule, this one does not hide "Common:Number of children"; only names
// containing "Forces:" are dropped.
bool CKnotNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    return pProperty == nullptr || !dvkind::Contains(pProperty->GetName(), "Forces:");
}

void CKnotNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Geometry", "Outer:|^Inner:|^Core:|Segments:");
    Add("Outer", "Outer:");
    // The lookahead takes "Material:" unless "Core" follows directly, and the Core group mirrors
    // it with "Inner". A material name that continues with neither word therefore matches both
    // patterns.
    Add("Inner", "(Material:)(?!Core)|Inner:");
    Add("Core", "(Material:)(?!Inner)|Core:");
    Add("Segments", "Segments:");
    Add("Material", "Material|Lightmap");
    Add("LOD", "Dynamic LOD:");
}

// --- Handles -------------------------------------------------------------------------------------------

void CKnotNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                         const OrlCameraDescription* pCamera)
{
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // A knot without a parent gets no handles of its own, but those the base class appended stay
    // in the list.
    if (GetNodeParent() == nullptr)
    {
        return;
    }
    // Growing the vector can move its elements, so references to earlier handles must not be kept
    // across this call. The fill writes from m_nManipulatorHandleStart, not from the old size, so
    // that index has to match the start of the new block.
    vHandles.resize(vHandles.size() + c_nHandles);
    FillOutManipulatorHandles(vHandles, pCamera);
}

// Writes into existing slots and never resizes, so it can also refresh handles already in the
// list. Fields it does not set, such as m_abOptions[1], keep their previous value.
void CKnotNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* /*pCamera*/)
{
    CNode* pParent = GetNodeParent();
    const int h = m_nManipulatorHandleStart;
    const int n = static_cast<int>(vHandles.size());
    if (pParent == nullptr || h < 0 || h >= n)
    {
        return;
    }
    // Read once so that all seven handles agree. While it is false the handles still get their
    // shape and place, but a null property.
    const bool bProperties = m_bPropertiesAdded.load();
    const float s = m_fKnotSize;
    for (int i = 0; i < 5; ++i)
    {
        // Checked per handle, so a short list is filled as far as it goes: with h = 10 and n = 12,
        // slots 10 and 11 are written, then the warning reports 12 of 12.
        if (h + i >= n)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", h + i, n);
            return;
        }
        const SKnotRing& sRow = c_asRings[i];
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(h + i)];
        // A fresh copy for each row, so turns do not build up from one sector to the next. For
        // "Outer offset" the -90 and +90 about x cancel, leaving the start orientation.
        OrlMatrix3 matFrame = m_matStartOrientation;
        if (sRow.m_bAboutX)
        {
            matFrame.RotateX(sRow.m_fBase);
        }
        else
        {
            matFrame.RotateZ(sRow.m_fBase);
        }
        matFrame.RotateZ(0.0f);
        matFrame.RotateX(sRow.m_fTilt);
        matFrame.RotateY(0.0f);
        sHandle.m_eShape = c_nKindRing;
        sHandle.m_pNode = this;
        sHandle.m_pProperty = bProperties ? GetNodeEditProperty(sRow.m_nRecord) : nullptr;
        sHandle.m_nRecordIndex = sRow.m_nRecord;
        sHandle.m_strName = sRow.m_szName;
        sHandle.m_mOrientation = matFrame;
        sHandle.m_vPosition = m_vecKnotCentre;
        sHandle.m_fSize = 1.0f;
        sHandle.m_fThickness = c_fLineWidth;
        sHandle.m_bPixelTravel = true;
        sHandle.m_bFixedDirection = sRow.m_bFixedDirection;
        sHandle.m_abOptions[0] = false;
        sHandle.m_abOptions[2] = false;
        sHandle.m_abOptions[3] = false;
        // With a knot size of 2, "Outer size" covers radii 2 to 2.45 and "Outer rotation" 3.05 to
        // 3.5, so the two do not overlap.
        sHandle.m_fInnerRadius = s + sRow.m_fInner;
        sHandle.m_fOuterRadius = sHandle.m_fInnerRadius + c_fRingWidth;
        sHandle.m_fArcStart = -sRow.m_fHalfArc;
        sHandle.m_fArcEnd = sRow.m_fHalfArc;
        sHandle.m_nSegments = sRow.m_nPoints;
        sHandle.m_fDragScale = 500.0f;
        sHandle.m_fDragScale2 = sRow.m_fSecondDivisor;
    }

    if (h + 5 >= n)
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n", GetName().c_str(),
                 h + 5);
        return;
    }
    const float fParentSize = pParent->GetSize();
    SManipulatorHandle& sPosition = vHandles[static_cast<std::size_t>(h + 5)];
    sPosition.m_eShape = c_nKindArrow;
    sPosition.m_pNode = this;
    sPosition.m_strName = "Position";
    sPosition.m_mOrientation = m_matStartOrientation;
    sPosition.m_vPosition = m_vecKnotCentre;
    sPosition.m_pProperty = bProperties ? GetCommonProperty(COMMON_POSITION) : nullptr;
    // The arrow and the rotation ring edit common properties rather than knot records, hence no
    // record index.
    sPosition.m_nRecordIndex = -1;
    sPosition.m_fSize = 0.35f;
    // A parent of size 0 gives no drag scale: the drag then runs unscaled.
    sPosition.m_fDragScale = fParentSize != 0.0f ? 30.0f * fParentSize : 1.0f;
    sPosition.m_fDragScale2 = 10000.0f;
    sPosition.m_bPixelTravel = true;
    sPosition.m_bFixedDirection = false;
    sPosition.m_abOptions[0] = false;
    // The tip lies 1.5 along the start frame's z axis, whatever the knot size.
    sPosition.m_vTip = m_vecKnotCentre + m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.5f);
    sPosition.m_fThickness = c_fLineWidth;

    if (h + 6 >= n)
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n", GetName().c_str(),
                 h + 6);
        return;
    }
    SManipulatorHandle& sRotation = vHandles[static_cast<std::size_t>(h + 6)];
    OrlMatrix3 matRotation = m_matStartOrientation;
    // Turns the ring's z axis at right angles to the arrow's. The tip below uses this turned
    // frame, not the start orientation.
    matRotation.RotateY(90.0f);
    sRotation.m_eShape = c_nKindRing;
    sRotation.m_pNode = this;
    sRotation.m_strName = "Rotation";
    sRotation.m_mOrientation = matRotation;
    sRotation.m_vPosition = m_vecKnotCentre;
    sRotation.m_pProperty = bProperties ? GetCommonProperty(COMMON_ROTATION) : nullptr;
    sRotation.m_nRecordIndex = -1;
    sRotation.m_fSize = 1.0f;
    sRotation.m_fDragScale = -500.0f;
    sRotation.m_fDragScale2 = -5000.0f;
    sRotation.m_bPixelTravel = true;
    sRotation.m_bFixedDirection = false;
    sRotation.m_abOptions[0] = false;
    sRotation.m_vTip = m_vecKnotCentre + matRotation * OrlVec3(0.0f, 0.0f, 1.0f);
    sRotation.m_fArcStart = -0.7853982f;
    sRotation.m_fArcEnd = 0.7853982f;
    // Only the inner radius grows with the knot; the band stays 0.35 wide. Size 2 gives 0.3 to
    // 0.65, inside the size sectors that begin at 2.
    sRotation.m_fInnerRadius = 0.15f * s;
    sRotation.m_fOuterRadius = 0.15f * s + 0.35f;
    sRotation.m_nSegments = 32;
    sRotation.m_fThickness = c_fLineWidth;
    // Reached only when all seven handles were written; every early return above leaves the stale
    // flag as it was.
    m_bHandlesStale.store(false);
}

void CKnotNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    // A node that is gone draws nothing and does not pass the call on to its children either.
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    CNodeModelHost* pModel = dvkind::ExtrasModel(*this);
    const SLod* pLod = GetLod(nLod);
    if (pModel != nullptr && (pModel->GetDrawFlags() & CNodeModelHost::c_uiDrawFrames) != 0 &&
        pLod != nullptr)
    {
        // The rim skin's box sets the frame length for all three skins, so their frames are drawn
        // at one scale.
        const OrlBox3& cBox = pLod->m_cRimSkin.GetProcessingValues();
        float fLength = 0.0f;
        const OrlVec3 vecSize = cBox.m_vecMax - cBox.m_vecMin;
        // Rejects a box still at its FLT_MAX start values, and an inverted one. A NaN extent fails
        // the >= tests too, so the length stays 0 in all these cases.
        if (cBox.m_vecMin.x != FLT_MAX && cBox.m_vecMax.x != -FLT_MAX && vecSize.x >= 0.0f &&
            vecSize.y >= 0.0f && vecSize.z >= 0.0f)
        {
            // A tenth of the longest side: a 2 x 4 x 1 box gives 0.4.
            fLength = 0.1f * std::max(vecSize.x, std::max(vecSize.y, vecSize.z));
        }
        pLod->m_cInnerSkin.DrawExtras(0.0f, false, nullptr, false, fLength);
        pLod->m_cRimSkin.DrawExtras(0.0f, false, nullptr, false, fLength);
        pLod->m_cCoreSkin.DrawExtras(0.0f, false, nullptr, false, fLength);
    }
    // Independent of the frame test above, so children are still reached when this knot has no
    // model, no LOD or the flag off.
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}
