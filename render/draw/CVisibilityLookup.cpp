/*
 * Applies the lookup grids that a render has left in the model: one method summarises the
 * level-of-detail grid, the others write ambient occlusion into the render buffers or clear it.
 * Computing and clearing both gather their buffers through CollectBuffers, so they cover the same
 * set, change the data on the CPU and then refresh each vertex buffer with the window's GL context
 * made current. The grid's box is rebuilt from the model's extents and the stored resolution, so
 * the extents have to be those the grid was rendered with.
 */
#include "render/draw/CVisibilityLookup.h"

#include "render/draw/VisibilityGrid.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "geometry/CTreeBuffer.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

int CVisibilityLookup::CollectBuffers(CTreeModel& cModel, std::vector<CTreeBuffer*>& vBuffers,
                                      std::vector<bool>& vTwoSided, std::vector<OrlMatrix4>& vTransforms)
{
    std::vector<int> vMaterials;
    std::vector<bool> vFlags;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator != nullptr)
            pGenerator->CollectRenderBuffersForAO(vBuffers, vMaterials, vFlags);
    }
    const int nGenerators = static_cast<int>(vBuffers.size());
    // Buffers and materials are matched by index, so missing materials are padded with -1 before
    // the forces add theirs: three generator buffers with two materials get one -1, and the first
    // force's material then lands at index 3 beside its buffer.
    vMaterials.resize(vBuffers.size(), -1);
    std::vector<bool> vForceFlags;
    for (CForceObject* pForce : cModel.GetForceObjects())
    {
        if (pForce != nullptr)
            pForce->CollectRenderBuffersForAO(vBuffers, vMaterials, vForceFlags, vTransforms);
    }
    vMaterials.resize(vBuffers.size(), -1);
    // A material the table does not know counts as two-sided.
    vTwoSided.assign(vBuffers.size(), true);
    for (std::size_t i = 0; i < vBuffers.size(); ++i)
        vTwoSided[i] = cModel.GetAssets()->IsMaterialTwoSided(vMaterials[i]);
    return nGenerators;
}

void CVisibilityLookup::ComputeVisibilityInfo(CTreeModel* pModel, std::vector<CSkin*>& vSkins, bool /*bFlag*/,
                                              SVisibilityInfo& sInfo)
{
    if (pModel == nullptr)
        return;
    const VisibilityGrid::SBox sBox =
        VisibilityGrid::MakeBox(pModel->GetExtents(), pModel->m_nLodLookupResolution);
    sInfo = VisibilityGrid::Summarise(vSkins, pModel->m_vLodLookup, pModel->m_nLodLookupResolution, sBox);
}

void CVisibilityLookup::ComputeAmbientOcclusion(CTreeModel* pModel)
{
    // Resolution 0 or an empty grid means there is nothing to sample, and the buffers keep the
    // occlusion they have.
    if (pModel == nullptr || pModel->m_nAoLookupResolution == 0 || pModel->m_vAoLookup.empty())
        return;
    const VisibilityGrid::SBox sBox =
        VisibilityGrid::MakeBox(pModel->m_sStats.m_cExtents, pModel->m_nAoLookupResolution);
    if (sBox.IsDegenerate())
        return;
    std::vector<CTreeBuffer*> vBuffers;
    std::vector<bool> vTwoSided;
    std::vector<OrlMatrix4> vTransforms;
    const int nGenerators = CollectBuffers(*pModel, vBuffers, vTwoSided, vTransforms);
    VisibilityGrid::ApplyToBuffers(vBuffers, vTwoSided, vTransforms, nGenerators, pModel->m_vAoLookup,
                                   pModel->m_nAoLookupResolution, sBox);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->MakeActiveWindowGlContextCurrent();
    for (CTreeBuffer* pBuffer : vBuffers)
        pBuffer->RefreshVB();
}

void CVisibilityLookup::ClearAmbientOcclusion(CTreeModel* pModel)
{
    if (pModel == nullptr)
        return;
    std::vector<CTreeBuffer*> vBuffers;
    std::vector<bool> vTwoSided;
    std::vector<OrlMatrix4> vTransforms;
    CollectBuffers(*pModel, vBuffers, vTwoSided, vTransforms);
    VisibilityGrid::ClearBuffers(vBuffers);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->MakeActiveWindowGlContextCurrent();
    for (CTreeBuffer* pBuffer : vBuffers)
        pBuffer->RefreshVB();
    // Asks for a redraw with the cleared buffers, which ComputeAmbientOcclusion does not do.
    if (pApp != nullptr)
        pApp->RedrawActiveDisplaySystem();
}
