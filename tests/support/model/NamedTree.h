#pragma once
// A model built by name for the model tests: generators of a test node kind linked below named parents
// (the tree generator is "Tree"), and generated nodes placed below named parent nodes (the start node is
// "S"). The model owns generators, links and nodes; the templates are kept here and outlive the model.

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
template <typename Kind>
class CNamedTree
{
public:
    CNamedTree()
    {
        m_mapGenerators["Tree"] = m_pModel->GetTreeGenerator();
        m_mapNodes["S"] = m_pModel->GetStartNode();
    }

    // A generator with a template of its own, linked below strParent.
    CGenerator* MakeGenerator(const std::string& strName, const std::string& strParent)
    {
        m_mapTemplates[strName] = std::make_unique<Kind>();
        CGenerator* pGenerator = CObjectManager::NewGenerator(m_pModel.get(), m_mapTemplates[strName].get());
        pGenerator->SetName(strName);
        m_mapLinks[strName] = CObjectManager::NewLink(m_pModel.get(), Gen(strParent), pGenerator);
        m_mapGenerators[strName] = pGenerator;
        return pGenerator;
    }

    // pNode (allocated with new; a new Kind when null) becomes a generated node of strGenerator below the
    // node strParent.
    Kind* MakeNode(const std::string& strName, const std::string& strGenerator, const std::string& strParent,
                   Kind* pNode = nullptr)
    {
        if (pNode == nullptr)
        {
            pNode = new Kind();
        }
        Node(strParent)->AddChild(pNode, true);
        pNode->SetGenerator(Gen(strGenerator));
        Gen(strGenerator)->AddNode(pNode);
        m_mapNodes[strName] = pNode;
        return pNode;
    }

    CGenerator* Gen(const std::string& strName) const { return m_mapGenerators.at(strName); }
    CNode* Node(const std::string& strName) const { return m_mapNodes.at(strName); }
    // The link that hangs the generator below its parent.
    CLink* LinkTo(const std::string& strName) const { return m_mapLinks.at(strName); }
    Kind* Template(const std::string& strName) const { return m_mapTemplates.at(strName).get(); }
    const std::map<std::string, CNode*>& Nodes() const { return m_mapNodes; }
    CTreeModel* Model() const { return m_pModel.get(); }

    // The model first: the templates outlive it.
    void DestroyModel() { m_pModel.reset(); }

private:
    std::map<std::string, std::unique_ptr<Kind>> m_mapTemplates;
    std::unique_ptr<CTreeModel> m_pModel = std::make_unique<CTreeModel>();
    std::map<std::string, CGenerator*> m_mapGenerators;
    std::map<std::string, CLink*> m_mapLinks;
    std::map<std::string, CNode*> m_mapNodes;
};
} // namespace dvtest
