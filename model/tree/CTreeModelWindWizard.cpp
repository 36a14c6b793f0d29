// What the wind wizard asks of the model: its view of every generator (graph, kind answers, node sizes
// and boxes, wind weight curve), the requests on single generators, a compute that runs to its end and
// the wind lengths. Installed into the wind object's host record beside the model's other answers.

#include "model/tree/CTreeModel.h"
#include "model/tree/TreeModelWindWizard.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace
{
// The share of its parent node's size above which a node counts as a thick branch.
constexpr float c_fThickShare = 0.15f;

// A box counts only when no min corner is still at FLT_MAX, no max corner at -FLT_MAX, and min
// does not pass max on any axis. Equality is allowed, so a flat box from (0,0,0) to (2,1,0) is
// set. A NaN coordinate fails the last comparisons and gives false.
bool IsBoxSet(const OrlBox3& cBox)
{
    const OrlVec3& a = cBox.m_vecMin;
    const OrlVec3& b = cBox.m_vecMax;
    if (a.x == FLT_MAX || a.y == FLT_MAX || a.z == FLT_MAX || b.x == -FLT_MAX || b.y == -FLT_MAX ||
        b.z == -FLT_MAX)
        return false;
    return a.x <= b.x && a.y <= b.y && a.z <= b.z;
}

// Indices are positions in GetGenerators() at the moment of the call, the same numbering that
// FillGenerators hands out. A number out of range gives null, which the requests below turn into
// doing nothing; an old number still in range reaches whichever generator stands there now.
CGenerator* GeneratorAt(CTreeModel* pModel, int nGenerator)
{
    const std::vector<CGenerator*>& vGenerators = pModel->GetGenerators();
    if (nGenerator < 0 || static_cast<size_t>(nGenerator) >= vGenerators.size())
        return nullptr;
    return vGenerators[static_cast<size_t>(nGenerator)];
}

// Writes one record per generator in the order of GetGenerators(), so a record's position is the
// number the single-generator requests take. An index map is built first because ancestors and
// links may point to generators later in the list.
void FillGenerators(CTreeModel* pModel, std::vector<SWindWizardGenerator>& vOut)
{
    const std::vector<CGenerator*>& vGenerators = pModel->GetGenerators();
    std::unordered_map<const CGenerator*, int> mapIndex;
    for (size_t i = 0; i < vGenerators.size(); ++i)
        mapIndex.emplace(vGenerators[i], static_cast<int>(i));
    const auto fnIndices = [&mapIndex](const std::vector<CGenerator*>& vList, std::vector<int>& vIndices)
    {
        for (const CGenerator* pGenerator : vList)
        {
            // A generator that the model does not list is dropped from the result, so an index
            // list can be shorter than the list it came from.
            const auto it = mapIndex.find(pGenerator);
            if (it != mapIndex.end())
                vIndices.push_back(it->second);
        }
    };

    vOut.assign(vGenerators.size(), SWindWizardGenerator());
    // One scratch list serves all three queries. It is cleared before each, so it does not matter
    // whether a query appends or replaces.
    std::vector<CGenerator*> vRelated;
    for (size_t i = 0; i < vGenerators.size(); ++i)
    {
        CGenerator* pGenerator = vGenerators[i];
        SWindWizardGenerator& sOut = vOut[i];
        sOut.m_strName = pGenerator->GetName();
        sOut.m_nLevel = pGenerator->GetLevel();
        sOut.m_strType = pGenerator->GetType();
        vRelated.clear();
        pModel->GetAllAncestorsOf(pGenerator, vRelated);
        fnIndices(vRelated, sOut.m_vAncestors);
        vRelated.clear();
        pModel->GetAllGeneratorsLinkedFrom(pGenerator, vRelated);
        fnIndices(vRelated, sOut.m_vLinkedFrom);
        vRelated.clear();
        pModel->GetAllGeneratorsLinkedTo(pGenerator, vRelated);
        fnIndices(vRelated, sOut.m_vLinkedTo);

        CNode* pTemplate = pGenerator->GetTemplateNode();
        // Without a template node the record keeps its name, level, type and links; the kind
        // answers, the weight curve and the node figures stay at their defaults.
        if (pTemplate == nullptr)
            continue;
        const CNode::PropertyList& vProperties = pGenerator->GetDerivedProperties();
        sOut.m_bCapableOfBranchWind = pTemplate->CapableOfBranchWind(vProperties);
        sOut.m_bRepresentsLeaves = pTemplate->DoesGeneratorRepresentLeaves(vProperties);
        sOut.m_bLeaf = pTemplate->IsLeaf();
        sOut.m_bFrond = pTemplate->IsFrond();
        sOut.m_bMakesGeometry = pTemplate->DoesGeneratorMakeGeometry(vProperties);
        const int nWeight = pTemplate->GetWindWeightPropertyIndex();
        if (nWeight >= 0 && static_cast<size_t>(nWeight) < vProperties.size())
        {
            // The record gets the property object itself, not a copy, so it is usable only while
            // the generator keeps that property. The static_cast rests on the IsSplineProperty
            // test.
            OrlProperty* pWeight = vProperties[static_cast<size_t>(nWeight)];
            if (pWeight != nullptr && pWeight->IsSplineProperty())
                sOut.m_pWindWeight = static_cast<CSplineProperty*>(pWeight);
        }

        for (CNode* pNode : pGenerator->GetNodes())
        {
            if (pNode == nullptr)
                continue;
            // Any node that exists sets this, valid or not; m_nValidNodes below is the stricter
            // count.
            sOut.m_bHasNodes = true;
            // Reset for each node, so a call that leaves the level unwritten cannot pass on the
            // previous node's. The record keeps the highest level found.
            int nWindLevel = -1;
            pNode->GetBranchWindData(0.0f, 0, 0u, nWindLevel, false);
            sOut.m_nWindLevel = std::max(sOut.m_nWindLevel, nWindLevel);
            const OrlBox3& cBox = pNode->GetExtents();
            // Read without IsBoxSet: an empty box has its min at FLT_MAX, which is not below zero,
            // so it does not count as below ground.
            if (cBox.m_vecMin.z < 0.0f)
                sOut.m_bBelowGround = true;
            // A node without a parent node has nothing to be thick against.
            if (!sOut.m_bThick)
            {
                // The cast gives null for a missing parent and for one that is not a CNode. With a
                // parent of size 10 the limit is 1.5, so a node of 1.6 makes the generator thick,
                // and later nodes are no longer tested.
                if (auto* pParent = dynamic_cast<CNode*>(pNode->GetParent()))
                    sOut.m_bThick = pNode->GetSize() > c_fThickShare * pParent->GetSize();
            }
            if (pNode->IsValid(true))
            {
                ++sOut.m_nValidNodes;
                // A valid node without a set box is counted above but adds nothing to the sum.
                if (IsBoxSet(cBox))
                {
                    const OrlVec3 vecSide = cBox.m_vecMax - cBox.m_vecMin;
                    // A box with sides 2, 1 and 5 adds 5. This is a running total over the valid
                    // nodes, not a mean.
                    sOut.m_fLargestSideSum +=
                        std::max({std::fabs(vecSide.x), std::fabs(vecSide.y), std::fabs(vecSide.z)});
                }
            }
        }
    }
}
} // namespace

// Fills only the entries named below and leaves the rest of the record alone. The lambdas capture
// nothing and receive the model with each call, so one record serves any model.
void AddWindWizardHost(CFan::SHost& sHost)
{
    sHost.m_pWizardGenerators = [](CTreeModel* pModel, std::vector<SWindWizardGenerator>& vOut)
    { FillGenerators(pModel, vOut); };
    sHost.m_pRecordGeneratorUndo = [](CTreeModel* pModel, const char* szLabel)
    {
        // Without an application object no undo step is recorded. Otherwise every generator of the
        // model is added under the same label, not just the ones about to change.
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        {
            for (CGenerator* pGenerator : pModel->GetGenerators())
                pApp->AddToUndoBuffer(pGenerator, szLabel, false);
        }
    };
    sHost.m_pComputeToEnd = [](CTreeModel* pModel)
    {
        if (pModel->GetStartNode() == nullptr)
            return;
        // Invalidating has to come before the compute; the other way round, the finished result
        // would be left marked as invalid.
        pModel->Invalidate();
        pModel->ComputeToEnd();
    };
    sHost.m_pComputeWindAnchor = [](CTreeModel* pModel) { pModel->ComputeWindAnchor(); };
    sHost.m_pWindLengths = [](CTreeModel* pModel, int nSet, float afLengths[4])
    {
        // Starts at zero, so the caller gets zeros for whatever the model does not write. A set
        // above 0 goes through the automatic weights, while 0 or less only asks for the lengths.
        OrlVec4 vecLengths(0.0f, 0.0f, 0.0f, 0.0f);
        if (nSet > 0)
            pModel->SetAutomaticWindWeights(nSet, &vecLengths);
        else
            pModel->ComputeWindLengths(&vecLengths);
        afLengths[0] = vecLengths.x;
        afLengths[1] = vecLengths.y;
        afLengths[2] = vecLengths.z;
        afLengths[3] = vecLengths.w;
    };
    sHost.m_pLargestLeafExtent = [](const CTreeModel* pModel) { return pModel->m_fWindRipple; };
    // The template node does the work, but on the generator's derived properties, which are passed
    // in. A bad index or a generator without a template node is ignored silently.
    sHost.m_pSetBranchWind = [](CTreeModel* pModel, int nGenerator, bool bOn)
    {
        CGenerator* pGenerator = GeneratorAt(pModel, nGenerator);
        if (pGenerator != nullptr && pGenerator->GetTemplateNode() != nullptr)
            pGenerator->GetTemplateNode()->SetBranchWindEnabledOnGenerator(pGenerator->GetDerivedProperties(),
                                                                           bOn);
    };
    sHost.m_pSetFrondRibWind = [](CTreeModel* pModel, int nGenerator, bool bOn)
    {
        CGenerator* pGenerator = GeneratorAt(pModel, nGenerator);
        if (pGenerator != nullptr && pGenerator->GetTemplateNode() != nullptr)
            pGenerator->GetTemplateNode()->SetBranchWindEnabledOnFrondRibs(pGenerator->GetDerivedProperties(),
                                                                           bOn);
    };
    sHost.m_pSetLeafWindGroup = [](CTreeModel* pModel, int nGenerator, int nGroup, bool bFlag)
    {
        // Goes to the generator itself, so unlike the neighbouring requests it needs no template
        // node.
        if (CGenerator* pGenerator = GeneratorAt(pModel, nGenerator))
            pGenerator->HandleWindWizardLeafWindGroup(nGroup, bFlag);
    };
    sHost.m_pSetFrondRippleWeight =
        [](CTreeModel* pModel, int nGenerator, bool bParentMakesGeometry, bool bWide)
    {
        CGenerator* pGenerator = GeneratorAt(pModel, nGenerator);
        if (pGenerator != nullptr && pGenerator->GetTemplateNode() != nullptr)
            pGenerator->GetTemplateNode()->HandleWindWizardFrondRippleWeight(
                pGenerator->GetDerivedProperties(), bParentMakesGeometry, bWide);
    };
    // Appends to vOut without clearing it. A generator with nodes at levels 0 and 1 is found under
    // both, whereas its record from FillGenerators keeps only the highest.
    sHost.m_pGeneratorsAtWindLevel = [](CTreeModel* pModel, int nLevel, std::vector<int>& vOut)
    {
        const std::vector<CGenerator*>& vGenerators = pModel->GetGenerators();
        for (size_t i = 0; i < vGenerators.size(); ++i)
        {
            for (CNode* pNode : vGenerators[i]->GetNodes())
            {
                if (pNode == nullptr)
                    continue;
                int nNodeLevel = -1;
                pNode->GetBranchWindData(0.0f, 0, 0u, nNodeLevel, false);
                if (nNodeLevel == nLevel)
                {
                    vOut.push_back(static_cast<int>(i));
                    // One matching node is enough; going on would list the generator once per
                    // matching node.
                    break;
                }
            }
        }
    };
    sHost.m_pSelectGenerators = [](CTreeModel* pModel, const std::vector<int>& vGenerators)
    {
        for (int nGenerator : vGenerators)
        {
            // Only switches selection on; nothing here clears what was selected before.
            if (CGenerator* pGenerator = GeneratorAt(pModel, nGenerator))
                pGenerator->Select(true);
        }
    };
}

void CTreeModel::ComputeToEnd()
{
    // Whoever reads the model next needs all of it: a sliced compute in progress is dropped (its
    // generators stay dirty and recompute) and this one runs in one go whatever the preference.
    BreakQuantizedCompute();
    // Remembered instead of being set to true afterwards, so a user who has sliced computing off
    // keeps it off.
    const bool bUseQuantumComputing = m_bUseQuantumComputing;
    m_bUseQuantumComputing = false;
    Compute();
    m_bUseQuantumComputing = bUseQuantumComputing;
}
