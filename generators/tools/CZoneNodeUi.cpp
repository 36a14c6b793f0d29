// What a zone offers the property bar and the views: which rows show and which are editable, its filter
// tabs, its two generator icons (disk and mesh), the switch of a generator to a dropped mesh, and its six
// direct-editing handles (three rotation rings and three offset arrows at the zone's anchor).
#include "generators/kind/FilterGroups.h"
#include "generators/tools/CZoneNode.h"

#include "generators/kind/FrameHandles.h"
#include "generators/kind/HandleDefinitions.h"
#include "generators/kind/KindIcon.h"

#include "model/node/SManipulatorHandle.h"

#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{
bool Contains(const std::string& strText, const char* szPart)
{
    return strText.find(szPart) != std::string::npos;
}

bool StartsWith(const std::string& strText, const char* szPart)
{
    // Searching backwards from position 0 compares the start of the text only, without scanning
    // the rest.
    return strText.rfind(szPart, 0) == 0;
}

// The generator's value of a Boolean record from a list indexed by record; false outside it.
bool Flag(const CNode::PropertyList& vProperties, int nRecord)
{
    // The sign is checked before the cast, since -1 would otherwise become a very large index.
    OrlProperty* pProperty = nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
                                 ? vProperties[static_cast<std::size_t>(nRecord)]
                                 : nullptr;
    return pProperty != nullptr && pProperty->GetAsInt() != 0;
}

// Gives -1 for a property that is not in the list. Null is ruled out separately because the search
// could match an empty slot.
int RecordIn(const CNode::PropertyList& vProperties, const OrlProperty* pProperty)
{
    const auto it = std::find(vProperties.begin(), vProperties.end(), pProperty);
    return pProperty != nullptr && it != vProperties.end() ? static_cast<int>(it - vProperties.begin()) : -1;
}
} // namespace

// --- Property bar ----------------------------------------------------------------------------------------

bool CZoneNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    // Until the properties have been added there is nothing to compare with, so every row counts
    // as visible.
    if (!m_bPropertiesAdded.load())
    {
        return true;
    }
    // Relies on the four ambient occlusion records standing next to each other in the record list;
    // a record inserted between them would be hidden as well.
    for (int nRecord = REC_AO_OFFSET; nRecord <= REC_AO_MAX; ++nRecord)
    {
        if (GetNodeEditProperty(nRecord) == pProperty)
        {
            return false;
        }
    }
    return true;
}

// Decides visibility and, for rows that stay visible, also sets whether they can be edited. A row
// that returns early keeps its earlier editable state.
bool CZoneNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const int nRecord = RecordIn(vProperties, pProperty);
    if (nRecord == REC_DISTANCE || (nRecord >= REC_AO_OFFSET && nRecord <= REC_AO_MAX))
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    if (!Flag(vProperties, REC_ENABLE))
    {
        switch (nRecord)
        {
            case REC_SIZE:
            case REC_USE_ACTUAL_SIZE:
            case REC_INCLUDE_IN_MODEL:
            case REC_MESHES:
            case REC_LEVEL_OF_DETAIL:
            case REC_APPLY_WIND:
            case REC_PLACE_AT_ORIGIN:
                return false;
            default:
                break;
        }
        // Names are used here because the columns of the mesh table and other nested rows need not
        // be in the list; their record number is then -1 and the switch above cannot catch them.
        if (StartsWith(strName, "Meshes:Growth:") || Contains(strName, "Meshes:Meshes"))
        {
            return false;
        }
    }
    if (nRecord == REC_SIZE)
    {
        // The size has no use while the actual size is taken, so the row is shown but locked; the
        // two branches below lock rows that depend on another switch in the same way.
        pProperty->SetGuiEditable(!Flag(vProperties, REC_USE_ACTUAL_SIZE));
    }
    else if (nRecord == REC_ITERATION_SCALE)
    {
        pProperty->SetGuiEditable(Flag(vProperties, REC_ADAPT_TO_MASKS));
    }
    else if (nRecord == REC_APPLY_WIND || Contains(strName, "Material"))
    {
        pProperty->SetGuiEditable(Flag(vProperties, REC_INCLUDE_IN_MODEL));
    }
    return true;
}

// Tabs may overlap: the names "Meshes:Apply wind" and "Meshes:Level of detail" each contain the
// pattern of the skin tab and that of a more specific one.
void CZoneNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Placement", "Placement:|Forces:");
    Add("Skin", "Meshes:");
    Add("Lighting", "Normal|Ambient|Lighting");
    Add("LOD", "Level of detail");
    Add("Wind", "wind");
}

OrlVec4 CZoneNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4(126.0f / 255.0f, 91.0f / 255.0f, 91.0f / 255.0f, 1.0f);
}

void CZoneNode::BindGeneratorIconTexture(const PropertyList& vProperties)
{
    // A list without the enable record reads as false and so gets the disk icon.
    dvkind::BindMeshKindIcon(Flag(vProperties, REC_ENABLE) ? "/../app_data/generator_zone_mesh.tga"
                                                           : "/../app_data/generator_zone.tga");
}

// Switches the mesh on, places it at the origin and enters the dropped mesh in the table. The two
// switches are set first and stay set even when the list holds no usable table.
void CZoneNode::SetGeneratorToUseMesh(int nMeshId, const PropertyList& vProperties)
{
    for (int nRecord : {static_cast<int>(REC_ENABLE), static_cast<int>(REC_PLACE_AT_ORIGIN)})
    {
        if (static_cast<std::size_t>(nRecord) < vProperties.size() && vProperties[nRecord] != nullptr)
        {
            vProperties[nRecord]->SetAsBool(true);
        }
    }
    OrlProperty* pTable =
        static_cast<std::size_t>(REC_MESHES) < vProperties.size() ? vProperties[REC_MESHES] : nullptr;
    // The cast below is valid only for a multi property, which this test establishes.
    if (pTable == nullptr || !pTable->IsMultiProperty())
    {
        return;
    }
    auto* pRows = static_cast<OrlMultiProperty*>(pTable);
    // An empty table gets one row, or the loop below would have nowhere to store the mesh.
    if (pRows->GetNumGroups() == 0)
    {
        pRows->AddPropertyGroup();
    }
    // Every row is overwritten, so a table of three meshes ends up with the dropped one three
    // times.
    for (unsigned int uiRow = 0; uiRow < pRows->GetNumGroups(); ++uiRow)
    {
        if (OrlProperty* pGeometry = pRows->GetProperty(uiRow, 0))
        {
            pGeometry->SetAsInt(nMeshId);
        }
    }
}

// --- Handles ---------------------------------------------------------------------------------------------

DV_KIND_APPEND_HANDLES(CZoneNode, c_nHandles);

void CZoneNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* /*pCamera*/)
{
    // Built once and shared by all zones, so it may hold only constants and record numbers,
    // nothing of a single zone. The names and records are paired by position: out, right, up.
    static const dvkind::SFrameHandleSettings s_sSettings = {
        {"Out rotation", "Right rotation", "Up rotation"},
        {REC_OUT_ROTATION, REC_RIGHT_ROTATION, REC_UP_ROTATION},
        {500.0f, -500.0f, 500.0f},
        1.5f,
        0.75f,
        1.0875f,
        1.5f,
        0.375f,
        15.0f,
        500.0f,
        0.0225f};
    // The anchor frame: what the parent gives the zone, else the zone's own orientation.
    OrlMatrix3 A = m_matStartOrientation;
    CNode* pParent = GetNodeParent();
    if (pParent != nullptr && pParent->GetSize() > 0.0f)
    {
        OrlVec3 vecPoint;
        OrlMatrix3 matFrame;
        OrlMatrix3 matAttachment;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        // Repeats the parent's own anchor choice with this zone's position, angle and seed. If the
        // parent is a zone, equal inputs lead to the same triangle, so the handles line up with
        // the frame the zone was placed in. Only matFrame is used; on failure the zone's own
        // orientation stays.
        if (pParent->ComputeAnchorPoint(GetAdjustedPosition(), GetAdjustedAngle(), m_nAnchorIndex, vecPoint,
                                        matFrame, matAttachment, fDistance, fLimit, nullptr, m_uiSeedId,
                                        m_pGenerator, true))
        {
            A = matFrame;
        }
    }
    dvkind::FillFrameHandles(*this, vHandles, s_sSettings, m_vecStartPosition, A, A, m_matStartOrientation);
}
