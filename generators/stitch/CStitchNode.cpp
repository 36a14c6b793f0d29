/*
 * Sets up a stitch, answers what other nodes ask about it, and turns changed records into dirty
 * marks. The answers come from the style, the spines and the level 0 skins, and several fall back
 * to the node parent or to a fixed value without one. Calculate sorts each changed record by its
 * flags, and frame changes go through MarkFrameAsDirty, which also reaches the weld parent. The
 * style-dependent answers use the member m_eStyle, while ReadStyle goes to the record.
 */
#include "generators/stitch/CStitchNode.h"
#include "generators/kind/AltValueSlot.h"
#include "generators/kind/KindCalculate.h"

#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

// Construction, the simple answers, the reaction to changed records and the document data.

ORL_GUID CStitchNode::ClassId()
{
    return ORL_GUID{0xA53013A2u, 0xE584u, 0x4C84u, {0x90, 0x43, 0x7D, 0xD6, 0xCB, 0x2F, 0x9F, 0x1C}};
}

ORL_GUID CStitchNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CStitchNode::TypeName()
{
    return "Stitch";
}

CStitchNode::CStitchNode()
{
    const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
    const OrlVec3 vecOrigin(0.0f, 0.0f, 0.0f);
    m_cBasePlane = OrlPlane(vecUp, vecOrigin);
    m_cTopPlane = OrlPlane(vecUp, vecOrigin);
    m_cChildCutPlane = OrlPlane(vecUp, vecOrigin);
    m_avAltValues[0] = 0;
    // With this slot at 0, IsAltValueGenerated answers true for index 0 from the start.
    m_avAltValues[1] = 0;
}

CStitchNode::~CStitchNode() = default;

OrlVec3 CStitchNode::m_vecPosBuffer{0.0f, 0.0f, 0.0f};
OrlMatrix3 CStitchNode::m_matOrientBuffer{true};
bool CStitchNode::m_bBufferValid = false;

// --- Levels ------------------------------------------------------------------------------------------

CStitchNode::SLod* CStitchNode::GetLod(int nLod)
{
    if (nLod == 0)
    {
        return &m_sLod0;
    }
    // Level n is entry n - 1: with two lower levels, level 2 gives entry 1 and level 3 gives null.
    // The pointer does not survive a resize of the list.
    if (nLod > 0 && static_cast<std::size_t>(nLod) <= m_vLowerLods.size())
    {
        return &m_vLowerLods[static_cast<std::size_t>(nLod - 1)];
    }
    return nullptr;
}

void CStitchNode::ClearLod(SLod& sLod)
{
    sLod.m_cMainSkin.Clear();
    sLod.m_cBandSkin.Clear();
    sLod.m_cChildBandSkin.Clear();
    sLod.m_vParentCutPoints.clear();
    sLod.m_vChildCutPoints.clear();
    sLod.m_vParentLoop.clear();
    sLod.m_vChildLoop.clear();
    sLod.m_vSnapLoop.clear();
    sLod.m_vSnapLoopAngles.clear();
}

// The lower levels, contacts and planes stay as they are. With both spines empty,
// GetNumExtensionSpots gives 0, GetAccurateSize falls back to GetSize and GetUVAspectRatio gives
// 1.
void CStitchNode::Clear()
{
    m_vAnchorSpine.clear();
    m_vStitchSpine.clear();
    ClearLod(m_sLod0);
    for (CSkin* pSkin : {&m_cStolenParentSkin, &m_cStolenChildSkin, &m_cBackgroundSkin, &m_cBlendSkin,
                         &m_cBlendBackSkin, &m_cBlendOverSkin, &m_cBlendBackBaseSkin})
    {
        pSkin->Clear();
    }
    m_fContactRadius = 1.0f;
    m_fSmallestContactDistance = 0.0f;
    m_fAlignRadius = 1.0f;
}

// --- Kind questions ----------------------------------------------------------------------------------

CNode* CStitchNode::WeldParent() const
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetWeldParent() : nullptr;
}

int CStitchNode::ReadStyle() const
{
    return RecordEnumeration(REC_SETTINGS_STYLE);
}

bool CStitchNode::UsesExistingMaps() const
{
    return m_acOffsetProperties[REC_BAND_GEOMETRY_UV_STYLE].GetAsEnumeration(m_vEdits, false) ==
           UV_USE_EXISTING_MAPS;
}

bool CStitchNode::ForceChildToOverrideExtensionUVs()
{
    return m_eStyle == STYLE_WRAP || m_eStyle == STYLE_BAND;
}

bool CStitchNode::ExtensionsRequireShapingAndHandling()
{
    switch (m_eStyle)
    {
        case STYLE_WRAP:
        case STYLE_SNAP_RING:
            return true;
        case STYLE_BAND:
            return !UsesExistingMaps();
        default:
            return false;
    }
}

bool CStitchNode::InheritMaterialId(int nIndex, int& nMaterialId)
{
    // The conditional covers the whole comparison, so the band's id needs both index 1 and the
    // Band style. The method returns true for the fallback 0 as well, and the band's id can still
    // be its starting -1.
    nMaterialId = nIndex == 1 && m_eStyle == STYLE_BAND ? m_nBandMaterialId : 0;
    return true;
}

int CStitchNode::InheritUvArea(int nIndex)
{
    // The fallback -10 is also the starting value of m_nUvAreaIndex, so a Band stitch whose area
    // has not been set answers like the other styles.
    return nIndex == 1 && m_eStyle == STYLE_BAND ? m_nUvAreaIndex : -10;
}

int CStitchNode::GetNumExtensionSpots()
{
    return m_eStyle != STYLE_BAKE && !m_vAnchorSpine.empty() ? 1 : 0;
}

float CStitchNode::GetSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetSize() : 0.0f;
}

float CStitchNode::GetAccurateSize()
{
    if (!m_vStitchSpine.empty())
    {
        // The first sample need not lie at length 0, so the difference is taken: samples running
        // from 0.5 to 2.0 give 1.5.
        return m_vStitchSpine.back().m_fLength - m_vStitchSpine.front().m_fLength;
    }
    return GetSize();
}

float CStitchNode::GetArea()
{
    // Only level 0 is measured. Styles other than Wrap and Band count as 0, even where they hold a
    // main skin.
    switch (m_eStyle)
    {
        case STYLE_WRAP:
            return m_sLod0.m_cMainSkin.ComputeSurfaceArea() + m_sLod0.m_cBandSkin.ComputeSurfaceArea();
        case STYLE_BAND:
            return m_sLod0.m_cMainSkin.ComputeSurfaceArea() + m_sLod0.m_cChildBandSkin.ComputeSurfaceArea() +
                   m_sLod0.m_cBandSkin.ComputeSurfaceArea();
        default:
            return 0.0f;
    }
}

float CStitchNode::GetUVAspectRatio()
{
    // The last sample's V stands for the whole spine; 1 is the neutral answer before a spine
    // exists.
    return m_vStitchSpine.empty() ? 1.0f : m_vStitchSpine.back().m_fBaseV;
}

OrlVec3 CStitchNode::GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                                const OrlVec3& vecPosition)
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetVertexColorFromPosition(fPercent, nIndex, bFlag, vecPosition)
                              : OrlVec3(0.0f, 0.0f, 0.0f);
}

int CStitchNode::GetBoneIDForPercent(float /*fPercent*/, int nLod)
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetBoneIDForPercent(1.0f, nLod) : 0;
}

// --- Alternate values --------------------------------------------------------------------------------

DV_KIND_ONE_ALT_VALUE(CStitchNode, m_avAltValues[0], m_avAltValues[1])

bool CStitchNode::IsAltValueGenerated(int nIndex)
{
    // Only index 0 can be reported as not generated, and only while the second slot holds a
    // nonzero value.
    return nIndex != 0 || m_avAltValues[1].GetInt() == 0;
}

// --- Properties and documents ------------------------------------------------------------------------

void CStitchNode::Calculate()
{
    if (!dvkind::CalculateNodeBase(*this))
    {
        return;
    }
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [this](int, const SPropertyRec& sRec)
        {
            CNode* pParent = GetNodeParent();
            // The first matching flag wins: a plain enumeration only redraws the bars, whatever
            // its dirty flags say, and a record with both the frame and skin flags takes the frame
            // branch.
            if (sRec.m_bPlainEnumeration)
            {
                ViewNotices().RedrawPropertyBars(true, false);
            }
            else if (sRec.m_bDirtiesFrame)
            {
                MarkFrameAsDirty();
                // The parent is marked directly as well, so it gets its mark even when a locked
                // stitch ignores its own.
                if (pParent != nullptr)
                {
                    pParent->MarkFrameAsDirty();
                }
            }
            else if (sRec.m_bDirtiesSkin)
            {
                MarkSkinAsDirty();
                if (pParent != nullptr)
                {
                    // A skin change still needs the parent's frame, because styles such as Wrap
                    // take triangles out of the parent's skin.
                    pParent->MarkFrameAsDirty();
                }
            }
            // This test stands outside the chain above, so it applies to plain enumerations too.
            if (sRec.m_bStopsHighlighting)
            {
                if (CNodeModelHost* pModel = GetModelHost())
                {
                    pModel->StopHighlighting();
                    pModel->NeedsCompute();
                }
            }
        });
    // The interface is updated once after all changed records, not once for each.
    if (sChanges.m_bUpdateGui)
    {
        UpdateGui();
    }
    if (sChanges.m_bRefreshBars && IsSelected())
    {
        ViewNotices().RedrawPropertyBars(true, false);
    }
}

void CStitchNode::MarkFrameAsDirty()
{
    if (RecordBool(REC_SETTINGS_LOCKED))
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    // A stitch without a model counts as not computing, so its weld parent is marked.
    if (pModel == nullptr || !pModel->IsComputing())
    {
        CNode* pWeldParent = WeldParent();
        // If the weld parent were the stitch itself, the call below would recurse without end.
        if (pWeldParent != nullptr && pWeldParent != this)
        {
            pWeldParent->MarkFrameAsDirty();
        }
    }
    CNode::MarkFrameAsDirty();
}

void CStitchNode::SetParent(OrlDisplayObject* pParent, bool bUpdateLists)
{
    // The base call comes first so that GetNodeParent below gives the new parent.
    OrlDisplayObject::SetParent(pParent, bUpdateLists);
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Loading and undo bring back a stored offset, which the default below would overwrite.
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    if (CNode* pNode = GetNodeParent())
    {
        // A parent of size 4 puts the gizmo 3 units along Z. Without a node parent the old offset
        // stays.
        m_fGizmoOffset = 0.75f * pNode->GetSize();
    }
}

void CStitchNode::GlobalScale(float fFactor, const std::string& strUndoLabel)
{
    // The offset is the stitch's own length: the undo step keeps it as it was.
    if (OrlSysApp* pApp = dvmodel::App())
    {
        pApp->AddToUndoBuffer(this, strUndoLabel, false);
    }
    // This has to follow the undo entry above, which records the unscaled value.
    m_fGizmoOffset *= fFactor;
    CNode::GlobalScale(fFactor, strUndoLabel);
}
