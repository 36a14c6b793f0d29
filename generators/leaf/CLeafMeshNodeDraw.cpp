#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/LightingNormalsDraw.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

namespace
{
// The render stages of leaf meshes in the first wind group of the effects mode and of all others, and the
// part code of their records.
constexpr int c_nStageLeafMeshFirstGroup = 8;
constexpr int c_nStageLeafMesh = 10;
constexpr int c_nLeafMeshPartCode = 4;
} // namespace

void CLeafMeshNode::DrawGlobalLightingNormals(CSkin& cSkin, const SLightingData& sData, bool bLightSelected)
{
    dvkind::SLightingNormalLines sLines;
    if (!dvkind::LightingNormalLines(sData, bLightSelected, sLines))
    {
        return;
    }
    const unsigned int uiCount = cSkin.GetNumVertices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    if (uiCount == 0 || pVertices == nullptr)
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    glLineWidth(2.0f * (pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f));
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    dvkind::EmitNormalLines(pVertices, uiCount, sLines);
    glEnd();
}

void CLeafMeshNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a leaf contributes on every fill it is
    // asked for (as the branch does); m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::UnculledBufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
    const int nStage = GetWindGroup(eMode) == 1 ? c_nStageLeafMeshFirstGroup : c_nStageLeafMesh;
    dvkind::ContributeLevelSkin(*this, pLod->m_cFrontSkin, nStage, nBuffer, c_nLeafMeshPartCode, nLod, nSlot,
                                static_cast<unsigned int>(m_nMaterialId));
    if (m_bHasBackMaterial)
    {
        dvkind::ContributeLevelSkin(*this, pLod->m_cBackSkin, nStage, nBuffer, c_nLeafMeshPartCode, nLod,
                                    nSlot, static_cast<unsigned int>(m_nBackMaterialId));
    }
    m_bBuffersFilled = true;
}
