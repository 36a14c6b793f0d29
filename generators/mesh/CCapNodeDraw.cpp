// What a cap gives the views: its skins in the generator's render buffers, and its immediate-mode extras
// (the orange point of a selected node and, on request, the skins' vertex frames). The extras need a
// current OpenGL context and run on the GUI thread; the buffer fill runs once per slot.
#include "generators/mesh/CCapNode.h"

#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include <GL/gl.h>

namespace
{
// The render stages of the cap skin and of the lip.
constexpr int c_nStageCap = 4;
constexpr int c_nStageBranch = 0;
// The model's draw flag of the vertex frames.
} // namespace

void CCapNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a cap contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cCapSkin, c_nStageCap, nBuffer, 0, nLod, nSlot,
                                static_cast<unsigned int>(m_nCapMaterialId));
    if (!pLod->m_vSeamPieces.empty())
    {
        for (CSkin& cPiece : pLod->m_vSeamPieces)
        {
            dvkind::ContributeLevelSkin(*this, cPiece, c_nStageBranch, nBuffer, 0, nLod, nSlot,
                                        static_cast<unsigned int>(m_nBranchMaterialId));
        }
    }
    else if (pLod->m_cBranchSkin.GetNumVertices() > 0)
    {
        dvkind::ContributeLevelSkin(*this, pLod->m_cBranchSkin, c_nStageBranch, nBuffer, 0, nLod, nSlot,
                                    static_cast<unsigned int>(m_nBranchMaterialId));
    }
    m_bBuffersFilled = true;
}

void CCapNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                       const OrlCameraDescription* pCamera)
{
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    const bool bHidden = dvkind::HiddenWithGenerator(*this);
    const bool bNodeSelected = IsSelected();
    const bool bSelected = bNodeSelected || (m_pGenerator != nullptr && GetHost()->IsSelected());
    if (!bHidden && bSelected)
    {
        if (bNodeSelected)
        {
            const OrlVec3 vecStart = GetStartPosition();
            const float afPoint[3] = {vecStart.x, vecStart.y, vecStart.z};
            glPointSize(8.0f);
            glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
            glBegin(GL_POINTS);
            glVertex3fv(afPoint);
            glEnd();
        }
        const CNodeModelHost* pModel = GetModelHost();
        const SLod* pLod = GetLod(nLod);
        if (pModel != nullptr && (pModel->GetDrawFlags() & CNodeModelHost::c_uiDrawFrames) != 0 &&
            pLod != nullptr)
        {
            pLod->m_cCapSkin.DrawExtras(m_fHandleSize, false, nullptr, false, 1.0f);
            pLod->m_cBranchSkin.DrawExtras(m_fHandleSize, false, nullptr, false, 1.0f);
        }
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}
