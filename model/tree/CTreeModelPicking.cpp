// CTreeModel's picking: the generator and generated node under one pixel of a view, found by drawing
// pick identifiers into the bound framebuffer and reading the pixel back, and the objects that a
// screen-space drag moves together.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CPickServices.h"
#include "model/tree/CControlPoint.h"

#include "framework/OrlSysApp.h"
#include "geometry/CTreeBuffer.h"
#include "scene/CForceObject.h"

#include <GL/gl.h>

namespace
{
// The cleared background (white) read as an identifier; no record is drawn with it.
constexpr unsigned int c_uiBackgroundIdentifier = 0x00ffffffu;
// Draw layers 0 to 9 at most.
constexpr int c_nMaxPickLayers = 10;

bool IsGeneratorEditing()
{
    return OrlSysApp::m_pOrlSysApp == nullptr || static_cast<int>(OrlSysApp::m_pOrlSysApp->GetEditMode()) < 1;
}

// Whether the generator's geometry can be picked at all: it draws and is neither hidden nor ghosted.
bool IsPickable(const CGenerator& cGenerator)
{
    return cGenerator.m_bActive && !cGenerator.IsHidden() && !cGenerator.IsHiddenDuringCompute() &&
           !cGenerator.m_bGhosted;
}

// Reading a pixel outside the drawn area gives undefined values.
bool IsInViewport(int nX, int nY)
{
    GLint anViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, anViewport);
    return nX >= anViewport[0] && nY >= anViewport[1] && nX < anViewport[0] + anViewport[2] &&
           nY < anViewport[1] + anViewport[3];
}

void SetNodePicking(bool bOn)
{
    PickServices().SetNodePicking(bOn);
}
} // namespace

void CTreeModel::RememberSelectedGenerators()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->m_bRememberedSelection = pGenerator->IsSelected();
    }
}

void CTreeModel::AssembleNodesForPicking(std::vector<OrlDisplayObject*>& vObjects)
{
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        if (IsPickable(*pGenerator))
        {
            pGenerator->AssembleNodesForPicking(vObjects);
        }
    }
}

void CTreeModel::Pick(CGenerator*& pGenerator, CNode*& pNode, float& fDepth, OrlCameraDescription* pCamera,
                      int nX, int nY, bool bPickNode)
{
    pGenerator = nullptr;
    pNode = nullptr;
    fDepth = 1.0f;
    m_nPickedBufferIndex = -1;
    m_nPickedBufferSubIndex = -1;
    if (!CTreeBuffer::HasCurrentContext() || !IsInViewport(nX, nY))
    {
        return;
    }
    SetupFacingData(pCamera);
    SetupGlobalShaderVariables(pCamera);

    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    // Identifiers are exact colours: nothing may blend, dither or multisample them.
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // One counter across every generator, so that each record drawn has its own identifier.
    unsigned int uiCounter = 0;
    for (int nLayer = 0; nLayer < c_nMaxPickLayers; ++nLayer)
    {
        bool bLaterLayer = false;
        for (CGenerator* pActive : m_vActiveGenerators)
        {
            if (pActive->Draw(DRAW_PICK, m_nDrawLod, nLayer, uiCounter, false))
            {
                bLaterLayer = true;
            }
        }
        if (!bLaterLayer)
        {
            break;
        }
    }
    glFinish();
    unsigned char aucPixel[4] = {255, 255, 255, 255};
    glReadPixels(nX, nY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, aucPixel);
    glReadPixels(nX, nY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);

    const unsigned int uiIdentifier = CTreeBuffer::PickIndexOfPixel(aucPixel);
    if (uiIdentifier != c_uiBackgroundIdentifier)
    {
        for (CGenerator* pActive : m_vActiveGenerators)
        {
            unsigned int uiMaterial = 0;
            int nPartCode = -1;
            if (pActive->UsedBufferIndex(m_nDrawLod, uiIdentifier, uiMaterial, nPartCode))
            {
                m_nPickedBufferIndex = static_cast<int>(uiMaterial);
                m_nPickedBufferSubIndex = nPartCode;
                pGenerator = pActive;
                break;
            }
        }
    }

    CNode* pTemplate = pGenerator != nullptr ? pGenerator->GetTemplateNode() : nullptr;
    if (bPickNode && pTemplate != nullptr && !pTemplate->IsBatched())
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        SetNodePicking(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pNode = pGenerator->PickNode(m_nDrawLod, uiIdentifier, nX, nY);
        SetNodePicking(false);
    }

    // Sub-division generators draw extra pick geometry for their nodes; a node whose extra changes the
    // depth at the pixel is the picked object of the depth test.
    OrlDisplayObject::PrimePicking(nX, nY);
    const bool bGeneratorEditing = IsGeneratorEditing();
    for (CGenerator* pActive : m_vActiveGenerators)
    {
        if (!IsPickable(*pActive) || !pActive->AffectsSubD() || pActive->GetNodes().empty() ||
            (bGeneratorEditing && !pActive->m_bRememberedSelection))
        {
            continue;
        }
        for (CNode* pGenerated : pActive->GetNodes())
        {
            if (pGenerated == nullptr || pGenerated->IsHidden())
            {
                continue;
            }
            pGenerated->DrawPickExtras();
            OrlDisplayObject::PickTest(pGenerated);
        }
    }
    glPopAttrib();

    auto* pExtra = dynamic_cast<CNode*>(OrlDisplayObject::GetPickedObject());
    if (pExtra != nullptr && OrlDisplayObject::GetPickedObjectDepth() < fDepth)
    {
        pNode = pExtra;
    }
}

void CTreeModel::AddSelectedScreenSpaceCandidates(std::vector<OrlDisplayObject*>& vObjects,
                                                  OrlDisplayObject* pExclude)
{
    for (CForceObject* pForce : m_vForceObjects)
    {
        if (pForce != pExclude && pForce->IsSelected())
        {
            vObjects.push_back(pForce);
        }
    }
    for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
    {
        if (pPoint.get() != pExclude && pPoint->IsSelected())
        {
            vObjects.push_back(pPoint.get());
        }
    }
}
