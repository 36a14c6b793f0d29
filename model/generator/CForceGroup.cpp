#include "model/generator/CForceGroup.h"

#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <vector>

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

void CForceGroup::SetForceObject(CForceObject* pForce)
{
    m_pForce = pForce;
    m_cForceGuid = pForce != nullptr ? pForce->GetGuid() : ORL_GUID{};
    m_strForceName = pForce != nullptr ? pForce->GetName() : std::string();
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

bool CForceGroup::Calculate() const
{
    return m_pProperty != nullptr && m_pProperty->HasChanged();
}

bool CForceGroup::EnabledChanged()
{
    const bool bWas = m_bEnabled;
    m_bEnabled = IsSwitchedOn();
    return m_bEnabled != bWas;
}

void CForceGroup::Touch()
{
    m_bEnabled = !m_bEnabled;
    if (m_pProperty != nullptr)
    {
        m_pProperty->MarkAsDirty();
    }
}

int CForceGroup::ComputeBehaviorIndex()
{
    if (m_pProperty == nullptr || m_pForce == nullptr)
    {
        return 0;
    }
    const int nId = m_pProperty->m_nForceBehaviorID;
    m_nBehaviorIndex = 0;
    if (nId == -1)
    {
        return m_nBehaviorIndex;
    }
    const std::vector<CForceObject::SBehavior>& vSets = m_pForce->GetBehaviorTable();
    for (size_t i = 0; i < vSets.size(); ++i)
    {
        if (vSets[i].m_nHiddenId == nId)
        {
            m_nBehaviorIndex = static_cast<int>(i);
            return m_nBehaviorIndex;
        }
    }
    if (const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->PrintToConsole("<error>[INTERNAL] behavior ID not found. Please save your work and exit.\n");
    }
    return m_nBehaviorIndex;
}

int CForceGroup::GetHighestPass() const
{
    return IsSwitchedOn() && m_pForce != nullptr ? m_pForce->MaGetHighestPass() : 0;
}

void CForceGroup::SwitchOff()
{
    if (m_pProperty != nullptr)
    {
        m_pProperty->m_bEnabled = false;
        m_pProperty->MarkAsDirty();
    }
}

bool CForceGroup::IsSwitchedOn() const
{
    return m_pProperty != nullptr && m_pProperty->m_bEnabled;
}

bool CForceGroup::IsEnabledForCompute() const
{
    return IsSwitchedOn() && m_pForce != nullptr && AlignStrength() <= 0.0f;
}

bool CForceGroup::IsEnabledForAlign() const
{
    return IsSwitchedOn() && m_pForce != nullptr && AlignStrength() > 0.0f;
}

float CForceGroup::AlignStrength() const
{
    OrlProperty* pAlign = m_pForce != nullptr ? m_pForce->GetAlignStrengthProperty() : nullptr;
    return pAlign != nullptr ? static_cast<float>(pAlign->GetAsDouble()) : 0.0f;
}
