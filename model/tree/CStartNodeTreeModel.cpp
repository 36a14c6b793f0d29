// The tree-wide settings that the start node hands to its model: interactive degradation, dynamic levels
// of detail, randomisation, leaf and proxy collision. The collision passes themselves belong to the
// scene layer; the model keeps the settings they read.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "framework/OrlSysApp.h"

namespace
{
bool LoadingOrUndoing()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}
} // namespace

void CTreeModel::SetLeafCollisionTolerance(float fTolerance, bool /*bFlag*/)
{
    m_fLeafCollisionTolerance = fTolerance;
}

void CTreeModel::SetLeafCollisionSpreadFactor(float fFactor, bool /*bFlag*/)
{
    m_fLeafCollisionSpreadFactor = fFactor;
}

void CTreeModel::SetLeafCollisionAutomaticStyle(int nStyle)
{
    UnCullLeaves();
    UnSpreadOutLeaves();
    m_nLeafCollisionAutomaticStyle = nStyle;
}

void CTreeModel::SetLeafCollisionStyle(int nStyle)
{
    UnCullLeaves();
    UnSpreadOutLeaves();
    m_nLeafCollisionStyle = nStyle;
}

void CTreeModel::EnableLeafCollision(bool bEnable)
{
    if (bEnable == m_bLeafCollisionEnabled)
    {
        return;
    }
    m_bLeafCollisionEnabled = bEnable;
    if (!bEnable)
    {
        UnCullLeaves();
        UnSpreadOutLeaves();
    }
}

void CTreeModel::UnCullLeaves()
{
    if (LoadingOrUndoing())
    {
        return;
    }
    // No leaf kind culls by collision yet, so no leaf is held culled.
}

void CTreeModel::UnSpreadOutLeaves()
{
    if (LoadingOrUndoing())
    {
        return;
    }
    // No leaf kind spreads by collision yet, so every leaf is at its place.
}

void CTreeModel::CullProxies()
{
    // Proxy collision tests belong to the scene layer's collision pass; without it no proxy collides.
}

void CTreeModel::RestoreProxies()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate == nullptr || !pTemplate->IsProxy())
        {
            continue;
        }
        for (CNode* pNode : pGenerator->GetNodes())
        {
            if (pNode->IsCulled())
            {
                pNode->Cull(false);
            }
        }
    }
}

void CTreeModel::SetAutoCullProxies(bool bAuto)
{
    m_bAutoCullProxies = bAuto;
    if (bAuto)
    {
        CullProxies();
    }
    else
    {
        RestoreProxies();
    }
}

void CTreeModel::SetProxyCollisionScale(float fScale, bool bCull)
{
    m_fProxyCollisionScale = fScale;
    if (bCull)
    {
        CullProxies();
    }
}
