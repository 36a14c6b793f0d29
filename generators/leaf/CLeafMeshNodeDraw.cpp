#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/KindLevels.h"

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
    if (sData.m_nNormalMode == 0 || (sData.m_nNormalMode == 1 && !bLightSelected))
    {
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fLength = (pApp != nullptr ? pApp->GetNormalSize() : 1.0f) * sData.m_fNormalScale;
    // A record the light has not set yet holds stride 0: every vertex then, never an endless walk.
    const unsigned int uiStride =
        sData.m_nNormalStride < 1 ? 1u : static_cast<unsigned int>(sData.m_nNormalStride);
    const unsigned int uiCount = cSkin.GetNumVertices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    if (uiCount == 0 || pVertices == nullptr)
    {
        return;
    }
    glLineWidth(2.0f * (pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f));
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (unsigned int i = 0; i < uiCount; i += uiStride)
    {
        const OrlVec3& P = pVertices[i].m_vecPosition;
        const OrlVec3 Q = P + pVertices[i].m_vecNormal * fLength;
        glVertex3f(P.x, P.y, P.z);
        glVertex3f(Q.x, Q.y, Q.z);
    }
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
