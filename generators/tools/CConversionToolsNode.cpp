// The mesh converter's class: its records and their order, the small answers, the reaction to property
// changes, the property-bar rules, the five buttons and the node's document data.
#include "generators/tools/CConversionToolsNode.h"
#include "generators/kind/AltValueSlot.h"

#include "generators/kind/KindCalculate.h"
#include "generators/kind/KindIcon.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/BlendMasks.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_CONVERSION_RECORDS(DV_KIND_RECORD_ROW)};

// The region first (clearance, scale, normal capture, mode and aspect, the course capture, the tiling and
// its blends, the fixed region), then the preview and last the actions with their settings.
constexpr int c_anPropertyOrder[] = {0,  1,  16, 2,  3,  33, 34, 35, 4,  5,  36, 6,  7,
                                     8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                     22, 23, 24, 25, 32, 26, 27, 28, 29, 30, 31};

} // namespace

DV_KIND_ROWS_AND_ORDER(CConversionToolsNode, c_aRows, c_anPropertyOrder, "ConversionToolsNode")

const OrlVec3 CConversionToolsNode::c_vecTileColor{1.0f, 0.6f, 0.8f};
const OrlVec3 CConversionToolsNode::c_vecCustomColor{0.0f, 1.0f, 0.0f};
const OrlVec3 CConversionToolsNode::c_vecBaseColor{0.8f, 0.4f, 0.7f};

// --- Identity and records --------------------------------------------------------------------------------

ORL_GUID CConversionToolsNode::ClassId()
{
    return ORL_GUID{0x8AF904BFu, 0x2488u, 0x4A4Cu, {0x98, 0x1C, 0x16, 0x11, 0x3B, 0x08, 0xFC, 0x9B}};
}

ORL_GUID CConversionToolsNode::GeneratorGuid()
{
    return ORL_GUID{0xF21BC21Cu, 0x8663u, 0x4361u, {0xA7, 0xC0, 0xDC, 0x43, 0xE5, 0x26, 0x8E, 0xB3}};
}

const char* CConversionToolsNode::TypeName()
{
    return "Conversion-Tools";
}

std::string CConversionToolsNode::GetGeneratorName() const
{
    return "Mesh converter";
}

void CConversionToolsNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {}, c_aRows);
    // The two masks offer the model's blend masks as they are when the records are built.
    for (int nRecord : {REC_TOP_MASK, REC_BOTTOM_MASK})
    {
        sTables.m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_vEnumerationNames =
            dvnode::BlendMaskNames();
    }
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}

// --- Construction and small answers ----------------------------------------------------------------------

CConversionToolsNode::CConversionToolsNode() = default;

CConversionToolsNode::~CConversionToolsNode()
{
    ReleaseHelpers();
}

OrlVec4 CConversionToolsNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
}

void CConversionToolsNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    dvkind::BindKindIcon("/../app_data/generator_conversion-tools.tga", true);
}

CNode* CConversionToolsNode::GetWeldParent()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetWeldParent() : nullptr;
}

float CConversionToolsNode::GetSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetSize() : 0.0f;
}

CNode* CConversionToolsNode::SourceNode()
{
    return GetWeldParent();
}

DV_KIND_ONE_ALT_VALUE(CConversionToolsNode, m_cAltGeneratorValue, m_cAltOffsetValue)

bool CConversionToolsNode::IsAltValueGenerated(int nIndex)
{
    return nIndex == 0 && m_cAltOffsetValue.GetInt() == 0;
}

void CConversionToolsNode::ComputeSkin()
{
    m_bHasSkin.store(false);
}

bool CConversionToolsNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/,
                                              int /*nAnchorIndex*/, OrlVec3& /*vecPosition*/,
                                              OrlMatrix3& /*matOrientation*/,
                                              OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                              float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                              unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                              bool /*bFlag*/)
{
    return false;
}

OrlVec3& CConversionToolsNode::RegionPoint(int nIndex)
{
    return nIndex == 0 ? m_vecRegionTop : nIndex == 1 ? m_vecRegionBottom : m_vecCustomPoint;
}

const OrlVec3& CConversionToolsNode::WorldPoint(int nIndex) const
{
    return nIndex == 0 ? m_vecTopWorld : nIndex == 1 ? m_vecBottomWorld : m_vecCustomWorld;
}

// --- Property changes, the property bar and the buttons ------------------------------------------------

void CConversionToolsNode::Calculate()
{
    if (!dvkind::CalculateNodeBase(*this))
    {
        return;
    }
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [this](int /*nRecord*/, const SPropertyRec& sRec)
        {
            if (sRec.m_bDirtiesFrame)
            {
                MarkFrameAsDirty();
                if (CNode* pParent = GetNodeParent())
                {
                    pParent->MarkFrameAsDirty();
                }
            }
            else if (sRec.m_bDirtiesSkin)
            {
                MarkSkinAsDirty();
                if (CNode* pParent = GetNodeParent())
                {
                    pParent->MarkFrameAsDirty();
                }
            }
        });
    if (sChanges.m_bUpdateGui)
    {
        UpdateGui();
    }
    if (sChanges.m_bRefreshBars && IsSelected())
    {
        ViewNotices().RedrawPropertyBars(true, false);
    }
}
