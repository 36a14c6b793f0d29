// Model-wide editing commands: property edits from the command line, global scaling, new seeds, resets
// of generators and links, free-hand clearing, timeline settings and the hot-property index.

#include "model/tree/CTreeModel.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/AppServices.h"
#include "model/services/CModelRuleScript.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CSeedSequence.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
using dvmodel::App;

// Passes over a null object and a missing application, so commands can hand in members that may be
// null, such as the fan, without testing them first, and can also run with no application. Every
// caller has to record before it changes the object, since the undo entry must hold the old
// values.
void Record(OrlSandboxIcon* pObject, const std::string& strLabel)
{
    if (App() != nullptr && pObject != nullptr)
    {
        App()->AddToUndoBuffer(pObject, strLabel, false);
    }
}

// Records every generated node of the generator (with bEditedOnly only the nodes with edits that are not
// marked deleted) under the label.
void RecordNodes(const CGenerator& cGenerator, const std::string& strLabel, bool bEditedOnly)
{
    for (CNode* pNode : cGenerator.GetNodes())
    {
        if (!bEditedOnly || (pNode->HasNodeEdits() && !pNode->m_bDeleted.load()))
        {
            Record(pNode, strLabel);
        }
    }
}

// The whole text read as a decimal number (leading blanks allowed, trailing text ignored); false when
// no number starts the text.
bool ReadReal(const std::string& strText, double& dValue)
{
    const char* pBegin = strText.c_str();
    char* pEnd = nullptr;
    // A number beyond the double range, such as "1e999", still counts as read and comes back as
    // infinity; callers pass the result through IsFiniteValue to turn it away.
    dValue = std::strtod(pBegin, &pEnd);
    return pEnd != pBegin;
}

// Follows the same rule as ReadReal: "12.7" gives 12 and "7 cm" gives 7, while "abc" returns false
// and leaves nValue as it was.
bool ReadInteger(const std::string& strText, int& nValue)
{
    const char* pBegin = strText.c_str();
    char* pEnd = nullptr;
    const long lValue = std::strtol(pBegin, &pEnd, 10);
    if (pEnd == pBegin)
    {
        return false;
    }
    // Where long has 64 bits, a plain cast would wrap large numbers. Clamped, "3000000000" becomes
    // 2147483647 instead of a negative value.
    nValue = static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, lValue)));
    return true;
}

// False, with the document reader's warning, for a number that is not finite ("nan", "inf", or for a
// curve one beyond the float range).
bool IsFiniteValue(const OrlProperty& cProperty, double dValue, bool bCurve)
{
    // A curve keeps its value as a float, so 1e39, finite as a double, would turn into infinity
    // once stored; the second test catches that case.
    if (std::isfinite(dValue) && (!bCurve || std::isfinite(static_cast<float>(dValue))))
    {
        return true;
    }
    if (App() != nullptr)
    {
        App()->PrintToConsole(CTreeDocument::NotANumberWarning(cProperty.GetName()));
    }
    return false;
}

// Writes the text into the property by its kind; false when the kind takes no text or the number does
// not read or is not finite.
bool SetPropertyFromText(OrlProperty& cProperty, const std::string& strValue)
{
    // Curves are dealt with before the type switch because the text sets only the curve's m_fValue
    // and leaves the rest of the curve alone.
    if (cProperty.IsSplineProperty())
    {
        double dValue = 0.0;
        if (!ReadReal(strValue, dValue) || !IsFiniteValue(cProperty, dValue, true))
        {
            return false;
        }
        auto& cCurve = static_cast<CSplineProperty&>(cProperty);
        const float fValue = static_cast<float>(dValue);
        // The field is written directly, so the dirty mark has to be set by hand. An equal value
        // skips both steps, which avoids a needless recompute, and still counts as success.
        if (cCurve.m_fValue != fValue)
        {
            cCurve.m_fValue = fValue;
            cCurve.MarkAsDirty();
        }
        return true;
    }
    switch (cProperty.GetDataType())
    {
        case ORL_BOOLEAN:
            // Just the exact text "true" switches the property on. Anything else, "1" and "True"
            // included, sets it to false and is still reported as success.
            cProperty.SetAsBool(strValue == "true");
            return true;
        case ORL_INTEGER:
        {
            int nValue = 0;
            if (!ReadInteger(strValue, nValue))
            {
                return false;
            }
            cProperty.SetAsInt(nValue);
            return true;
        }
        case ORL_REAL:
        {
            double dValue = 0.0;
            if (!ReadReal(strValue, dValue) || !IsFiniteValue(cProperty, dValue, false))
            {
                return false;
            }
            // The trip through float rounds the number to single precision: "0.1" is stored as
            // about 0.10000000149.
            cProperty.SetAsDouble(static_cast<double>(static_cast<float>(dValue)));
            return true;
        }
        case ORL_STRING:
        case ORL_FILENAME:
            cProperty.SetAsString(strValue);
            return true;
        default:
            return false;
    }
}
} // namespace

// --- Property edits from text ----------------------------------------------------------------------------

bool CTreeModel::EditProperty(const std::string& strGeneratorName, const std::string& strPropertyName,
                              const std::string& strValue)
{
    CGenerator* pGenerator = FindGeneratorNamed(strGeneratorName);
    // An unknown generator, an unknown property and a value that does not read all end in the same
    // message below and in false.
    OrlProperty* pProperty = pGenerator != nullptr ? pGenerator->GetProperty(strPropertyName) : nullptr;
    if (pProperty != nullptr && SetPropertyFromText(*pProperty, strValue))
    {
        return true;
    }
    std::printf("<dravolith error> Unable to set property '%s' on generator '%s'.\n", strPropertyName.c_str(),
                strGeneratorName.c_str());
    // Output to a pipe or a file is buffered; the flush makes the message appear at once, not when
    // the buffer fills.
    std::fflush(stdout);
    return false;
}

// --- Global scale ----------------------------------------------------------------------------------------

void CTreeModel::GlobalScale(float fFactor, const std::string& strLabel)
{
    if (m_pStartNode == nullptr)
    {
        return;
    }
    // Tested before anything is recorded, so a refused factor leaves no undo entry. It also keeps
    // zero out of the 1.0f / fFactor further down.
    if (!std::isfinite(fFactor) || fFactor <= 0.0f)
    {
        if (App() != nullptr)
        {
            App()->PrintToConsole(
                "<warning> The scene was not scaled: the factor %g is not a positive number.\n",
                static_cast<double>(fFactor));
        }
        return;
    }
    Record(m_pStartNode, strLabel);
    Record(GetTreeGenerator(), strLabel);
    Record(m_pFan, strLabel);
    m_pStartNode->GlobalScale(fFactor, strLabel);
    // Lengths that the size scalar does not reach scale with it, so that the whole tree does; counts per
    // length scale against it, so that the scaled tree keeps its counts.
    for (CGenerator* pGenerator : m_vGenerators)
    {
        // The template node names the properties that need separate scaling; a generator without
        // one has nothing to look up.
        const CNode* pKind = pGenerator->GetTemplateNode();
        if (pKind == nullptr)
        {
            continue;
        }
        // The tree generator was recorded above, so it starts as done. The others are recorded at
        // most once, across both calls of ScaleEach, and just when they own one of the named
        // properties.
        bool bRecorded = pGenerator == GetTreeGenerator();
        const auto ScaleEach = [&](const std::vector<std::string>& vNames, float fBy)
        {
            for (const std::string& strName : vNames)
            {
                if (!bRecorded && pGenerator->GetProperty(strName) != nullptr)
                {
                    Record(pGenerator, strLabel);
                    bRecorded = true;
                }
                pGenerator->ScalePropertyValue(strName, fBy);
            }
        };
        ScaleEach(pKind->GetUnscaledLengthProperties(), fFactor);
        // With a factor of 2, a length of 3 becomes 6 and a density of 4 per unit becomes 2, so
        // the count stays 12.
        ScaleEach(pKind->GetPerLengthProperties(), 1.0f / fFactor);
    }
    if (m_pFan != nullptr)
    {
        m_pFan->GlobalScale(fFactor);
    }
    for (CForceObject* pForce : m_vForceObjects)
    {
        Record(pForce, strLabel);
        pForce->GlobalScale(fFactor);
    }
    for (CCollisionObject* pObject : m_vCollisionObjects)
    {
        Record(pObject, strLabel);
        pObject->GlobalScale(fFactor);
    }
    // The projectors cast the rays that place nodes on the tree's skins: they scale with it.
    for (CProjector* pProjector : m_vProjectors)
    {
        Record(pProjector, strLabel);
        pProjector->GlobalScale(fFactor);
    }
    // The start node's frame and everything below it compute again.
    Invalidate();
}

// --- Seeds -----------------------------------------------------------------------------------------------

namespace
{
// Drops the helper node before the seeds change the nodes under the node manipulator.
void DropHelperNode(CTreeModel& cModel)
{
    // The helper goes first, so that the manipulators refreshed next no longer find it.
    cModel.SetHelperNode(nullptr);
    ViewNotices().UpdateNodeManipulators();
}

// The end of every command that changes generated geometry.
void GeometryChanged(CTreeModel& cModel)
{
    // Marks no generator dirty itself, unlike Invalidate. A command has to have marked what it
    // changed, or call Invalidate as well, as ResetSelectedGenerators does when there are
    // projectors.
    cModel.m_bDisplayListsDirty = true;
    cModel.m_bClearDisplayLists = true;
    cModel.NeedsCompute();
    ViewNotices().RedrawActiveView();
}

// False when node edits are at stake and the user declines to lose them.
bool MayLoseNodeEdits(CTreeModel& cModel, const std::vector<CGenerator*>& vGenerators, bool bDescendants)
{
    const int nLosses = cModel.CountPotentialNodeEditLosses(vGenerators, bDescendants);
    // The question is asked when there are edits to lose and an application to ask through; with
    // no application the command goes ahead.
    return nLosses == 0 || App() == nullptr || App()->OkayToClearNodeEdits(nLosses);
}
} // namespace

// All generators draw from one sequence in the order of m_vGenerators, so the seeds a generator
// gets can depend on its place in that list. Unlike RandomizeGenerators, this does not ask about
// node edits.
void CTreeModel::RandomizeWithSeed(int nSeed)
{
    DropHelperNode(*this);
    CSeedSequence cSeeds(static_cast<unsigned int>(nSeed));
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->Randomize(cSeeds, false);
    }
    GeometryChanged(*this);
}

// With bFixed the source starts from 0 whatever the model holds; otherwise it follows from the
// seeds of all generators, so an unchanged model gives the same source again.
void CTreeModel::SeedFromGenerators(bool bFixed)
{
    m_cSeedSource = bFixed ? CRandom(0) : SeedSourceOf(m_vGenerators);
}

// Folds the generation seed, the forces seed if there is one, and the recorded seeds of each
// generator into one number. Nothing but the seeds and their order enters, so equal lists give
// equal sources; an empty list gives the source of the starting constant.
CRandom CTreeModel::SeedSourceOf(const std::vector<CGenerator*>& vGenerators)
{
    std::uint32_t uiMix = 2166136261u;
    // The cast to unsigned admits negative seeds and makes the multiplication wrap by definition,
    // where a signed one would overflow. Each value is mixed into the product so far, so order
    // matters as well as content.
    const auto Mix = [&uiMix](int nValue)
    { uiMix = (uiMix ^ static_cast<std::uint32_t>(nValue)) * 16777619u; };
    for (CGenerator* pGenerator : vGenerators)
    {
        Mix(pGenerator->GetGenerationSeed());
        if (OrlProperty* pForces = pGenerator->GetProperty("Random Seeds:Forces"))
        {
            Mix(pForces->GetAsInt());
        }
        for (const CGenerator::SRandomRec& sSeed : pGenerator->GetSeedRecords())
        {
            if (sSeed.m_pProperty != nullptr)
            {
                Mix(sSeed.m_pProperty->GetAsInt());
            }
        }
    }
    return CRandom(uiMix);
}

void CTreeModel::RandomizeGenerators(bool bSelectedOnly, CRandom* pRandom)
{
    DropHelperNode(*this);
    std::vector<CGenerator*> vGenerators;
    if (bSelectedOnly)
    {
        GetSelectedGenerators(vGenerators);
    }
    else
    {
        vGenerators = m_vGenerators;
    }
    // Edits on descendants count here too, whereas ResetSelectedGenerators asks about the selected
    // generators alone. A refusal leaves all seeds as they were.
    if (!MayLoseNodeEdits(*this, vGenerators, true))
    {
        return;
    }
    for (CGenerator* pGenerator : vGenerators)
    {
        pGenerator->Randomize(pRandom, false);
    }
    GeometryChanged(*this);
}

// --- Resets ----------------------------------------------------------------------------------------------

void CTreeModel::ResetSelectedGenerators()
{
    std::vector<CGenerator*> vGenerators;
    GetSelectedGenerators(vGenerators);
    if (!MayLoseNodeEdits(*this, vGenerators, false))
    {
        return;
    }
    for (CGenerator* pGenerator : vGenerators)
    {
        RecordNodes(*pGenerator, "clear node edits", true);
        pGenerator->Reset();
    }
    // Projectors place nodes by casting rays at the skins, so resetting one generator can shift
    // nodes of others; the whole model is then marked to compute again.
    if (!m_vProjectors.empty())
    {
        Invalidate();
    }
    GeometryChanged(*this);
}

// Works in two steps: the nodes of each target are deleted, then each source is marked so that it
// generates its children again. Links are gathered first, so the user is asked once, before
// anything changes. A link without a target still has its source marked.
void CTreeModel::ResetSelectedLinks()
{
    std::vector<CLink*> vLinks;
    std::vector<CGenerator*> vTargets;
    for (CLink* pLink : m_vLinks)
    {
        if (pLink->IsSelected())
        {
            vLinks.push_back(pLink);
            if (pLink->GetTargetGenerator() != nullptr)
            {
                vTargets.push_back(pLink->GetTargetGenerator());
            }
        }
    }
    if (!MayLoseNodeEdits(*this, vTargets, true))
    {
        return;
    }
    for (CGenerator* pTarget : vTargets)
    {
        // All nodes are recorded, not just edited ones, because the next call deletes them.
        RecordNodes(*pTarget, "reset", false);
        pTarget->DeleteGeneratedNodes();
    }
    for (CLink* pLink : vLinks)
    {
        if (pLink->GetSourceGenerator() != nullptr)
        {
            pLink->GetSourceGenerator()->MarkNodeChildrenAsDirty();
        }
    }
    GeometryChanged(*this);
}

// Does not ask the user first: the nodes with edits are recorded before they are cleared.
void CTreeModel::ClearFreehandSelectedGenerators()
{
    std::vector<CGenerator*> vGenerators;
    GetSelectedGenerators(vGenerators);
    for (CGenerator* pGenerator : vGenerators)
    {
        RecordNodes(*pGenerator, "clear freehand edits", true);
        pGenerator->ClearFreehand();
    }
    GeometryChanged(*this);
}

// Forces and generators are recorded before their reset, so that undo has their old scalars.
// Scalars can change anywhere in the model, hence the full Invalidate at the end instead of
// marking single generators.
void CTreeModel::ResetLightmapScalars()
{
    const std::string strLabel = "reset lightmap scalars";
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->ResetLightmapScalars();
    }
    for (CForceObject* pForce : m_vForceObjects)
    {
        Record(pForce, strLabel);
        pForce->ResetLightmapScalars();
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        Record(pGenerator, strLabel);
        pGenerator->ResetLightmapScalars();
    }
    m_cAssets.ResetLightmapScalars();
    Invalidate();
    ViewNotices().RedrawPropertyBars(false, false);
    ViewNotices().RedrawMaterialPreview();
    m_bUnwrapStale = true;
}

int CTreeModel::CountNodeEdits()
{
    return CountPotentialNodeEditLosses(m_vGenerators, true);
}

// Adds to the caller's map without clearing it; with no start node the map stays untouched.
void CTreeModel::GetLeafInstances(std::map<std::string, std::vector<CNode::SWorldBuildingData>>& mapInstances)
{
    if (m_pStartNode == nullptr)
    {
        return;
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->GetLeafInstances(mapInstances);
    }
}

// --- Timeline --------------------------------------------------------------------------------------------

void CTreeModel::SetTimelineData(const STimelineData& sData)
{
    // Both comparisons need the old settings, so they have to run before the record is overwritten
    // below.
    const bool bSeasonChanged =
        sData.m_fSeason != m_sTimelineData.m_fSeason ||
        sData.m_bSeasonShowDroppedLeaves != m_sTimelineData.m_bSeasonShowDroppedLeaves;
    const bool bScriptNeedsTimeline =
        !sData.m_bGrowth && m_pRuleScript != nullptr && m_pRuleScript->ShouldComputeForTimeline();

    // The record's curves are the model's own: a caller's pointers would outlive nothing they point at.
    m_sTimelineData = sData;
    m_sTimelineData.m_pGrowthCurve = m_pGrowthCurve;
    m_sTimelineData.m_pWindCurve = m_pWindCurve;
    // A speed of 5 in m_fBranchRateGUI gives a branch rate of 0.5 and a leaf rate of 0.05.
    m_sTimelineData.m_fBranchRate = m_sTimelineData.m_fBranchRateGUI / 10.0f;
    // Both rates follow the one speed the timeline edits; the leaf-rate value plays no part.
    m_sTimelineData.m_fLeafRate = m_sTimelineData.m_fBranchRateGUI / 100.0f;
    // The model deletes its curves itself.
    m_sTimelineData.m_bOwnsCurves = false;

    if (m_sTimelineData.m_bGrowth || bScriptNeedsTimeline)
    {
        // Invalidate breaks a paused walk too, but it returns early while invalidation is held;
        // the call here stops the walk in that case as well.
        BreakQuantizedCompute();
        Invalidate();
        ViewNotices().RedrawActiveView();
    }
    else if (bSeasonChanged)
    {
        // A season change alone touches just the node kinds that answer to it, so the other
        // generators keep their nodes and the compute stays small.
        for (CGenerator* pGenerator : m_vActiveGenerators)
        {
            if (pGenerator->GetTemplateNode() != nullptr && pGenerator->GetTemplateNode()->AffectsSeason())
            {
                pGenerator->MarkNodesAsDirty();
            }
        }
        // A paused walk may already be past the generators just marked. Dropping it makes the next
        // draw start a new compute instead of resuming the old slices.
        BreakQuantizedCompute();
        NeedsCompute();
        ViewNotices().RedrawActiveView();
    }
}

void CTreeModel::SetTimelineCurrentFrame(unsigned int uiFrame)
{
    m_sTimelineData.m_uiCurrentFrame = uiFrame;
    // No generator is marked dirty here: Compute runs the rule script and applies the growth state
    // itself, so requesting a compute is enough. Without growth or such a script, a new frame just
    // redraws.
    if (m_sTimelineData.m_bGrowth || (m_pRuleScript != nullptr && m_pRuleScript->ShouldComputeForTimeline()))
    {
        NeedsCompute();
        m_bDisplayListsDirty = true;
        m_bClearDisplayLists = true;
    }
    ViewNotices().RedrawActiveView();
}

// --- Hot property ----------------------------------------------------------------------------------------

void CTreeModel::AdjustHotProperty(int nDelta)
{
    std::vector<CGenerator*> vSelected;
    GetSelectedGenerators(vSelected);
    // The index is kept per generator, so the command needs exactly one selected.
    if (vSelected.size() != 1)
    {
        return;
    }
    OrlPropertyContainer* pKey = vSelected.front();
    const auto it = m_mapHotPropertyIndex.find(pKey);
    // The first call for a generator just creates its entry at 0 and ignores nDelta. After that,
    // +3 gives 3 and a following -5 stops at 0.
    if (it == m_mapHotPropertyIndex.end())
    {
        m_mapHotPropertyIndex[pKey] = 0;
        return;
    }
    // The wider type holds the sum of an unsigned index and a negative step without wrapping, so
    // the clamp to 0 and UINT_MAX sees the true result.
    const long long llIndex = static_cast<long long>(it->second) + nDelta;
    it->second = static_cast<unsigned int>(std::max(0LL, std::min<long long>(UINT_MAX, llIndex)));
}

// Reports the scroll as not taken and leaves bHandled as the caller set it.
bool CTreeModel::ScrollHotProperty(const OrlMouseState& /*cMouse*/, const OrlVec2& /*vecDelta*/,
                                   bool& /*bHandled*/)
{
    return false;
}
