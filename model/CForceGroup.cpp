/*
 * Binds a generator to the model's forces and keeps its groups aligned by index with the force
 * list. UpdateForces first drops or renames the groups it already has, then has each node update
 * itself, and last appends groups and node properties for the forces still unbound. SetForceObject
 * stores the force's identifier and name, and comparing these copies with the live force shows
 * what has changed since the binding.
 */
#include "model/CForceGroup.h"

#include "model/CGenerator.h"
#include "model/CNode.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <cstddef>

void CForceGroup::SetForceObject(CForceObject* pForce)
{
    m_pForce = pForce;
    m_cForceGuid = pForce != nullptr ? pForce->GetGuid() : ORL_GUID{};
    m_strForceName = pForce != nullptr ? pForce->GetName() : std::string();
}

// --- CGenerator: binding to the model's forces ------------------------------------------------------------

namespace
{
// Whether new force links of the generator's nodes start on: the generator is selected outside loading
// and undo, its kind allows forces and "Forces:Allow forces" (when the generator has it) is on.
bool NewForceLinksStartOn(const CGenerator& cGenerator)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (!cGenerator.IsSelected() || (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing())))
    {
        return false;
    }
    const CNode* pTemplate = cGenerator.GetTemplateNode();
    if (pTemplate == nullptr || pTemplate->IsStartNode())
    {
        return false;
    }
    OrlProperty* pAllow = cGenerator.GetProperty("Forces:Allow forces");
    return pAllow == nullptr || static_cast<bool>(*pAllow);
}
} // namespace

void CGenerator::UpdateForces(const std::vector<CForceObject*>& vForces)
{
    for (std::size_t i = 0; i < m_vForceGroups.size();)
    {
        CForceObject* pForce = i < vForces.size() ? vForces[i] : nullptr;
        // The index stays put after an erase, so the next group meets the same force. With groups
        // A, B, C and forces A, C, group B goes at index 1 and C then matches there.
        if (pForce == nullptr || m_vForceGroups[i].GetForceGuid() != pForce->GetGuid())
        {
            m_vForceGroups.erase(m_vForceGroups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (m_vForceGroups[i].GetForceName() != pForce->GetName())
        {
            m_vForceGroups[i].SetForceObject(pForce);
            for (CNode* pNode : GetNodes())
            {
                pNode->ChangeForceName(static_cast<int>(i), pForce->GetName());
            }
        }
        ++i;
    }
    for (CNode* pNode : GetNodes())
    {
        pNode->UpdateForces(vForces);
    }
    // The surviving groups now match the start of the list one to one, so the forces from this
    // index on are those without a group.
    for (std::size_t i = m_vForceGroups.size(); i < vForces.size(); ++i)
    {
        const bool bOn = NewForceLinksStartOn(*this);
        m_vForceGroups.emplace_back(this);
        m_vForceGroups.back().SetForceObject(vForces[i]);
        for (CNode* pNode : GetNodes())
        {
            pNode->AddForceProperty(vForces[i], bOn);
        }
    }
}
