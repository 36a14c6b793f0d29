// What a branch mesh gives the views: its mesh and blend skins in the generator's render buffers (the
// wind stage when it applies wind), and the weld display of a selected node: the debug axes, on request
// its skins' vertex vectors, the two weld rings with four arrows from the start ring to the end ring (red
// after a failed weld, cyan when the model asks for welds), and the failed weld rays of the helper node.
// The extras need a current OpenGL context and run on the GUI thread.
#include "generators/mesh/CBranchMeshNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/RayPairsDraw.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlCameraDescription.h"

#include <GL/gl.h>

#include <cmath>

namespace
{
constexpr int c_nStageWind = 0;
constexpr int c_nStageStill = 15;
constexpr unsigned int c_uiDrawVectors = 0x100;
constexpr unsigned int c_uiDrawWelds = 0x80;
constexpr int c_nRingPoints = 64;

void Vertex(const OrlVec3& vec)
{
    glVertex3f(vec.x, vec.y, vec.z);
}
} // namespace

void CBranchMeshNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a mesh contributes on every fill it is
    // asked for (as the branch and the leaf mesh do); m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    const int eStage = ApplyWind() ? c_nStageWind : c_nStageStill;
    const bool bRender = m_nRenderMaterialId > 0;
    const int nProperty = bRender ? REC_RENDER_MATERIAL : REC_MATERIAL;
    const unsigned int uiMaterial = static_cast<unsigned int>(bRender ? m_nRenderMaterialId : m_nMaterialId);
    dvkind::ContributeLevelSkin(*this, pLod->m_cMeshSkin, eStage, nBuffer, nProperty, nLod, nSlot, uiMaterial,
                                m_uiStolenPolygons);
    dvkind::ContributeLevelSkin(*this, pLod->m_cBlendSkin, eStage, nBuffer, nProperty, nLod, nSlot,
                                uiMaterial);
    m_bBuffersFilled = true;
}

std::vector<OrlVec3> CBranchMeshNode::WeldRing(const OrlVec3& vecCentre, const OrlMatrix3& matOrientation,
                                               float fRadius)
{
    std::vector<OrlVec3> vRing(c_nRingPoints);
    for (int i = 0; i < c_nRingPoints; ++i)
    {
        const float a = static_cast<float>(i) / static_cast<float>(c_nRingPoints - 1) * 2.0f * 3.1415927f;
        vRing[static_cast<std::size_t>(i)] =
            vecCentre + matOrientation * OrlVec3(std::cos(a) * fRadius, 0.0f, std::sin(a) * fRadius);
    }
    return vRing;
}

void CBranchMeshNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                              const OrlCameraDescription* pCamera)
{
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    const bool bHidden = dvkind::HiddenWithGenerator(*this);
    const bool bSelected = dvkind::SelectedWithGenerator(*this);
    const CNodeModelHost* pModel = GetModelHost();
    const unsigned int uiFlags = pModel != nullptr ? pModel->GetDrawFlags() : 0u;
    if (!bHidden && bSelected)
    {
        {
            std::lock_guard<std::mutex> cGuard(m_cDrawHelpLock);
            m_cDrawHelp.Draw();
        }
        const SLod* pLod = GetLod(nLod);
        if ((uiFlags & c_uiDrawVectors) != 0 && pLod != nullptr)
        {
            const bool bAnchor = m_pDeformParent != nullptr;
            pLod->m_cMeshSkin.DrawExtras(0.0f, bAnchor, nullptr, false, 0.1f * m_fNodeSize);
            pLod->m_cBlendSkin.DrawExtras(0.0f, bAnchor, nullptr, false, 0.1f * m_fNodeSize);
        }
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (m_bWeldAttempted && (m_bWeldFailed || (uiFlags & c_uiDrawWelds) != 0))
        {
            glLineWidth(2.0f);
            if (m_bWeldFailed)
            {
                glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            }
            else
            {
                glColor4f(0.0f, 1.0f, 1.0f, 1.0f);
            }
            const std::vector<OrlVec3> vStart = WeldRing(m_vecWeldStart, m_matMeshOrientation, m_fClearance);
            const std::vector<OrlVec3> vEnd = WeldRing(m_vecWeldEnd, m_matMeshOrientation, m_fClearance);
            for (const std::vector<OrlVec3>* pRing : {&vStart, &vEnd})
            {
                glBegin(GL_LINE_STRIP);
                for (const OrlVec3& vecPoint : *pRing)
                {
                    Vertex(vecPoint);
                }
                glEnd();
            }
            glBegin(GL_LINES);
            for (int nQuarter = 0; nQuarter < 4; ++nQuarter)
            {
                const float a = static_cast<float>(nQuarter) * 0.5f * 3.1415927f;
                const OrlVec3 vecRadial(std::cos(a) * m_fClearance, 0.0f, std::sin(a) * m_fClearance);
                const OrlVec3 vecFrom = m_vecWeldStart + m_matMeshOrientation * vecRadial;
                const OrlVec3 vecTo = m_vecWeldEnd + m_matMeshOrientation * vecRadial;
                Vertex(vecFrom);
                Vertex(vecTo);
                // Arrow heads need the camera's direction; without a camera only the shafts are drawn.
                if (pCamera != nullptr)
                {
                    OrlVec3 d = vecTo - vecFrom;
                    d.Normalize();
                    OrlVec3 s = pCamera->m_vecLook.Cross(d);
                    s.Normalize();
                    const float r = m_fClearance;
                    Vertex(vecTo);
                    Vertex(vecTo - d * (r * 0.1f) + s * (r * 0.05f));
                    Vertex(vecTo);
                    Vertex(vecTo - d * (r * 0.1f) - s * (r * 0.05f));
                }
            }
            glEnd();
            glLineWidth(1.0f);
        }
        if (pModel != nullptr && pModel->GetHelperNode() == this && !m_vFailedWeldRays.empty())
        {
            dvkind::DrawRayPairs(m_vFailedWeldRays);
        }
        glPopAttrib();
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}
