// The model as the host of its scene light: the light reads and changes this model, and reaches the
// windows that show it through the view notices.
#include "model/tree/CTreeModel.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"

#include <cmath>
#include <iterator>

// Stores the flags before asking for the redraw, so the redraw and the menu update already find
// the new value. Without an application object the flags are only stored.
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
    // An array parameter is only a pointer, so the compiler checks no length at a call; this ties
    // the two counts together and stops the build when one changes alone.
    static_assert(SLightingData::c_nNumValues == CLightHost::c_nLightingValues, "one lighting record");
    m_sGlobalLighting.ToValues(afValues);
}

void CTreeModel::SetLightingRecord(const float afValues[CLightHost::c_nLightingValues])
{
    m_sGlobalLighting.FromValues(afValues);
}

// Unpacks the values into a local record and computes from that; this method itself does not write
// m_sGlobalLighting, unlike SetLightingRecord.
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

// Goes through the view notices, while ComputeAmbientOcclusion calls the draw services directly.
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

// Answers false both without an application object and when no tree window belongs to this model.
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

// The buffer and its name are static members of CDravolithBaseObject, so all models share one
// buffer: a group copied here can be pasted into another model, and each copy replaces the one
// before.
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

// Does not compare the buffer's name with the target; CanPasteBuffer answers that question and has
// to be asked beforehand. The buffer is only read, so the same copy can be pasted several times.
void CTreeModel::PasteFromBuffer(OrlPropertyContainer& cTarget)
{
    std::vector<OrlProperty*> vProperties;
    cTarget.GetProperties(vProperties, false);
    for (const CDravolithBaseObject::SBufferEntry& sEntry : CDravolithBaseObject::m_vGroupBuffer)
    {
        CDravolithBaseObject::PasteBufferIntoProperty(sEntry, vProperties);
    }
}

// A copy from a container without properties sets the name but leaves the buffer empty, hence the
// second condition.
bool CTreeModel::CanPasteBuffer(const std::string& strName) const
{
    return CDravolithBaseObject::m_strGroupBufferName == strName &&
           !CDravolithBaseObject::m_vGroupBuffer.empty();
}

namespace
{
// The float fields at the first places of the value list, in their order; the stride, the mode and the
// normal scale follow them.
constexpr float SLightingData::*c_apLeadingFields[] = {
    &SLightingData::m_fBaseWeight,      &SLightingData::m_fTinyWeight,    &SLightingData::m_fSmallWeight,
    &SLightingData::m_fMediumWeight,    &SLightingData::m_fLargeWeight,   &SLightingData::m_fHugeWeight,
    &SLightingData::m_fProjectorWeight, &SLightingData::m_fWorldUpWeight, &SLightingData::m_fFurtherValue,
    &SLightingData::m_fSmallShift,      &SLightingData::m_fMediumShift,   &SLightingData::m_fLargeShift};
constexpr int c_nLeadingFields = static_cast<int>(std::size(c_apLeadingFields));
// The table has 12 fields and three values follow, so the record must have 15 values. A field
// added to only one side stops the build here.
static_assert(c_nLeadingFields + 3 == SLightingData::c_nNumValues, "every value has its field");
} // namespace

// Indices 0 to 11 take the table's fields, 12 the stride, 13 the mode and 14 the normal scale.
// FromValues reads the same layout, so a change of order has to be made in both.
void SLightingData::ToValues(float afValues[c_nNumValues]) const
{
    for (int i = 0; i < c_nLeadingFields; ++i)
    {
        afValues[i] = this->*c_apLeadingFields[i];
    }
    afValues[c_nLeadingFields] = static_cast<float>(m_nNormalStride);
    afValues[c_nLeadingFields + 1] = static_cast<float>(m_nNormalMode);
    afValues[c_nLeadingFields + 2] = m_fNormalScale;
}

void SLightingData::FromValues(const float afValues[c_nNumValues])
{
    // Rounds to the nearest whole number, halves away from zero: 2.6 gives 3 and -2.5 gives -3.
    // NaN, infinities and magnitudes from 1.0e9 up give 0, because converting a value that int
    // cannot hold has no defined result.
    const auto Whole = [](float fValue) {
        return std::isfinite(fValue) && std::fabs(fValue) < 1.0e9f ? static_cast<int>(std::lround(fValue))
                                                                   : 0;
    };
    for (int i = 0; i < c_nLeadingFields; ++i)
    {
        this->*c_apLeadingFields[i] = afValues[i];
    }
    m_nNormalStride = Whole(afValues[c_nLeadingFields]);
    m_nNormalMode = Whole(afValues[c_nLeadingFields + 1]);
    m_fNormalScale = afValues[c_nLeadingFields + 2];
}
