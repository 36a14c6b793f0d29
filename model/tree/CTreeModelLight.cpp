// The model as the host of its scene light: the light reads and changes this model, and reaches the
// windows that show it through the view notices.
#include "model/tree/CTreeModel.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"

void CTreeModel::SetDrawFlags(unsigned int uiFlags)
{
    m_uiDrawFlags = uiFlags;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->UpdateMenuStates();
    }
}

OrlBox3 CTreeModel::GetLightModelExtents() const
{
    return GetExtents();
}

void CTreeModel::GetLightingRecord(float afValues[CLightHost::c_nLightingValues]) const
{
    static_assert(SLightingData::c_nNumValues == CLightHost::c_nLightingValues, "one lighting record");
    for (int i = 0; i < CLightHost::c_nLightingValues; ++i)
    {
        afValues[i] = m_sGlobalLighting.m_afValues[i];
    }
}

void CTreeModel::SetLightingRecord(const float afValues[CLightHost::c_nLightingValues])
{
    for (int i = 0; i < CLightHost::c_nLightingValues; ++i)
    {
        m_sGlobalLighting.m_afValues[i] = afValues[i];
    }
}

void CTreeModel::ComputeLightingRecord(const float afValues[CLightHost::c_nLightingValues])
{
    SLightingData sData;
    for (int i = 0; i < CLightHost::c_nLightingValues; ++i)
    {
        sData.m_afValues[i] = afValues[i];
    }
    ComputeGlobalLighting(sData);
}

void CTreeModel::SetLightGeneratorsToGlobal(bool bLeaves, bool bFronds)
{
    SetGeneratorsToGlobalLighting(bLeaves, bFronds);
}

void CTreeModel::ComputeAmbientOcclusion()
{
    ViewNotices().ComputeAmbientOcclusion(this);
}

void CTreeModel::ClearAmbientOcclusion()
{
    ViewNotices().ClearAmbientOcclusion(this);
}

bool CTreeModel::HasLightWindow() const
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->GetTreeWindowForModel(this) != nullptr;
}

void CTreeModel::RedrawLightWindows()
{
    ViewNotices().RedrawModelWindows(this);
}

void CTreeModel::RebuildShadowBuffers()
{
    ViewNotices().RebuildShadowBuffers(this);
}

void CTreeModel::ReloadShaders()
{
    ViewNotices().ReloadModelShaders(this);
}

void CTreeModel::SetWindowBackground(int nStyle, const std::string& strImage)
{
    ViewNotices().SetWindowBackground(this, nStyle, strImage);
}

void CTreeModel::ForceAmbientBackground()
{
    ViewNotices().ForceAmbientBackground(this);
}

void CTreeModel::ShowWindowSettings()
{
    ViewNotices().ShowWindowSettings(this);
}

int CTreeModel::ShowLightMenu(const std::vector<std::string>& vEntries, const std::vector<bool>& vEnabled)
{
    return ViewNotices().ShowMenu(vEntries, vEnabled);
}

void CTreeModel::CopyToBuffer(const std::string& strName, const OrlPropertyContainer& cSource)
{
    std::vector<OrlProperty*> vProperties;
    cSource.GetProperties(vProperties, false);
    CDravolithBaseObject::m_strGroupBufferName = strName;
    CDravolithBaseObject::m_vGroupBuffer.clear();
    for (OrlProperty* pProperty : vProperties)
    {
        CDravolithBaseObject::CopyPropertyToBuffer(pProperty, CDravolithBaseObject::m_vGroupBuffer);
    }
}

void CTreeModel::PasteFromBuffer(OrlPropertyContainer& cTarget)
{
    std::vector<OrlProperty*> vProperties;
    cTarget.GetProperties(vProperties, false);
    for (const CDravolithBaseObject::SBufferEntry& sEntry : CDravolithBaseObject::m_vGroupBuffer)
    {
        CDravolithBaseObject::PasteBufferIntoProperty(sEntry, vProperties);
    }
}

bool CTreeModel::CanPasteBuffer(const std::string& strName) const
{
    return CDravolithBaseObject::m_strGroupBufferName == strName &&
           !CDravolithBaseObject::m_vGroupBuffer.empty();
}
