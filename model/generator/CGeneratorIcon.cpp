// CGenerator: the generation editor's icon state (animated position, collapse, fading, colours), the
// node selection operations of the editor, remembered hidden states, focus, and the read-outs.

#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"

#include <cmath>
#include <cstdarg>
#include <set>
#include <vector>

namespace
{
// The fade runs as a small state machine. Collapse sets FADE_OUT or FADE_IN, and GetFadeValue
// turns these into the resting states FADE_HIDDEN and FADE_SHOWN once its time argument reaches 1.
enum EFadePolicy : int
{
    FADE_SHOWN = 0,
    FADE_IN = 1,
    FADE_HIDDEN = 2,
    FADE_OUT = 3
};

// The generators linked from pGenerator in its model; none without a model.
std::vector<CGenerator*> ChildrenOf(const CGenerator& cGenerator)
{
    std::vector<CGenerator*> vChildren;
    if (CTreeModel* pModel = cGenerator.GetModel())
    {
        pModel->GetAllGeneratorsLinkedFrom(&cGenerator, vChildren);
    }
    return vChildren;
}
// Visits cRoot, then depth first in link order the children of every visited generator for which
// fnVisit answers true. Each generator is visited once, so that a graph with a cycle ends too.
template <class F>
void VisitSubtree(CGenerator& cRoot, F fnVisit)
{
    std::set<const CGenerator*> setSeen;
    std::vector<CGenerator*> vPending{&cRoot};
    while (!vPending.empty())
    {
        CGenerator* pGenerator = vPending.back();
        vPending.pop_back();
        // The insert comes first, so fnVisit is not called again for a generator that was pushed
        // twice because two links lead to it.
        if (!setSeen.insert(pGenerator).second || !fnVisit(*pGenerator))
        {
            continue;
        }
        const std::vector<CGenerator*> vChildren = ChildrenOf(*pGenerator);
        // The children go in reversed because the vector is used as a stack. With children A and B
        // it holds B, A, so A and its whole subtree are visited before B.
        vPending.insert(vPending.end(), vChildren.rbegin(), vChildren.rend());
    }
}
} // namespace

// Starts a move to vecPosition. With bImmediately the start and the target become the same point,
// so GetGenIconPosition answers that point for whatever fT it is given.
void CGenerator::SetGenIconPosition(const OrlVec2& vecPosition, bool bImmediately)
{
    if (bImmediately)
    {
        m_vecIcon = vecPosition;
    }
    // The start is the place last computed by GetGenIconPosition, not the old target, so a move
    // that is interrupted halfway goes on from there without a jump.
    m_vecIconStart = m_vecIcon;
    m_vecIconTarget = vecPosition;
}

// Interpolates linearly between start and target, and also stores the result as the place from
// which the next move starts. With start x 10 and target x 30, an fT of 0.25 gives 15. fT is not
// clamped here.
OrlVec2 CGenerator::GetGenIconPosition(float fT)
{
    m_vecIcon.x = m_vecIconStart.x + (m_vecIconTarget.x - m_vecIconStart.x) * fT;
    m_vecIcon.y = m_vecIconStart.y + (m_vecIconTarget.y - m_vecIconStart.y) * fT;
    return m_vecIcon;
}

void CGenerator::ToggleCollapsed(float fT)
{
    const std::vector<CGenerator*> vChildren = ChildrenOf(*this);
    // Without children there is nothing to fold, so the collapsed flag stays as it is.
    if (vChildren.empty())
    {
        return;
    }
    m_bCollapsed = !m_bCollapsed;
    // This generator's own icon stays shown. Its place at fT is the point its children fold into
    // or unfold from.
    const OrlVec2 vecPosition = GetGenIconPosition(fT);
    for (CGenerator* pChild : vChildren)
    {
        pChild->Collapse(m_bCollapsed, vecPosition, fT);
    }
}

// Folds or unfolds this generator and what lies below it, at the icon of the ancestor that was
// toggled. Folding walks the whole subtree, while unfolding stops below a generator that is
// collapsed itself.
void CGenerator::Collapse(bool bCollapse, const OrlVec2& vecPosition, float /*fT*/)
{
    VisitSubtree(*this,
                 [&](CGenerator& cGenerator)
                 {
                     if (bCollapse)
                     {
                         // A generator already hidden by a nested collapse keeps its fade state.
                         // Restarting FADE_OUT would make it flash up at full strength before it
                         // vanished again.
                         if (!cGenerator.m_bHiddenByCollapse)
                         {
                             cGenerator.m_eFadePolicy = FADE_OUT;
                         }
                         cGenerator.m_bHiddenByCollapse = true;
                         cGenerator.SetGenIconPosition(vecPosition, false);
                         return true;
                     }
                     if (cGenerator.m_bHiddenByCollapse)
                     {
                         cGenerator.m_eFadePolicy = FADE_IN;
                     }
                     cGenerator.m_bHiddenByCollapse = false;
                     // The icon jumps to the ancestor's place, so that the next gradual move
                     // starts from there and not from where the icon was before folding.
                     cGenerator.SetGenIconPosition(vecPosition, true);
                     // A collapsed generator keeps its own subtree folded.
                     return !cGenerator.m_bCollapsed;
                 });
}

// Aims the descendants of each collapsed generator in the subtree at that generator's icon. Outer
// generators are visited before inner ones, so an inner collapsed generator has its new target
// before its own descendants are aimed at it.
void CGenerator::CleanUpCollapsedIconPositions(float fT)
{
    VisitSubtree(*this,
                 [&](CGenerator& cGenerator)
                 {
                     CTreeModel* pModel = cGenerator.GetModel();
                     if (cGenerator.m_bCollapsed && pModel != nullptr)
                     {
                         const OrlVec2 vecPosition = cGenerator.GetGenIconPosition(fT);
                         std::vector<CGenerator*> vDescendants;
                         pModel->GetAllDescendantsOf(&cGenerator, vDescendants);
                         for (CGenerator* pDescendant : vDescendants)
                         {
                             pDescendant->SetGenIconPosition(vecPosition, false);
                         }
                     }
                     // The walk goes on below collapsed generators too, because further collapsed
                     // ones may be nested there.
                     return true;
                 });
}

// Answers the icon's opacity and ends a finished fade as a side effect. At fT 0.75 the power term
// is 0.25 to the 1.5, or 0.125, so FADE_OUT gives 0.125 and FADE_IN gives 0.875.
float CGenerator::GetFadeValue(float fT)
{
    switch (m_eFadePolicy)
    {
        case FADE_SHOWN:
            return 1.0f;
        case FADE_HIDDEN:
            return 0.0f;
        case FADE_IN:
            // The test also keeps the base of the power above 0. An fT beyond 1 would make it
            // negative, and a fractional power of that is not a number.
            if (fT < 1.0f)
            {
                return 1.0f - std::pow(1.0f - fT, 1.5f);
            }
            // Once settled, the state no longer depends on fT, so a later animation that starts
            // again at 0 does not repeat this fade.
            m_eFadePolicy = FADE_SHOWN;
            return 1.0f;
        case FADE_OUT:
            if (fT < 1.0f)
            {
                return std::pow(1.0f - fT, 1.5f);
            }
            m_eFadePolicy = FADE_HIDDEN;
            return 0.0f;
        default:
            OrlError("INTERNAL ERROR:  Invalid fade policy for %s.\n", GetName().c_str());
            return 1.0f;
    }
}

// A colour set on the generator wins over the template node's default, and opaque white serves
// when there is no template node.
OrlVec4 CGenerator::GetForegroundIconColor() const
{
    if (m_bSetForegroundIconColor)
    {
        return m_vecForegroundIconColor;
    }
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetDefaultForegroundIconColor(m_vDerivedProperties)
                                      : OrlVec4(1.0f, 1.0f, 1.0f, 1.0f);
}

OrlVec4 CGenerator::GetBackgroundIconColor() const
{
    if (m_bSetBackgroundIconColor)
    {
        return m_vecBackgroundIconColor;
    }
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetDefaultBackgroundIconColor(m_vDerivedProperties)
                                      : OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
}

// The flag, not the colour value, marks the override, so a colour equal to the default still
// counts as set.
void CGenerator::SetForegroundIconColor(const OrlVec4& vecColor)
{
    m_vecForegroundIconColor = vecColor;
    m_bSetForegroundIconColor = true;
}

void CGenerator::SetBackgroundIconColor(const OrlVec4& vecColor)
{
    m_vecBackgroundIconColor = vecColor;
    m_bSetBackgroundIconColor = true;
}

void CGenerator::BindGeneratorIconTexture()
{
    if (m_pTemplateNode == nullptr)
    {
        OrlInternalError("'" + GetName() + "'", "No template node, computing for this generator disabled.\n");
        return;
    }
    m_pTemplateNode->BindGeneratorIconTexture(m_vDerivedProperties);
}

void CGenerator::SelectGeneratedNodes(bool bSelect)
{
    for (CNode* pNode : m_vNodes)
    {
        pNode->Select(bSelect);
    }
}

// Sets the selection both ways: nodes without edits are deselected, whatever was selected before.
void CGenerator::SelectNodesWithEdits()
{
    for (CNode* pNode : m_vNodes)
    {
        pNode->Select(pNode->HasNodeEdits());
    }
}

// Only adds to the selection. Nodes that were not hidden keep the selection state they had.
void CGenerator::SelectAndRevealHiddenNodes()
{
    for (CNode* pNode : m_vNodes)
    {
        if (pNode->IsHiddenRaw())
        {
            pNode->Hide(false);
            pNode->Select(true);
        }
    }
}

// Moves the selection from nodes up to the generator. The indexes of the selected nodes go to
// m_vNodeCache, from which SwitchToNodeEditingMode selects them again. With no node selected, the
// cache keeps its earlier content.
void CGenerator::SelectIfAnyGeneratedNodesAreSelected()
{
    std::vector<unsigned int> vSelected;
    for (size_t i = 0; i < m_vNodes.size(); ++i)
    {
        if (m_vNodes[i]->IsSelected())
        {
            vSelected.push_back(static_cast<unsigned int>(i));
        }
    }
    if (vSelected.empty())
    {
        Select(false);
        return;
    }
    m_vNodeCache = std::move(vSelected);
    Select(true);
}

void CGenerator::SwitchToNodeEditingMode()
{
    if (!IsSelected() || m_vNodes.empty())
    {
        return;
    }
    const size_t uiCount = m_vNodes.size();
    for (unsigned int uiIndex : m_vNodeCache)
    {
        // The node count may have changed since the indexes were stored, so they wrap around:
        // index 7 with 5 nodes selects node 2. The early return for an empty list keeps the
        // divisor above 0.
        m_vNodes[uiIndex % uiCount]->Select(true);
    }
    Select(false);
}

// Holds one state for the generator itself, not for its nodes. A second save overwrites the first.
void CGenerator::SaveHiddenStates()
{
    m_bSavedHidden = IsHiddenRaw();
}

void CGenerator::RestoreHiddenStates()
{
    Hide(m_bSavedHidden);
}

// Hides the nodes outside setKeep. Those in the set are left alone, so a kept node that is already
// hidden stays hidden.
void CGenerator::FocusOnNodes(const std::set<CNode*>& setKeep)
{
    for (CNode* pNode : m_vNodes)
    {
        if (setKeep.count(pNode) != 0)
        {
            continue;
        }
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            // The undo entry is made before Hide, while the node still has its earlier state.
            OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pNode, "compute focus", false);
        }
        pNode->Hide(true);
    }
}

std::string CGenerator::GetSelectionString() const
{
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetSelectionString(m_vDerivedProperties)
                                      : std::string();
}

// For a batched template the batch node supplies the text, and the text is empty while there is no
// batch node. Otherwise the number of generated nodes is formatted.
std::string CGenerator::GetFrequencyMessage() const
{
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched())
    {
        return m_pBatchNode != nullptr ? m_pBatchNode->GetBatchCountMessage() : std::string();
    }
    return FrequencyText(GetNumGeneratedNodes());
}

std::string CGenerator::FrequencyText(unsigned int uiCount)
{
    // Split off the last group so that every unsigned count fits the shared int formatter.
    if (uiCount < 1000u)
    {
        return OrlFormatString("%u", uiCount);
    }
    // 1005 becomes 1 and ",005"; without the zero padding it would read "1,5". The largest 32-bit
    // count, 4294967295, leaves 4294967, which fits an int.
    return OrlFormatInt(static_cast<int>(uiCount / 1000u)) + OrlFormatString(",%03u", uiCount % 1000u);
}

void CGenerator::PrintReport() const
{
    PrintConsole(OrlFormatString("\t%s,\t%d nodes (%d visible)\n", GetName().c_str(),
                                 static_cast<int>(m_vNodes.size()),
                                 static_cast<int>(m_vVisibleNodes.size())));
}

// Formats the text in full and then drops it. Nothing is printed, but the arguments must still
// match the format.
void CGenerator::Debug(const char* szFormat, ...)
{
    if (szFormat == nullptr)
    {
        return;
    }
    std::string strDiscarded;
    va_list args;
    va_start(args, szFormat);
    OrlFormatStringV(strDiscarded, szFormat, args);
    va_end(args);
}
