// The model as the host of its scene light: the light reads and changes this model, and reaches the
// windows that show it through the view notices.
#include "model/tree/CTreeModel.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"

#include <cmath>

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
    m_sGlobalLighting.ToValues(afValues);
}

void CTreeModel::SetLightingRecord(const float afValues[CLightHost::c_nLightingValues])
{
    m_sGlobalLighting.FromValues(afValues);
}

void CTreeModel::ComputeLightingRecord(const float afValues[CLightHost::c_nLightingValues])
{
    SLightingData sData;
    sData.FromValues(afValues);
    ComputeGlobalLighting(sData);
}

void CTreeModel::SetLightGeneratorsToGlobal(bool bLeaves, bool bFronds)
{
    SetGeneratorsToGlobalLighting(bLeaves, bFronds);
}

void CTreeModel::RequestAmbientOcclusion()
{
    ViewNotices().ComputeAmbientOcclusion(this);
}

void CTreeModel::ClearAmbientOcclusion()
{
    // A request still waiting for the window's paint (one an export leaves) would compute it again.
    m_bAmbientOcclusionRequest = false;
    LodDrawServices().ClearAmbientOcclusion(this);
}

void CTreeModel::RenderVisibilityLookup(int eType)
{
    LodDrawServices().RenderVisibilityLookup(this, eType);
}

void CTreeModel::ComputeAmbientOcclusion()
{
    LodDrawServices().ComputeAmbientOcclusion(this);
}

SVisibilityInfo CTreeModel::ComputeVisibilityInfo(std::vector<CSkin*>& vSkins)
{
    SVisibilityInfo sInfo;
    LodDrawServices().ComputeVisibilityInfo(this, vSkins, false, sInfo);
    return sInfo;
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

void SLightingData::ToValues(float afValues[c_nNumValues]) const
{
    const float afFields[c_nNumValues] = {m_fBaseWeight,
                                          m_fTinyWeight,
                                          m_fSmallWeight,
                                          m_fMediumWeight,
                                          m_fLargeWeight,
                                          m_fHugeWeight,
                                          m_fProjectorWeight,
                                          m_fWorldUpWeight,
                                          m_fFurtherValue,
                                          m_fSmallShift,
                                          m_fMediumShift,
                                          m_fLargeShift,
                                          static_cast<float>(m_nNormalStride),
                                          static_cast<float>(m_nNormalMode),
                                          m_fNormalScale};
    for (int i = 0; i < c_nNumValues; ++i)
    {
        afValues[i] = afFields[i];
    }
}

void SLightingData::FromValues(const float afValues[c_nNumValues])
{
    const auto Whole = [](float fValue) {
        return std::isfinite(fValue) && std::fabs(fValue) < 1.0e9f ? static_cast<int>(std::lround(fValue))
                                                                   : 0;
    };
    m_fBaseWeight = afValues[0];
    m_fTinyWeight = afValues[1];
    m_fSmallWeight = afValues[2];
    m_fMediumWeight = afValues[3];
    m_fLargeWeight = afValues[4];
    m_fHugeWeight = afValues[5];
    m_fProjectorWeight = afValues[6];
    m_fWorldUpWeight = afValues[7];
    m_fFurtherValue = afValues[8];
    m_fSmallShift = afValues[9];
    m_fMediumShift = afValues[10];
    m_fLargeShift = afValues[11];
    m_nNormalStride = Whole(afValues[12]);
    m_nNormalMode = Whole(afValues[13]);
    m_fNormalScale = afValues[14];
}
