// What a zone gives the views: its mesh, or its disk outline and filled disk, in the generator's render
// buffers; the list of skins it renders; and, on request, the vertex frames of a selected zone's mesh. The
// extras need a current OpenGL context and run on the GUI thread; the buffer fill runs once per slot.
#include "generators/tools/CZoneNode.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>

namespace
{
// The render stages: the branch stage (an included mesh that takes wind), plain meshes, the disk's
// outline and the filled disk.
constexpr int c_nStageWindMesh = 0;
constexpr int c_nStageMesh = 15;
constexpr int c_nStageOutline = 16;
constexpr int c_nStageDisk = 17;
// The part code of the mesh skin (its record).
constexpr int c_nMeshPart = CZoneNode::REC_MESHES;

bool CapturingImage()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender());
}

// The largest side of a box; 0 for a box that is unset or inverted.
float LargestSide(const OrlBox3& cBox)
{
    if (!cBox.IsValid())
    {
        return 0.0f;
    }
    float fSide = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        fSide = std::max(fSide, cBox.m_vecMax[i] - cBox.m_vecMin[i]);
    }
    return fSide;
}
} // namespace

void CZoneNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a zone contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    if (!ContributesToBuffers(nSlot, nSlotCount) || !m_bValidPosition.load())
    {
        return;
    }
    const bool bIncluded = IsMeshMode() && RecordBool(REC_INCLUDE_IN_MODEL);
    if (CapturingImage() && !bIncluded)
    {
        return;
    }
    if (IsMeshMode())
    {
        if (m_vSkins.empty())
        {
            return;
        }
        CSkin& cSkin = m_vSkins[0];
        cSkin.SetProcessingValues(GetExtents());
        const int nStage = bIncluded && RecordBool(REC_APPLY_WIND) ? c_nStageWindMesh : c_nStageMesh;
        const unsigned int uiMaterial = bIncluded ? static_cast<unsigned int>(std::max(0, MaterialId())) : 0u;
        GetHost()->ContributeSkinToBuffer(nStage, nBuffer, c_nMeshPart, nLod, nSlot, uiMaterial, &cSkin, 0, 0,
                                          0);
    }
    else
    {
        GetHost()->ContributeSkinToBuffer(c_nStageOutline, nBuffer, -1, nLod, nSlot, 0, &m_cOutlineSkin, 0, 0,
                                          0);
        GetHost()->ContributeSkinToBuffer(c_nStageDisk, nBuffer, -1, nLod, nSlot, 0, &m_cDiskSkin, 0, 0, 0);
    }
    m_bBuffersFilled = true;
}

void CZoneNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (m_bPruned.load() || m_bDeleted.load() || !m_bValidPosition.load())
    {
        return;
    }
    const CNodeModelHost* pModel = GetModelHost();
    const bool bIncluded = IsMeshMode() && RecordBool(REC_INCLUDE_IN_MODEL);
    if (!bIncluded && ((pModel != nullptr && pModel->AreOverlaysHidden()) || CapturingImage()))
    {
        return;
    }
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    if (bHidden && !bIncludeHidden)
    {
        return;
    }
    if (IsMeshMode())
    {
        if (nLod >= 0 && static_cast<std::size_t>(nLod) < m_vSkins.size())
        {
            vSkins.push_back(&m_vSkins[static_cast<std::size_t>(nLod)]);
        }
        return;
    }
    if (!bHidden && !bIncludeHidden)
    {
        vSkins.push_back(&m_cOutlineSkin);
    }
    vSkins.push_back(&m_cDiskSkin);
}

void CZoneNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    if (m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && GetHost()->IsSelected());
    const CNodeModelHost* pModel = GetModelHost();
    if (!bHidden && bSelected && nLod >= 0 && static_cast<std::size_t>(nLod) < m_vSkins.size() &&
        pModel != nullptr && (pModel->GetDrawFlags() & CNodeModelHost::c_uiDrawFrames) != 0)
    {
        const CSkin& cSkin = m_vSkins[static_cast<std::size_t>(nLod)];
        cSkin.DrawExtras(0.0f, cSkin.HasRelativePositions(), nullptr, false,
                         0.075f * LargestSide(GetExtents()));
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}
