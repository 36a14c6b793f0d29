// CGenerator's force groups: binding to the model's forces, reactions to force changes and the questions
// that nodes, the compute and the property bar ask of the groups.
#include "model/generator/CGenerator.h"

#include "model/generator/CForceGroup.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace
{
const char* const c_szForcePrefix = "Forces:";

bool Holds(const std::vector<CForceObject*>& vForces, const CForceObject* pForce)
{
    // Compares addresses only, so the force is not dereferenced and may be null.
    return std::find(vForces.begin(), vForces.end(), pForce) != vForces.end();
}
} // namespace

// --- Binding to the model's forces
// --------------------------------------------------------------------------

void CGenerator::UpdateForces(const std::vector<CForceObject*>& vForces)
{
    // Cleared first, so it is also reset when the list turns out to be unchanged.
    m_bComputeInputsRead.store(false);
    for (std::size_t i = 0; i < m_vForceGroups.size();)
    {
        CForceGroup& cGroup = m_vForceGroups[i];
        CForceObject* pForce = i < vForces.size() ? vForces[i] : nullptr;
        // Groups are matched by position and identifier. With groups A, B, C and forces A, C,
        // group B fails against C and is erased, C moves to index 1 and is tested there, which is
        // why the index does not advance after an erase. A changed order costs groups: for A, B
        // against B, A, group A is removed and later made anew at the end.
        if (pForce == nullptr || cGroup.GetForceGuid() != pForce->GetGuid())
        {
            cGroup.RemoveProperties();
            m_vForceGroups.erase(m_vForceGroups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (cGroup.CheckForNameChange())
        {
            for (CNode* pNode : GetNodes())
            {
                pNode->ChangeForceName(static_cast<int>(i), pForce->GetName());
            }
        }
        ++i;
    }
    // The nodes are brought in line after the outdated groups are gone and before new ones are
    // appended, so that the links added below extend a list that matches the remaining groups.
    for (CNode* pNode : GetNodes())
    {
        pNode->UpdateForces(vForces);
    }
    const std::size_t uiFirstNew = m_vForceGroups.size();
    for (std::size_t i = uiFirstNew; i < vForces.size(); ++i)
    {
        CForceObject* pForce = vForces[i];
        if (pForce == nullptr)
        {
            // Groups stay index-aligned with the list; a hole in it ends the binding.
            break;
        }
        const bool bAllowed = AreForcesAllowed();
        m_vForceGroups.emplace_back(this);
        // This reference is good for the current pass only, since the next emplace_back may
        // reallocate the vector.
        CForceGroup& cGroup = m_vForceGroups.back();
        cGroup.SetForceObject(pForce);
        cGroup.CreateProperties(this, c_szForcePrefix, pForce->GetName(),
                                pForce->GetForceType() == CForceObject::FORCE_KNOCKOUT);
        const bool bOn = bAllowed && cGroup.IsSwitchedOn();
        for (CNode* pNode : GetNodes())
        {
            pNode->AddForceProperty(pForce, bOn);
        }
    }
    if (m_vForceGroups.size() > uiFirstNew)
    {
        // The new links take the values a full evaluation gives them: the node's force source restarted,
        // the earlier groups drawing before the new ones.
        for (CNode* pNode : GetNodes())
        {
            SetNodeForceValuesFrom(pNode, uiFirstNew);
        }
    }
}

// Handles a change within one force, as opposed to a change of the list. A batched generator goes
// on even if none of its groups is bound to the force, because any switched-on group is enough to
// request its recompute; other generators stop there.
void CGenerator::ForceChanged(const CForceObject* pForce)
{
    m_bComputeInputsRead.store(false);
    if (m_vForceGroups.empty() || pForce == nullptr)
    {
        return;
    }
    const bool bBatched = m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched();
    const auto itGroup =
        std::find_if(m_vForceGroups.begin(), m_vForceGroups.end(),
                     [pForce](const CForceGroup& cGroup) { return cGroup.GetForceObject() == pForce; });
    if (itGroup == m_vForceGroups.end() && !bBatched)
    {
        return;
    }
    bool bResetCages = false;
    if (itGroup != m_vForceGroups.end())
    {
        const int nIndex = static_cast<int>(itGroup - m_vForceGroups.begin());
        std::vector<CGenerator*> vSources;
        pForce->MaGetGenerators(vSources);
        // A geometry force built from this generator's nodes must not make them recompute themselves.
        const bool bOwnSource = pForce->GetForceType() == CForceObject::FORCE_GEOMETRY &&
                                std::find(vSources.begin(), vSources.end(), this) != vSources.end();
        if (!bOwnSource)
        {
            for (CNode* pNode : GetNodes())
            {
                pNode->CheckForce(nIndex);
                // Collected over all nodes: one node with a dirty frame is enough to reset the
                // cages, which waits until the end of the method.
                bResetCages = bResetCages || pNode->m_bFrameDirty.load();
            }
        }
        CSplineProperty* pCurve = itGroup->GetProperty();
        if (pForce->GetForceType() == CForceObject::FORCE_GEOMETRY && pCurve != nullptr)
        {
            const std::vector<CForceObject::SBehavior>& vSets = pForce->GetBehaviorTable();
            const int nOld = pCurve->m_nForceBehaviorID;
            const bool bKnown =
                std::any_of(vSets.begin(), vSets.end(),
                            [nOld](const CForceObject::SBehavior& s) { return s.m_nHiddenId == nOld; });
            // The curve refers to a behavior set that the force does not have. With sets 4 and 7,
            // an old value of 9 becomes 4 and the group is switched off, so the force does not go
            // on acting with a set nobody chose. An old value of -1 also becomes 4 but leaves the
            // switch alone. Without any sets the value becomes -1.
            if (!bKnown)
            {
                pCurve->m_nForceBehaviorID = vSets.empty() ? -1 : vSets.front().m_nHiddenId;
                if (nOld != -1)
                {
                    itGroup->SwitchOff();
                }
            }
        }
    }
    // Evaluated after the behavior check, which may just have switched a group off.
    if (bBatched && std::any_of(m_vForceGroups.begin(), m_vForceGroups.end(),
                                [](const CForceGroup& cGroup) { return cGroup.IsSwitchedOn(); }))
    {
        m_bNodesChanged.store(true);
        if (m_pModel != nullptr)
        {
            m_pModel->NeedsCompute();
        }
    }
    if (bResetCages && m_pModel != nullptr)
    {
        m_pModel->ResetCages(this);
    }
}

// --- Node links
// ---------------------------------------------------------------------------------------------

bool CGenerator::AreForcesAllowed() const
{
    // A start node, or no template node at all, rules forces out whatever the property says. A
    // generator without the allow property permits them.
    if (m_pTemplateNode == nullptr || m_pTemplateNode->IsStartNode())
    {
        return false;
    }
    return m_pAllowForces == nullptr || static_cast<bool>(*m_pAllowForces);
}

void CGenerator::AddForceProperties(CNode* pNode)
{
    if (pNode == nullptr)
    {
        return;
    }
    AddForceLinks(pNode, AreForcesAllowed());
}

// Adds a link for every group, including switched-off ones, which are passed as inactive. Skipping
// them would break the match between link and group positions that CheckForce and ChangeForceName
// rely on when they are given a group index.
void CGenerator::AddForceLinks(CNode* pNode, bool bAllowed)
{
    for (const CForceGroup& cGroup : m_vForceGroups)
    {
        pNode->AddForceProperty(cGroup.GetForceObject(), bAllowed && cGroup.IsSwitchedOn());
    }
}

// --- Defaults and the property bar
// --------------------------------------------------------------------------

void CGenerator::SetForceDefaults()
{
    // Looked up by name, so CreateSeedProperties must have run and the name must stay the same in
    // both places. Without the property no number is drawn.
    OrlProperty* pSeed = GetProperty("Random Seeds:Forces");
    if (pSeed == nullptr)
    {
        return;
    }
    CRandom cOwn;
    CRandom& cRandom = NewSeedSource(cOwn);
    // In double, so that a draw close to 1 cannot round past the largest integer.
    const double dSeed = 2147483648.0 * static_cast<double>(cRandom.GetNext());
    pSeed->SetAsInt(static_cast<int>(std::min(dSeed, static_cast<double>(INT_MAX))));
}

// Only makes the curves editable or not; the groups keep their switch state.
void CGenerator::UpdateForcesGui()
{
    const bool bAllowed = AreForcesAllowed();
    for (const CForceGroup& cGroup : m_vForceGroups)
    {
        if (CSplineProperty* pCurve = cGroup.GetProperty())
        {
            pCurve->SetGuiEditable(bAllowed);
        }
    }
}

// --- Questions
// ----------------------------------------------------------------------------------------------

void CGenerator::TagForces()
{
    // Only sets highlights. Forces that are not in use here keep the highlight they had.
    for (const CForceGroup& cGroup : m_vForceGroups)
    {
        if (cGroup.IsSwitchedOn() && cGroup.GetForceObject() != nullptr)
        {
            cGroup.GetForceObject()->SetHighlight(true);
        }
    }
}

// Counts a selected force only if its group is switched on; a tree generator answers false without
// looking at its groups.
bool CGenerator::AnyForcesSelected() const
{
    if (m_bIsTreeGenerator)
    {
        return false;
    }
    return std::any_of(m_vForceGroups.begin(), m_vForceGroups.end(),
                       [](const CForceGroup& cGroup)
                       {
                           return cGroup.IsSwitchedOn() && cGroup.GetForceObject() != nullptr &&
                                  cGroup.GetForceObject()->IsSelected();
                       });
}

bool CGenerator::MaUsesForce(const CForceObject* pForce) const
{
    // Null is ruled out first, because it would otherwise match a switched-on group that has no
    // force object.
    return pForce != nullptr &&
           std::any_of(m_vForceGroups.begin(), m_vForceGroups.end(),
                       [pForce](const CForceGroup& cGroup)
                       { return cGroup.IsSwitchedOn() && cGroup.GetForceObject() == pForce; });
}

void CGenerator::MarkDirtyForContainerForce(const CForceObject* pForce)
{
    m_bComputeInputsRead.store(false);
    // A container counts only while its own option is on: a force in the exclude list has no
    // effect here if m_bExcludeContainers is false, even though it is still listed.
    if ((m_bIncludeContainers && Holds(m_vIncludeContainers, pForce)) ||
        (m_bExcludeContainers && Holds(m_vExcludeContainers, pForce)))
    {
        MarkParentGeneratorNodeChildrenAsDirty();
    }
}

CSplineProperty* CGenerator::GetForceProperty(int nIndex) const
{
    // The sign is tested first, since a negative index converted to size_t would become a huge
    // number.
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_vForceGroups.size())
    {
        return nullptr;
    }
    return m_vForceGroups[static_cast<std::size_t>(nIndex)].GetProperty();
}

// Names need not be unique; the first group in list order wins, and switched-off groups are
// searched too. GetForceColor and SelectForce inherit both rules.
CForceObject* CGenerator::GetForce(const std::string& strName) const
{
    for (const CForceGroup& cGroup : m_vForceGroups)
    {
        if (cGroup.GetForceObject() != nullptr && cGroup.GetForceObject()->GetName() == strName)
        {
            return cGroup.GetForceObject();
        }
    }
    return nullptr;
}

unsigned int CGenerator::GetForceColor(const std::string& strName) const
{
    CForceObject* pForce = GetForce(strName);
    OrlProperty* pColor = pForce != nullptr ? pForce->GetProperty("Force:Color") : nullptr;
    // An unknown force and a force without the color property both give the value with all bits
    // set.
    return pColor != nullptr ? pColor->GetAsColor() : 0xFFFFFFFFu;
}

void CGenerator::SelectForce(const std::string& strName)
{
    CForceObject* pForce = GetForce(strName);
    // An unknown name returns before the selection is touched, so the current selection survives.
    if (pForce == nullptr)
    {
        return;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        // The selection is cleared before the force is selected, as the reverse order would drop
        // the force again. The notice goes out last, when the new selection is complete.
        pApp->SelectAll(false, false);
    }
    pForce->Select(true);
    ViewNotices().SelectionChanged(false);
}

// Copies this generator's force curves into the other one, which is changed although the method is
// const. Curves are paired by position and not by force, so the groups of both should follow the
// same force list; with different counts nothing is copied.
void CGenerator::MatchForces(CGenerator* pOther) const
{
    if (pOther == nullptr || m_vForceGroups.empty() || m_vForceGroups.size() != pOther->m_vForceGroups.size())
    {
        return;
    }
    for (std::size_t i = 0; i < m_vForceGroups.size(); ++i)
    {
        CSplineProperty* pMine = m_vForceGroups[i].GetProperty();
        CSplineProperty* pTheirs = pOther->m_vForceGroups[i].GetProperty();
        // The address comparison covers a call with this generator as its own target.
        if (pMine != nullptr && pTheirs != nullptr && pMine != pTheirs)
        {
            *pTheirs = *pMine;
            pTheirs->MarkAsDirty();
        }
    }
}

void CGenerator::DisableForces()
{
    // The groups themselves stay, so indices into the list remain valid.
    for (CForceGroup& cGroup : m_vForceGroups)
    {
        cGroup.SwitchOff();
    }
}

// Has to run before a compute reads these values: it stores whether forces are allowed, gathers
// the containers and lets each group work out its behavior index, which GetForceBehaviorIndex then
// only reads.
void CGenerator::PrepareForcesForCompute()
{
    m_bForcesAllowedForCompute.store(AreForcesAllowed());
    GatherForceContainers();
    for (CForceGroup& cGroup : m_vForceGroups)
    {
        cGroup.ComputeBehaviorIndex();
    }
}

int CGenerator::GetForceBehaviorIndex(size_t i) const
{
    // An index past the end gives 0, the same as a group whose behavior index is 0.
    return i < m_vForceGroups.size() ? m_vForceGroups[i].GetBehaviorIndex() : 0;
}
