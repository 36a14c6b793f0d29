#pragma once
// CGeneratorGraph: the model's links taken once as tables of children and of parents, for walks of many
// generators while the links stay as they are. Each walk answers what the model's own walk of the same
// name answers (CTreeModel::GetAllDescendantsOf, GetAllAncestorsOf), flags included, without reading the
// links again: a loop over every generator that asks the model instead reads every link once per
// generator. The tables are made on first use from the link list given, which must outlive the graph
// and must not change while it is used.
//
// Threading: GUI thread only, like the model's links.

#include <memory>
#include <vector>

class CGenerator;
class CLink;

class CGeneratorGraph
{
public:
    explicit CGeneratorGraph(const std::vector<CLink*>& vLinks);
    ~CGeneratorGraph();
    CGeneratorGraph(const CGeneratorGraph&) = delete;
    CGeneratorGraph& operator=(const CGeneratorGraph&) = delete;

    // As CTreeModel::GetAllDescendantsOf: the children in link order, then each child's subtree in
    // turn; sets m_bHasDescendants of pGenerator and of every generator walked.
    void GetAllDescendantsOf(CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    // As CTreeModel::GetAllAncestorsOf: the parents, then the ancestors of each, nearest first.
    void GetAllAncestorsOf(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    // As CTreeModel::GetAllGeneratorsLinkedFrom: the targets of the links from pGenerator whose two ends
    // are set, in link order; no flag changes.
    const std::vector<CGenerator*>& GetChildrenOf(const CGenerator* pGenerator) const;

private:
    struct STables;
    const STables& Tables(bool bDown) const;

    const std::vector<CLink*>& m_vLinks;
    mutable std::unique_ptr<STables> m_pChildren;
    mutable std::unique_ptr<STables> m_pParents;
};
