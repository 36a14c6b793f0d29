// The force group's curve on its generator: made with the generator's properties, renamed with its force
// and deleted with the generator's property list.
#include "model/generator/CForceGroup.h"

#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <string>

namespace
{
constexpr float c_fInitialStrength = 0.25f;

std::string DisplayName(const std::string& strPrefix, const std::string& strForceName)
{
    return strPrefix + "Forces:" + strForceName;
}
} // namespace

void CForceGroup::CreateProperties(CGenerator* pGenerator, const std::string& strPrefix,
                                   const std::string& strForceName, bool bKnockout)
{
    m_pOwner = pGenerator;
    m_strPrefix = strPrefix;
    m_pProperty =
        pGenerator != nullptr ? pGenerator->CreateSplineProperty(strPrefix + strForceName) : nullptr;
    if (m_pProperty == nullptr)
    {
        return;
    }
    m_pProperty->SetDisplayName(DisplayName(strPrefix, strForceName));
    m_pProperty->m_bHasVariance = true;
    m_pProperty->m_bParentCurve = true;
    m_pProperty->m_bProfileCurve = true;
    m_pProperty->m_bHasEnabled = true;
    // A force curve: its row names the force, and switching it rebuilds the page.
    m_pProperty->m_bEnabledRebuildsBar = true;
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bRestoring = pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
    // A force made while generators are selected acts on those generators.
    m_pProperty->m_bEnabled = !bRestoring && pGenerator->IsSelected();
    m_pProperty->ResetParentCurves();
    if (OrlBezierSpline* pParent = m_pProperty->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    m_pProperty->AllocateProfileSpline()->SelectPreset(bKnockout ? OrlBezierSpline::PRESET_MAX
                                                                 : OrlBezierSpline::PRESET_LINEAR_GROWTH);
    m_pProperty->m_fValue = c_fInitialStrength;
    m_pProperty->MarkAsDirty();
}

void CForceGroup::RemoveProperties()
{
    if (m_pProperty != nullptr && m_pOwner != nullptr)
    {
        m_pOwner->DeleteProperty(m_pProperty);
    }
    m_pProperty = nullptr;
}

bool CForceGroup::CheckForNameChange()
{
    if (m_pForce == nullptr || m_pForce->GetName() == m_strForceName)
    {
        return false;
    }
    m_strForceName = m_pForce->GetName();
    if (m_pProperty != nullptr)
    {
        m_pProperty->SetName(m_strPrefix + m_strForceName);
        m_pProperty->SetDisplayName(DisplayName(m_strPrefix, m_strForceName));
    }
    return true;
}
