/*
 * Holds the state of one force's binding to a generator and derives from the curve and the force
 * whether and how the force acts. The curve's switch is the live setting; m_bEnabled is a
 * remembered copy, which EnabledChanged compares and renews.
 */
#include "model/generator/CForceGroup.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <vector>

void CForceGroup::SetForceObject(CForceObject* pForce)
{
    m_pForce = pForce;
    m_cForceGuid = pForce != nullptr ? pForce->GetGuid() : ORL_GUID{};
    m_strForceName = pForce != nullptr ? pForce->GetName() : std::string();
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
    // Flips the remembered copy and leaves the curve's own switch alone, so the setting survives;
    // the next EnabledChanged stores the real state again.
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
    // Cleared before the search, so an id without a match cannot leave the index of an earlier
    // one.
    m_nBehaviorIndex = 0;
    if (nId == -1)
    {
        return m_nBehaviorIndex;
    }
    const std::vector<CForceObject::SBehavior>& vSets = m_pForce->GetBehaviorTable();
    // The first match wins: with hidden ids 4, 7, 9 and id 7 the index is 1.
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
    // A strength of exactly 0 counts here, as does a force without an align property, so a group
    // is never enabled for both compute and align.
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
