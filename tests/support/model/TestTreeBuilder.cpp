/*
 * Builds a tree in a model, its own or a caller's, and settles who must free each piece. The
 * option setters fill a struct and return it for chaining; Hang and Place then carry out the
 * requests in a fixed order. Place decides whether a node belongs to the model, to a root or to
 * the builder, and ReleaseKept relies on that choice so that a node is destroyed once. What the
 * builder keeps goes before its own model, and the templates go last.
 */
#include "tests/support/model/TestTreeBuilder.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/RowGenerator.h"

#include <algorithm>
#include <functional>

namespace dvtest
{
// --- Options -----------------------------------------------------------------------------------------------

SGeneratorOptions& SGeneratorOptions::Named(const std::string& strName)
{
    m_strName = strName;
    return *this;
}

SGeneratorOptions& SGeneratorOptions::Below(CGenerator* pParent)
{
    m_pParent = pParent;
    // Clears an earlier RawBelow, just as RawBelow overrides Below: the later call decides both
    // the parent and the kind of link.
    m_bRawLink = false;
    return *this;
}

SGeneratorOptions& SGeneratorOptions::RawBelow(CGenerator* pParent)
{
    m_pParent = pParent;
    m_bRawLink = true;
    return *this;
}

SGeneratorOptions& SGeneratorOptions::Level(int nLevel)
{
    m_nLevel = nLevel;
    // Level and LevelBelowParent cancel each other, so the later call holds:
    // Level(5).LevelBelowParent() under a parent at level 2 gives 3.
    m_bLevelBelowParent = false;
    return *this;
}

SGeneratorOptions& SGeneratorOptions::LevelBelowParent()
{
    m_nLevel.reset();
    m_bLevelBelowParent = true;
    return *this;
}

SGeneratorOptions& SGeneratorOptions::Free()
{
    m_bFree = true;
    return *this;
}

SNodeOptions& SNodeOptions::Named(const std::string& strName)
{
    m_strName = strName;
    return *this;
}

SNodeOptions& SNodeOptions::Seed(unsigned int uiSeedId)
{
    m_uiSeedId = uiSeedId;
    return *this;
}

SNodeOptions& SNodeOptions::Along(float fRelative)
{
    m_fRelative = fRelative;
    // Writes the second percent too, so Along has to come before AlongParentCurve: 0.25 and then
    // 0.75 gives 0.25 and 0.75, while the reverse order gives 0.25 twice.
    m_fParentCurve = fRelative;
    return *this;
}

SNodeOptions& SNodeOptions::AlongParentCurve(float fRelative)
{
    m_fParentCurve = fRelative;
    return *this;
}

SNodeOptions& SNodeOptions::Around(float fAngle)
{
    m_fAngle = fAngle;
    return *this;
}

SNodeOptions& SNodeOptions::Unlisted()
{
    m_bListed = false;
    return *this;
}

SNodeOptions& SNodeOptions::Root()
{
    m_bRoot = true;
    return *this;
}

// --- The builder -------------------------------------------------------------------------------------------

CTestTreeBuilder::CTestTreeBuilder(EStart eStart)
    : m_pOwnModel(std::make_unique<CTreeModel>()), m_pModel(m_pOwnModel.get())
{
    if (eStart == EStart::Empty)
    {
        m_pModel->Clear(true, false);
    }
    // Runs after the Clear, so that an emptied model leaves no names behind for objects that are
    // gone.
    Register();
}

// m_pOwnModel stays empty here, so the builder does not free the caller's model; DestroyModel
// merely lets go of it.
CTestTreeBuilder::CTestTreeBuilder(CTreeModel& cModel) : m_pModel(&cModel)
{
    Register();
}

CTestTreeBuilder::~CTestTreeBuilder()
{
    // The nodes below a root are in no owning list, so destroying the members would not reach
    // them; they have to go here, while the builder's own model still exists.
    ReleaseKept();
}

// An object the model does not have gets no entry, and a later Gen or Node for it throws
// std::out_of_range instead of returning null.
void CTestTreeBuilder::Register()
{
    if (CGenerator* pTree = m_pModel->GetTreeGenerator())
    {
        m_mapGenerators["Tree"] = pTree;
    }
    if (CNode* pStart = m_pModel->GetStartNode())
    {
        m_mapNodes["S"] = pStart;
    }
}

// Leaves its lists empty, so the destructor can run it again after DestroyModel. Nodes go before
// the free generators they may belong to, and both go from the last added back to the first.
void CTestTreeBuilder::ReleaseKept()
{
    // Roots take the nodes below them along (destroying a node only orphans its children).
    for (CNode* pRoot : m_vRoots)
    {
        pRoot->DestroyChildren();
    }
    // These are plain pointers to nodes that m_vKeptNodes owns, dropped before the loop below
    // destroys those nodes.
    m_vRoots.clear();
    while (!m_vKeptNodes.empty())
    {
        m_vKeptNodes.pop_back();
    }
    while (!m_vFreeGenerators.empty())
    {
        m_vFreeGenerators.pop_back();
    }
}

void CTestTreeBuilder::DestroyModel()
{
    ReleaseKept();
    m_pOwnModel.reset();
    // Model, Compute and Assets dereference this pointer, so none of them may be called from here
    // on.
    m_pModel = nullptr;
}

void CTestTreeBuilder::GiveTemplateToModel(std::unique_ptr<CNode> pTemplate)
{
    m_pModel->AddNodeTemplate(std::move(pTemplate));
}

CGenerator* CTestTreeBuilder::AddGenerator(CNode* pTemplate, const SGeneratorOptions& sOptions)
{
    CGenerator* pGenerator = sOptions.m_bFree ? Keep(std::make_unique<CGenerator>(m_pModel, pTemplate), true)
                                              : CObjectManager::NewGenerator(m_pModel, pTemplate);
    return Hang(pGenerator, sOptions);
}

CRowGenerator* CTestTreeBuilder::AddRowGenerator(CNode* pTemplate, CGenerator* pParent, int nPerParent)
{
    auto* pGenerator = AddGenerator(std::make_unique<CRowGenerator>(m_pModel, pTemplate),
                                    SGeneratorOptions().Below(pParent).LevelBelowParent());
    pGenerator->m_nPerParent = nPerParent;
    return pGenerator;
}

CGenerator* CTestTreeBuilder::Keep(std::unique_ptr<CGenerator> pGenerator, bool bFree)
{
    CGenerator* pOwn = pGenerator.get();
    if (bFree)
    {
        m_vFreeGenerators.push_back(std::move(pGenerator));
    }
    else
    {
        // The model's list holds plain pointers, so release hands the generator over for the model
        // to delete.
        m_pModel->m_vGenerators.push_back(pGenerator.release());
    }
    return pOwn;
}

CGenerator* CTestTreeBuilder::Hang(CGenerator* pGenerator, const SGeneratorOptions& sOptions)
{
    if (!sOptions.m_strName.empty())
    {
        pGenerator->SetName(sOptions.m_strName);
        // A name used twice leads to the later generator; the earlier one stays in the tree but
        // can no longer be found by name.
        m_mapGenerators[sOptions.m_strName] = pGenerator;
        m_mapTemplates[sOptions.m_strName] = pGenerator->GetTemplateNode();
    }
    if (sOptions.m_pParent != nullptr)
    {
        CLink* pLink = sOptions.m_bRawLink ? RawLink(sOptions.m_pParent, pGenerator)
                                           : Link(sOptions.m_pParent, pGenerator);
        if (!sOptions.m_strName.empty())
        {
            m_mapLinks[sOptions.m_strName] = pLink;
        }
    }
    if (sOptions.m_nLevel.has_value())
    {
        // Written after the link is made, so the level asked for is the last one set. An explicit
        // level wins over the parent's, and with neither request the generator keeps its own.
        pGenerator->SetLevel(*sOptions.m_nLevel);
    }
    else if (sOptions.m_bLevelBelowParent && sOptions.m_pParent != nullptr)
    {
        pGenerator->SetLevel(sOptions.m_pParent->GetLevel() + 1);
    }
    return pGenerator;
}

CLink* CTestTreeBuilder::Link(CGenerator* pSource, CGenerator* pTarget)
{
    return CObjectManager::NewLink(m_pModel, pSource, pTarget);
}

CLink* CTestTreeBuilder::RawLink(CGenerator* pSource, CGenerator* pTarget)
{
    auto* pLink = new CLink(m_pModel);
    pLink->SetSourceGenerator(pSource);
    pLink->SetTargetGenerator(pTarget);
    m_pModel->m_vLinks.push_back(pLink);
    return pLink;
}

void CTestTreeBuilder::Place(std::unique_ptr<CNode> pNode, CGenerator* pGenerator, CNode* pParent,
                             const SNodeOptions& sOptions)
{
    CNode* pOwn = pNode.get();
    pOwn->SetGenerator(pGenerator);
    // The optional keeps 0 apart from "not asked": Seed(0) writes 0, while no Seed leaves the
    // value the node was constructed with.
    if (sOptions.m_uiSeedId.has_value())
    {
        pOwn->m_uiSeedId = *sOptions.m_uiSeedId;
    }
    if (sOptions.m_fRelative.has_value())
    {
        pOwn->m_fRelativeStartPercent = *sOptions.m_fRelative;
    }
    if (sOptions.m_fParentCurve.has_value())
    {
        pOwn->m_fRelativeStartPercentForParentCurve = *sOptions.m_fParentCurve;
    }
    if (sOptions.m_fAngle.has_value())
    {
        pOwn->m_fAngleStartPercent = *sOptions.m_fAngle;
    }
    if (pParent != nullptr)
    {
        pParent->AddChild(pOwn, true);
    }
    // Remembered for the choice of owner below, where being listed is not enough: a generator
    // outside the model does not pass its nodes on to it.
    const bool bListed = sOptions.m_bListed && pGenerator != nullptr;
    if (bListed)
    {
        pGenerator->AddNode(pOwn);
    }
    if (!sOptions.m_strName.empty())
    {
        m_mapNodes[sOptions.m_strName] = pOwn;
    }
    // The model frees the nodes its generators list, a root the nodes below it; the builder the others.
    if (!sOptions.m_bRoot && ((bListed && IsInModel(pGenerator)) || IsBelowRoot(pParent)))
    {
        // Gives the node up without destroying it, since the model or the root above now answers
        // for it. Keeping it here as well would destroy it twice.
        pNode.release();
        return;
    }
    if (sOptions.m_bRoot)
    {
        // A root is in both lists: this one finds it for later nodes and for the release, the
        // other owns it. It has to be placed before the nodes below it, or IsBelowRoot would not
        // recognise them.
        m_vRoots.push_back(pOwn);
    }
    m_vKeptNodes.push_back(std::move(pNode));
}

bool CTestTreeBuilder::IsInModel(const CGenerator* pGenerator) const
{
    const std::vector<CGenerator*>& vGenerators = m_pModel->m_vGenerators;
    return std::find(vGenerators.begin(), vGenerators.end(), pGenerator) != vGenerators.end();
}

// Begins with pObject itself, so the parent of a root's direct child already matches; a null
// parent skips the loop and gives false.
bool CTestTreeBuilder::IsBelowRoot(const OrlDisplayObject* pObject) const
{
    for (; pObject != nullptr; pObject = pObject->GetParent())
    {
        if (std::find(m_vRoots.begin(), m_vRoots.end(), pObject) != m_vRoots.end())
        {
            return true;
        }
    }
    return false;
}

// Each child comes before its own descendants and the start node is left out: with P and Q below
// S, and C below P, the result is P, C, Q.
std::vector<OrlDisplayObject*> CTestTreeBuilder::ObjectsBelowStart() const
{
    std::vector<OrlDisplayObject*> vObjects;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const OrlDisplayObject&)> fnVisit = [&](const OrlDisplayObject& cObject)
    {
        for (OrlDisplayObject* pChild : cObject.GetChildren())
        {
            vObjects.push_back(pChild);
            fnVisit(*pChild);
        }
    };
    if (m_pModel->GetStartNode() != nullptr)
    {
        fnVisit(*m_pModel->GetStartNode());
    }
    return vObjects;
}

bool CTestTreeBuilder::Compute()
{
    return m_pModel->Compute();
}
// --- Assets -----------------------------------------------------------------------------------------------

CAssets& CTestTreeBuilder::Assets() const
{
    return *m_pModel->GetAssets();
}

} // namespace dvtest
