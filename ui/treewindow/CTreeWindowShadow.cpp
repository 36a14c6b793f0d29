// The tree window's shadow map: a depth texture seen from the light through an orthographic box around
// the model, kept between paints while shadows are on and drawn again when something it is drawn from
// changed (SShadowInputs) or the model's content changed in the paint. Its side follows the light's
// shadow quality, held to what the context can allocate; a buffer that cannot be made says so once and
// leaves shadows off until the next rebuild.
#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>

int CTreeWindow::m_nShadowSizeLimitForTests = 0;

namespace
{
// The places and visibility of the scene objects that the shadow pass walks.
void CollectObjectInputs(const OrlDisplayObject* pObject, SShadowInputs& sInputs)
{
    if (pObject == nullptr)
        return;
    sInputs.AddObject(pObject);
    sInputs.Add(pObject->IsHidden() ? 1.0 : 0.0);
    sInputs.Add(pObject->IsSelected() ? 1.0 : 0.0);
    sInputs.Add(pObject->GetCompositeTransform());
    for (const OrlDisplayObject* pChild : pObject->GetChildren())
        CollectObjectInputs(pChild, sInputs);
}
} // namespace

bool CTreeWindow::IsModelContentChanging() const
{
    CTreeModel& cModel = const_cast<CTreeWindow*>(this)->GetModel();
    return cModel.IsComputeNeeded() || cModel.IsQuantizing() || cModel.m_bDegradedCompute ||
           cModel.m_bRebuildVertexBuffers || cModel.m_bRebuildNodePercentBuffers ||
           cModel.m_bClearDisplayLists || cModel.m_bNeedsForceUpdate || cModel.m_bCollisionPending ||
           !cModel.m_setChangedForces.empty() || !cModel.m_setDeferredChangedForces.empty();
}

void CTreeWindow::CollectShadowInputs(SShadowInputs& sInputs) const
{
    sInputs.Clear();
    CTreeModel& cModel = const_cast<CTreeWindow*>(this)->GetModel();
    sInputs.Add(m_uiShadowDepthTexture);
    sInputs.Add(m_nShadowResolution);

    // The light's turn and the photo's shadow jitter place the light's frustum; the box its size.
    OrlLight* pLight = cModel.GetLight();
    sInputs.AddObject(pLight);
    OrlMatrix4 matLight;
    if (pLight != nullptr)
        pLight->GetTransform(matLight);
    sInputs.Add(matLight);
    sInputs.Add(&g_cShaderConstants[106], 3);
    sInputs.Add(&g_cShaderConstants[420], 6);
    const OrlBox3& cBox = cModel.GetExtents();
    sInputs.Add(&cBox.m_vecMin.x, 3);
    sInputs.Add(&cBox.m_vecMax.x, 3);

    // What the model draws: its switches, the level of detail (which the camera's distance may pick), the
    // degradation's level limit, the edit mode, and the wind block (time moves it while the wind blows).
    sInputs.Add(cModel.GetDrawFlags());
    sInputs.Add(cModel.GetDrawHints());
    sInputs.Add(cModel.IsWindEnabled() ? 1.0 : 0.0);
    sInputs.Add(cModel.m_bBillboardRendering ? 1.0 : 0.0);
    sInputs.Add(cModel.m_bForceLod0 ? 1.0 : 0.0);
    sInputs.Add(cModel.m_bForceLowestLod ? 1.0 : 0.0);
    sInputs.Add(cModel.m_nDrawLod);
    sInputs.Add(cModel.GetLodTransition());
    sInputs.Add(cModel.GetLodFade());
    sInputs.Add(cModel.m_sDegradation.m_bActive ? 1.0 : 0.0);
    sInputs.Add(cModel.m_sDegradation.m_nLevelLimit);
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    sInputs.Add(pApp != nullptr ? static_cast<int>(const_cast<OrlSysApp*>(pApp)->GetEditMode()) : 0);
    constexpr int c_nWindBlock = 578;
    sInputs.Add(&g_cShaderConstants[c_nWindBlock], CShaderConstants::c_nUploadedFloats - c_nWindBlock);
    for (const CGenerator* pGenerator : cModel.GetActiveGenerators())
    {
        sInputs.AddObject(pGenerator);
        sInputs.Add(pGenerator->m_bActive ? 1.0 : 0.0);
        sInputs.Add(pGenerator->IsHidden() ? 1.0 : 0.0);
        sInputs.Add(pGenerator->IsHiddenDuringCompute() ? 1.0 : 0.0);
        sInputs.Add(pGenerator->IsSelected() ? 1.0 : 0.0);
        sInputs.Add(pGenerator->m_bGhosted ? 1.0 : 0.0);
    }
    for (const OrlDisplayObject* pObject : m_c3dDisplaySystem.Objects())
        CollectObjectInputs(pObject, sInputs);

    // Every edit, undo and redo changes the document's history.
    sInputs.Add(static_cast<double>(GetUndoBuffer().size()));
    sInputs.Add(static_cast<double>(GetRedoBuffer().size()));
    sInputs.AddObject(GetUndoBuffer().empty() ? nullptr : GetUndoBuffer().back().get());
    sInputs.AddObject(GetRedoBuffer().empty() ? nullptr : GetRedoBuffer().back().get());
    sInputs.Add(IsUndoRecordOpen() ? 1.0 : 0.0);
}

void CTreeWindow::ComputeShadowFrustum(const OrlBox3& cBox, OrlVec3& vecCentre, float& fHalfSize)
{
    const OrlVec3& vecMin = cBox.m_vecMin;
    const OrlVec3& vecMax = cBox.m_vecMax;
    const bool bInvalid = vecMin.x == FLT_MAX || vecMin.y == FLT_MAX || vecMin.z == FLT_MAX ||
                          vecMax.x == -FLT_MAX || vecMax.y == -FLT_MAX || vecMax.z == -FLT_MAX ||
                          vecMin.x > vecMax.x || vecMin.y > vecMax.y || vecMin.z > vecMax.z;
    if (bInvalid)
    {
        vecCentre = OrlVec3(0.0f, 0.0f, 0.0f);
        fHalfSize = 0.00001f;
        return;
    }
    vecCentre = (vecMin + vecMax) * 0.5f;
    const OrlVec3 vecSize = vecMax - vecMin;
    const float fLargest = std::max(vecSize.x, std::max(vecSize.y, vecSize.z));
    fHalfSize = 1.5f * (fLargest * 0.5f) + 0.00001f;
}
