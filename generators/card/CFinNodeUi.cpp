// What a fin offers the property bar, the node manipulator and documents: which rows show, its filter
// tabs, the seven handles of a selected fin (rebuilt from the current values on every append and update)
// and its element's "AltOffset". GUI thread.
#include "generators/card/CFinNode.h"
#include "generators/kind/FilterGroups.h"
#include "generators/kind/HandleDefinitions.h"
#include "generators/kind/PropertyBarRules.h"

#include "model/node/CNodeHost.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>

namespace
{
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;
constexpr float c_fThickness = 0.04f;

// Rows no fin shows: the blend has no effect and fins take no forces.
bool IsAlwaysHidden(const std::string& strName)
{
    return dvkind::Contains(strName, "Fins:Blend") || dvkind::Contains(strName, "Forces:");
}

// One handle of the fin: its ring and how a drag maps onto the record.
struct SFinHandle
{
    const char* m_szName;
    int m_nKind;
    // The record edited; -1 for the node's common position or rotation.
    int m_nRecord;
    // Turns of the start frame about y, then x (degrees).
    float m_fTurnY;
    // Applied after the y turn. Both turns are in degrees, while m_fHalfArc further down is in
    // radians.
    float m_fTurnX;
    // The two divisors are handed unchanged to m_fDragScale and m_fDragScale2 of the handle, and
    // their signs are kept, so Roll has -500 for the first and 500 for the second.
    float m_fFirstDivisor;
    float m_fSecondDivisor;
    float m_fInner;
    float m_fOuter;
    // Segments of the ring's arc; 0 for the arrow, which has no ring.
    int m_nPoints;
    // The arc runs from minus this angle to plus it, in radians: 0.61086524 is 35 degrees, so the
    // Start angle ring spans 70.
    float m_fHalfArc;
    float m_fSize;
};

// The order is part of the contract with FillOutManipulatorHandles: rows 0 to 4 edit a record, row
// 5 is the common position and row 6 the common rotation. That method tests the row number, not
// m_nRecord, for the place, the tip and the warning text, so a row inserted before Position must
// move those tests too.
const SFinHandle c_asHandles[CFinNode::c_nHandles] = {
    {"Start angle", c_nKindRing, CFinNode::REC_START_ANGLE, 180.0f, 0.0f, 500.0f, 500.0f, 1.6f, 2.2f, 69,
     0.61086524f, 0.8f},
    {"Roll", c_nKindRing, CFinNode::REC_ROLL, 90.0f, 45.0f, -500.0f, 500.0f, 1.6f, 2.2f, 69, 0.61086524f,
     0.8f},
    {"Size", c_nKindRing, CFinNode::REC_SIZE, 0.0f, 0.0f, 100.0f, 100.0f, 2.38f, 2.74f, 11, 0.10471976f,
     0.8f},
    {"Fold", c_nKindRing, CFinNode::REC_FOLD, 90.0f, 45.0f, -500.0f, -500.0f, 2.38f, 2.74f, 11, 0.10471976f,
     0.8f},
    {"Curl", c_nKindRing, CFinNode::REC_CURL, 90.0f, 65.0f, -500.0f, -500.0f, 2.92f, 3.28f, 11, 0.10471976f,
     0.8f},
    {"Position", c_nKindArrow, -1, 0.0f, 0.0f, 1.0f, 10000.0f, 0.0f, 0.0f, 0, 0.0f, 0.4f},
    {"Rotation", c_nKindRing, -1, 90.0f, 0.0f, -500.0f, -5000.0f, 0.8f, 1.08f, 32, 0.7853982f, 0.8f},
};
// The arrow tips of the position and rotation handles along the start frame's z.
constexpr float c_afTips[2] = {1.2f, 0.8f};
} // namespace

// --- Property bar --------------------------------------------------------------------------------------

bool CFinNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    // The child count is hidden only here, on the node's own bar; the generator's rule below has
    // no such test.
    if (strName == "Common:Number of children" || IsAlwaysHidden(strName))
    {
        return false;
    }
    // The flag is tested first, so the edit property is looked up only once the properties have
    // been added. The row is recognised by its pointer, not by its name.
    return !(m_bPropertiesAdded.load() && GetNodeEditProperty(REC_GROWTH_ORIENTATION_STYLE) == pProperty);
}

bool CFinNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    const CNodeModelHost* pModel = GetModelHost();
    // Without a model host the vertex colour rows count as wanted and stay visible.
    const bool bVertexColors = pModel == nullptr || pModel->ComputeVertexColors();
    if (!bVertexColors && dvkind::Contains(strName, "Vertex Color:"))
    {
        return false;
    }
    // The size test guards the index. With a list too short to hold the record no row is taken for
    // the orientation style, and the name rule alone decides.
    const bool bOrientationStyle =
        static_cast<std::size_t>(REC_GROWTH_ORIENTATION_STYLE) < vProperties.size() &&
        vProperties[REC_GROWTH_ORIENTATION_STYLE] == pProperty;
    return !bOrientationStyle && !IsAlwaysHidden(strName);
}

// The property list is ignored, so the tabs do not depend on which rows it holds.
void CFinNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                               const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Geometry", "Fins:|Orientation:|Lighting:|Deformation:");
    Add("LOD", "Level of Detail:|Dynamic LOD:");
    Add("Animation", "Wind|Growth");
    Add("Material", "Season:|Vertex Color:|Type:");
    Add("Collision", "Collision:");
}

// --- Handles -------------------------------------------------------------------------------------------

DV_KIND_APPEND_HANDLES(CFinNode, c_nHandles);

void CFinNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                         const OrlCameraDescription* /*pCamera*/)
{
    const int k = m_nManipulatorHandleStart;
    // Read once, so that all seven handles agree on whether they carry a property.
    const bool bProperties = m_bPropertiesAdded.load();
    // Cleared before any value is read: a change that marks the handles stale during the loop
    // keeps its mark and leads to another update.
    m_bHandlesStale.store(false);
    for (int i = 0; i < c_nHandles; ++i)
    {
        const int nIndex = k + i;
        // The test is made per handle, so a short array is filled as far as it goes. With k = 4
        // and 8 slots, handles 0 to 3 are written, handle 4 would need slot 8, and the method
        // warns "[11 of 8]" and returns.
        if (k < 0 || nIndex >= static_cast<int>(vHandles.size()))
        {
            if (i < 5)
            {
                OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n",
                         k + c_nHandles, static_cast<int>(vHandles.size()));
            }
            else
            {
                OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                         GetName().c_str(), nIndex);
            }
            return;
        }
        const SFinHandle& sRow = c_asHandles[i];
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
        // Starts from defaults, because some fields are set only in certain cases: the property
        // when properties exist, the tip for the last two handles. Without this an update would
        // keep their earlier values.
        sHandle = SManipulatorHandle();
        sHandle.m_pNode = this;
        sHandle.m_pGenerator = m_pGenerator;
        sHandle.m_eShape = sRow.m_nKind;
        sHandle.m_strName = sRow.m_szName;
        sHandle.m_nRecordIndex = sRow.m_nRecord;
        sHandle.m_nDerivedPropertyIndex = sRow.m_nRecord;
        if (bProperties)
        {
            sHandle.m_pProperty = sRow.m_nRecord >= 0
                                      ? GetNodeEditProperty(sRow.m_nRecord)
                                      : GetCommonProperty(i == 5 ? COMMON_POSITION : COMMON_ROTATION);
        }
        sHandle.m_mOrientation = m_matStartOrientation;
        // The y turn has to precede the x turn, since turns about different axes do not commute;
        // Roll takes 90 about y, then 45 about x.
        if (sRow.m_fTurnY != 0.0f)
        {
            sHandle.m_mOrientation.RotateY(sRow.m_fTurnY);
        }
        if (sRow.m_fTurnX != 0.0f)
        {
            sHandle.m_mOrientation.RotateX(sRow.m_fTurnX);
        }
        // The five record handles sit at the start position, the common two at m_vecStartCopy,
        // from which their tips are measured as well.
        sHandle.m_vPosition = i < 5 ? m_vecStartPosition : m_vecStartCopy;
        if (i >= 5)
        {
            // The offset is turned by the start frame, not by the handle's own orientation, so the
            // rotation handle's 90 degrees about y do not move its tip. Handle 5 reads 1.2 and
            // handle 6 reads 0.8.
            sHandle.m_vTip = m_vecStartCopy + m_matStartOrientation * OrlVec3(0.0f, 0.0f, c_afTips[i - 5]);
        }
        sHandle.m_fDragScale = sRow.m_fFirstDivisor;
        sHandle.m_fDragScale2 = sRow.m_fSecondDivisor;
        sHandle.m_bPixelTravel = true;
        sHandle.m_fInnerRadius = sRow.m_fInner;
        sHandle.m_fOuterRadius = sRow.m_fOuter;
        sHandle.m_nSegments = sRow.m_nPoints;
        sHandle.m_fArcStart = -sRow.m_fHalfArc;
        sHandle.m_fArcEnd = sRow.m_fHalfArc;
        sHandle.m_fSize = sRow.m_fSize;
        sHandle.m_fThickness = c_fThickness;
    }
}

// --- Document ------------------------------------------------------------------------------------------

bool CFinNode::ForceNodeSaves() const
{
    return AltOffsetVariant(0).GetInt() != 0;
}
