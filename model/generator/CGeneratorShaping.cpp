// CGenerator: the shaping state of the generator tree and the length of its shaping chains.
//
// Both walks ask the template's shape-control analysis with the flag they carry down. The node base's
// answer (never a control, stop exactly when the flag is off, never forced) is what a kind without shape
// controls must behave like: the parent's state passes through unchanged, and a chain goes on only when
// every descendant takes part.

#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// The template's three answers.
struct SShapeControls
{
    bool m_bEndsHere = false;
    bool m_bStops = false;
    bool m_bForced = false;
};

SShapeControls AnalyzeShapeControls(CNode& cTemplate, const CGenerator::PropertyList& vProperties, bool bFlag)
{
    SShapeControls sControls;
    cTemplate.AnalyzeShapeControls(sControls.m_bEndsHere, sControls.m_bStops, sControls.m_bForced,
                                   vProperties, bFlag);
    return sControls;
}

std::vector<CGenerator*> LinkedFrom(const CGenerator& cGenerator)
{
    std::vector<CGenerator*> vChildren;
    if (cGenerator.GetModel() != nullptr)
    {
        cGenerator.GetModel()->GetAllGeneratorsLinkedFrom(&cGenerator, vChildren);
    }
    return vChildren;
}

// The generators on the way down from where a walk started. Links never form a cycle when made through
// the factory; a damaged graph still must not recurse for ever, so a walk does not enter a generator
// that is already on its way.
using Path = std::set<const CGenerator*>;

void ProcessShaping(CGenerator& cGenerator, bool bParentShaping, Path& setPath)
{
    bool bShaping = false;
    cGenerator.m_bForcedShaping = false;
    if (CNode* pTemplate = cGenerator.GetTemplateNode())
    {
        const SShapeControls sControls =
            AnalyzeShapeControls(*pTemplate, cGenerator.GetDerivedProperties(), bParentShaping);
        bShaping = (bParentShaping && !sControls.m_bStops) || sControls.m_bForced;
        cGenerator.m_bForcedShaping = sControls.m_bForced;
        bShaping = bShaping && pTemplate->CanBeShaped();
    }
    cGenerator.m_bShaping = bShaping;
    setPath.insert(&cGenerator);
    for (CGenerator* pChild : LinkedFrom(cGenerator))
    {
        if (setPath.count(pChild) == 0)
        {
            ProcessShaping(*pChild, bShaping, setPath);
        }
    }
    setPath.erase(&cGenerator);
}

int LongestShapeChain(CGenerator& cGenerator, bool bRoot, bool bAllDescendants, Path& setPath)
{
    CNode* pTemplate = cGenerator.GetTemplateNode();
    if (bRoot)
    {
        bAllDescendants =
            pTemplate != nullptr && pTemplate->ShapingUsedAllDescendants(cGenerator.GetDerivedProperties());
    }
    else
    {
        if (pTemplate == nullptr)
        {
            return 0;
        }
        const SShapeControls sControls =
            AnalyzeShapeControls(*pTemplate, cGenerator.GetDerivedProperties(), bAllDescendants);
        if (sControls.m_bStops)
        {
            return 0;
        }
        if (sControls.m_bEndsHere)
        {
            return 1;
        }
    }
    int nLongest = 0;
    setPath.insert(&cGenerator);
    for (CGenerator* pChild : LinkedFrom(cGenerator))
    {
        if (setPath.count(pChild) == 0)
        {
            nLongest = std::max(nLongest, LongestShapeChain(*pChild, false, bAllDescendants, setPath));
        }
    }
    setPath.erase(&cGenerator);
    return 1 + nLongest;
}
} // namespace

void CGenerator::ProcessShapingStates(bool bParentShaping)
{
    Path setPath;
    ProcessShaping(*this, bParentShaping, setPath);
}

int CGenerator::ComputeLongestShapeChain(bool bRoot, bool bAllDescendants)
{
    Path setPath;
    return LongestShapeChain(*this, bRoot, bAllDescendants, setPath);
}
