// The target's class: its records, the small answers, the gizmo offset beside its parent, its reaction
// to property changes, its document element, the indicator meshes and skin, and its render buffers.
#include "generators/tools/CTargetNode.h"
#include "generators/kind/AltValueSlot.h"

#include "generators/kind/KindCalculate.h"
#include "generators/kind/KindIcon.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <cfloat>
#include <mutex>

namespace
{
using namespace dvkind;

// Gives target nodes their property tables and their visible indicator. Two indicator meshes are
// shared by all targets and loaded when the property records are built; ComputeSkin copies the one
// matching the style into the node's own skin, scaled and placed by its start frame.
// FillTreeBuffers and GetRenderedSkins then hand that skin on, so they depend on ComputeSkin
// having run. Property changes arrive through Calculate, which marks frames dirty instead of
// rebuilding anything itself.
const SKindRecordRow c_aRows[] = {DV_TARGET_RECORDS(DV_KIND_RECORD_ROW)};

// Style and size first, then the pointing and alignment settings.
constexpr int c_anPropertyOrder[] = {1, 0, 2, 3, 4, 5};

constexpr EMessage c_eNoIndicator = static_cast<EMessage>(120);

// The render stage of the indicators.
constexpr int c_nStageIndicator = 20;
// The gizmo's distance beside a parent without extents.
constexpr float c_fGizmoReach = 1.1f;

// The two indicator meshes that every target shows, loaded once on the GUI thread and only read afterwards.
struct SIndicators
{
    // Held while the meshes are loaded, unloaded or counted. ComputeSkin reads them without it, so
    // no load or unload may run while skins are being built.
    std::mutex m_cLock;
    SMeshInfo::SLod m_sLaser;
    SMeshInfo::SLod m_sClosest;
};

SIndicators& Indicators()
{
    // Created on the first call, which C++ guards against two threads arriving together.
    static SIndicators s_sIndicators;
    return s_sIndicators;
}

bool LoadingOrUndoing()
{
    // Without an application object the answer is no, so SetParent then places the gizmo as for an
    // ordinary edit.
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}

} // namespace

DV_KIND_ROWS_AND_ORDER(CTargetNode, c_aRows, c_anPropertyOrder, "TargetNode")

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CTargetNode::ClassId()
{
    return ORL_GUID{0xA53013A2u, 0xE584u, 0x4C84u, {0x90, 0x43, 0x7D, 0xD6, 0xCB, 0x2F, 0x9F, 0x1C}};
}

ORL_GUID CTargetNode::GeneratorGuid()
{
    return ORL_GUID{0xFAB73BBAu, 0xF2CAu, 0x45F6u, {0xA5, 0x71, 0x60, 0x49, 0xA2, 0x46, 0x1A, 0x9C}};
}

const char* CTargetNode::TypeName()
{
    return "Target";
}

void CTargetNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Target"}, c_aRows);
    // Comes second because the order is built for the number of property records that FillTables
    // has just put in.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}

void CTargetNode::BuildPropertyRecs()
{
    TRecordKind::BuildPropertyRecs();
    LoadMeshes();
}

// Only a mesh without vertices is loaded, so repeated calls cost little, and a mesh that stayed
// empty is tried again at the next call.
void CTargetNode::LoadMeshes()
{
    SIndicators& sIndicators = Indicators();
    std::lock_guard<std::mutex> cGuard(sIndicators.m_cLock);
    const std::string strFolder =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : "";
    const std::pair<SMeshInfo::SLod*, const char*> aMeshes[2] = {
        {&sIndicators.m_sClosest, "/../app_data/closest.obj"},
        {&sIndicators.m_sLaser, "/../app_data/laser.obj"}};
    for (const auto& sMesh : aMeshes)
    {
        if (sMesh.first->m_vVertices.empty())
        {
            // The name has to be set first: the loader receives nothing but the LOD and takes the
            // path from it.
            sMesh.first->m_strFilename = strFolder + sMesh.second;
            CAssets::LoadMeshSingle(sMesh.first);
        }
    }
}

void CTargetNode::UnloadMeshes()
{
    SIndicators& sIndicators = Indicators();
    std::lock_guard<std::mutex> cGuard(sIndicators.m_cLock);
    // Fresh, empty LODs also make the next LoadMeshes read the files again.
    sIndicators.m_sClosest = SMeshInfo::SLod();
    sIndicators.m_sLaser = SMeshInfo::SLod();
}

// Gives 0 for a mesh that is not loaded.
std::size_t CTargetNode::IndicatorVertexCount(bool bLaser)
{
    SIndicators& sIndicators = Indicators();
    std::lock_guard<std::mutex> cGuard(sIndicators.m_cLock);
    return (bLaser ? sIndicators.m_sLaser : sIndicators.m_sClosest).m_vVertices.size();
}

// --- Construction and small answers ----------------------------------------------------------------------

CTargetNode::CTargetNode() = default;

CTargetNode::~CTargetNode() = default;

OrlVec4 CTargetNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4(192.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f, 1.0f);
}

void CTargetNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    dvkind::BindKindIcon("/../app_data/generator_target.tga", true);
}

DV_KIND_ONE_ALT_VALUE(CTargetNode, m_cAltGeneratorValue, m_cAltOffsetValue)

bool CTargetNode::IsAltValueGenerated(int /*nIndex*/)
{
    // There is one alternative value, so the index does not matter; the value counts as generated
    // while its integer is 0.
    return m_cAltOffsetValue.GetInt() == 0;
}

// --- Scene graph -----------------------------------------------------------------------------------------

void CTargetNode::SetParent(OrlDisplayObject* pParent, bool bUpdateLists)
{
    // The base call comes first and for every parent, null included; the steps after it only place
    // the gizmo.
    CNode::SetParent(pParent, bUpdateLists);
    // While loading or undoing, the offset stays as it is instead of being replaced by a computed
    // one. The IsTreeNode test is what permits the cast to CNode below.
    if (pParent == nullptr || !pParent->IsTreeNode() || LoadingOrUndoing())
    {
        return;
    }
    CNode& cParent = *static_cast<CNode*>(pParent);
    const OrlBox3& cBox = cParent.GetExtents();
    // Half the parent's width plus the reach: a box 4 wide gives 3.1, an invalid box just 1.1.
    const float w =
        cBox.IsValid() ? (cBox.m_vecMax.x - cBox.m_vecMin.x) * 0.5f + c_fGizmoReach : c_fGizmoReach;
    const std::vector<OrlDisplayObject*>& vChildren = cParent.GetChildren();
    std::size_t uiBefore = 0;
    // Counts the children ahead of this one; if it is not in the list, all of them count.
    while (uiBefore < vChildren.size() && vChildren[uiBefore] != this)
    {
        ++uiBefore;
    }
    const OrlMatrix3& F = cParent.m_matStartOrientation;
    // Siblings are stacked along the parent's Z axis one unit apart: with two children before it,
    // a target sits 2 units up.
    m_vGizmoOffset = F.Column(0) * w + F.Column(2) * static_cast<float>(uiBefore);
}

// --- Property changes, the property bar and documents ------------------------------------------------------

void CTargetNode::Calculate()
{
    if (!dvkind::CalculateNodeBase(*this))
    {
        return;
    }
    // The callback sees each changed record. Any record except the size makes this node's frame
    // dirty, and the parent's too, so that both are worked out again.
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [this](int nRecord, const SPropertyRec& /*sRec*/)
        {
            // The size only scales the drawing: nothing to compute again.
            if (nRecord == REC_SIZE)
            {
                return;
            }
            MarkFrameAsDirty();
            if (CNode* pParent = GetNodeParent())
            {
                pParent->MarkFrameAsDirty();
            }
        });
    if (sChanges.m_bRefreshBars && IsSelected())
    {
        ViewNotices().RedrawPropertyBars(true, false);
    }
}

// --- Indicator ---------------------------------------------------------------------------------------------

void CTargetNode::ComputeSkin()
{
    // Every style other than the laser shows the closest-point mesh.
    const SIndicators& sIndicators = Indicators();
    const SMeshInfo::SLod& sMesh = m_eStyle == STYLE_LASER ? sIndicators.m_sLaser : sIndicators.m_sClosest;
    // The skin pass follows every frame pass and the withdrawal of the node's messages: both are told here.
    if (m_eFrameMessage != static_cast<EMessage>(-2))
    {
        // Passed over at -2, the value that means there is nothing to tell.
        ReportNewMessage(m_eFrameMessage);
    }
    // Only reported: the method carries on and leaves a skin without vertices, which
    // GetRenderedSkins does not hand out.
    if (sMesh.m_vVertices.empty())
    {
        ReportNewMessage(c_eNoIndicator);
    }
    // The size is treated as a full width, so a mesh coordinate of 1 at size 3 lands 1.5 from the
    // centre.
    const float s = RecordFloat(REC_SIZE) * 0.5f;
    const unsigned int uiVertices = static_cast<unsigned int>(sMesh.m_vVertices.size());
    m_cSkin.Clear();
    m_cSkin.SetNumVertices(uiVertices);
    m_cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    OrlBox3 cBox;
    // Starts inside out, so the first vertex sets both corners whatever its position.
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const OrlMatrix3& F = m_matStartOrientation;
    const OrlVec3& P = m_vecStartPosition;
    // Fetched after SetNumVertices, since these pointers must refer to the resized arrays.
    CSkinVertex* pVertices = m_cSkin.GetVertices();
    CSkinVertexExtra* pExtras = m_cSkin.GetExtras();
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const SMeshAssetVertex& v = sMesh.m_vVertices[i];
        CSkinVertexExtra::SetDefaultValues(&pExtras[i]);
        CSkinVertex& w = pVertices[i];
        CSkinVertex::SetDefaultValues(&w);
        // Scale first, then turn, then move: the size acts around the target's start and not
        // around the world origin.
        w.m_vecPosition = F * (v.m_vecPosition * s) + P;
        // Normals are only turned; scaling or moving them would spoil their unit length or
        // direction.
        w.m_vecNormal = F * v.m_vecNormal;
        w.m_fPositionW = 1.0f;
        w.m_fNormalW = 1.0f;
        w.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        w.m_fBinormalW = 0.0f;
        w.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        w.m_fU = 0.0f;
        w.m_fV = 0.0f;
        w.m_fWindExtraX = 0.0f;
        w.m_fWindExtraY = 0.0f;
        // The same point as the position, so blending between the two moves nothing.
        w.m_vecLodPosition = w.m_vecPosition;
        w.m_fLodValue = 1.0f;
        w.m_sWindData = SBranchWindData();
        w.m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
        w.m_uiPickIndex = 0;
        for (std::uint8_t& ucChannel : w.m_aucColor)
        {
            ucChannel = 255;
        }
        cBox.ExpandAround(w.m_vecPosition);
    }
    // Triangles that name vertices the mesh does not have (a damaged file) are left out.
    std::vector<unsigned int> vIndices;
    vIndices.reserve(sMesh.m_vTriangles.size());
    // Adding 2 to i, rather than subtracting from the size, keeps an empty list from wrapping
    // around. Leftover indices are dropped: 8 entries give two triangles.
    for (std::size_t i = 0; i + 2 < sMesh.m_vTriangles.size(); i += 3)
    {
        bool bInside = true;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const int nIndex = sMesh.m_vTriangles[i + k];
            bInside = bInside && nIndex >= 0 && static_cast<unsigned int>(nIndex) < uiVertices;
        }
        // One bad corner drops the whole triangle, so the index count stays a multiple of three.
        for (std::size_t k = 0; k < 3 && bInside; ++k)
        {
            vIndices.push_back(static_cast<unsigned int>(sMesh.m_vTriangles[i + k]));
        }
    }
    m_cSkin.CopyIndices(vIndices);
    SetExtents(cBox);
    // Raised last, once vertices, indices and extents are all in place.
    m_bHasSkin.store(true);
}

void CTargetNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a target contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    if (!ContributesToBuffers(nSlot, nSlotCount))
    {
        return;
    }
    // Uses the extents that ComputeSkin stored, so it has to follow that call.
    m_cSkin.SetProcessingValues(GetExtents());
    GetHost()->ContributeSkinToBuffer(c_nStageIndicator, nBuffer, 0, nLod, nSlot, 0, &m_cSkin, 0, 0, 0);
    m_bBuffersFilled = true;
}

// Adds nothing for a pruned or deleted target, for an empty skin, or when bIncludeHidden is set.
// The pointer handed out is to the node's own member: it lasts as long as the node, and its
// content changes with the next ComputeSkin.
void CTargetNode::GetRenderedSkins(int /*nLod*/, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (m_bPruned.load() || m_bDeleted.load() || bIncludeHidden || m_cSkin.GetNumVertices() == 0)
    {
        return;
    }
    vSkins.push_back(&m_cSkin);
}
