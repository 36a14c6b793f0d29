/*
 * Connects the model's drawing, picking and export services to the shader programs and the shared
 * constant block. The setters only write floats into g_cShaderConstants, at offsets named by the
 * c_n constants, while the program calls pass on to ModelShaders. As Bind chooses a variant from
 * the constants' current values, those have to be written before BindShader. FillIn hands the
 * service objects to the model side.
 */
#include "render/draw/RenderServices.h"

#include "render/display/CShader.h"
#include "render/draw/DebugDrawing.h"
#include "render/draw/ModelShaders.h"

#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "geometry/CTreeBuffer.h"

namespace
{
// nFloat counts single floats, not vectors of four: the values go to nFloat up to nFloat + 3.
void Write(int nFloat, const float afValues[4])
{
    for (int i = 0; i < 4; ++i)
        g_cShaderConstants[static_cast<std::size_t>(nFloat + i)] = afValues[i];
}
} // namespace

void CRenderStageDraw::BindShader(CTreeModel* pModel, int /*nStage*/, int /*eKind*/, unsigned int uiShader)
{
    // Without a model there is no blank colour map to compare with, so 0 is passed. The result is
    // not used: a handle of 0 leaves the program bound before in place.
    ModelShaders::Bind(uiShader, pModel != nullptr ? ModelShaders::BlankColorMapOf(*pModel) : 0u);
}

void CRenderStageDraw::SetGhostConstant(float fGhost)
{
    g_cShaderConstants[c_nGhost] = fGhost;
}

void CRenderStageDraw::SetPickColour(const float afColour[4])
{
    Write(c_nPickColour, afColour);
    // The constant colour becomes white and the ghost value 0, so that neither keeps a value from
    // earlier drawing while the pick colour is in use.
    const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Write(c_nConstantColour, afWhite);
    g_cShaderConstants[c_nGhost] = 0.0f;
}

// There is one saved copy, of the solid colour only: a second save before RestoreConstant replaces
// the first, so pairs cannot be nested.
void CRenderStageDraw::SaveConstant()
{
    for (int i = 0; i < 4; ++i)
        m_afSaved[i] = g_cShaderConstants[static_cast<std::size_t>(c_nSolidColour + i)];
}

void CRenderStageDraw::RestoreConstant()
{
    Write(c_nSolidColour, m_afSaved);
}

void CRenderStageDraw::SetSolidColour(const float afColour[4])
{
    Write(c_nSolidColour, afColour);
}

void CRenderStageDraw::UnbindShader()
{
    CShader::UnBind();
}

void CRenderStageDraw::LoadShaders(CTreeModel* pModel)
{
    if (pModel != nullptr)
        ModelShaders::LoadShaders(*pModel);
}

void CRenderStageDraw::StartMeshShader(CTreeModel* pModel, const OrlMatrix4& matWorld, bool bSolid)
{
    if (pModel != nullptr)
        ModelShaders::StartMeshShader(*pModel, matWorld, bSolid);
}

void CRenderStageDraw::StartTexturePreviewShader(CTreeModel* pModel)
{
    if (pModel != nullptr)
        ModelShaders::StartTexturePreviewShader(*pModel);
}

void CRenderStageDraw::StartMaterialAssetShader(CTreeModel* pModel, int nMaterialId, bool bRing, bool bBase,
                                                const OrlVec3& vecLight)
{
    if (pModel != nullptr)
        ModelShaders::StartMaterialAssetShader(*pModel, nMaterialId, bRing, bBase, vecLight);
}

void CRenderStageDraw::BindBlendMask(const std::string& strFile, bool bSecond)
{
    ModelShaders::BindBlendMask(strFile, bSecond);
}

void CRenderPick::SetNodePicking(bool bOn)
{
    g_cShaderConstants[CRenderStageDraw::c_nNodePick] = bOn ? 1.0f : 0.0f;
    // Switching off clears the flag alone; the constant colour stays white until something else
    // writes it.
    if (bOn)
    {
        const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        Write(CRenderStageDraw::c_nConstantColour, afWhite);
    }
}

void CRenderExport::LoadShaders(CTreeModel* pModel)
{
    // Without a context (a command line without a display) no program can be built, and the exported
    // files do not depend on them: nothing is tried, and nothing is said.
    if (pModel != nullptr && CTreeBuffer::HasCurrentContext())
        pModel->LoadShaders();
}

// The pointers lead to members of this object, so it must outlive their use through sServices and
// stay at its address. Without a window the pick and debug entries are left as they were, not set
// to null.
void SRenderServices::FillIn(SModelServices& sServices, bool bWindow)
{
    sServices.m_pStageDraw = &m_cStageDraw;
    sServices.m_pExport = &m_cExport;
    sServices.m_pLodDraw = &m_cVisibility;
    if (bWindow)
    {
        sServices.m_pPick = &m_cPick;
        sServices.m_fnDebugDraw = &DebugDrawing::DrawHelp;
        sServices.m_fnDebugLabels = &DebugDrawing::DrawLabels;
    }
}
