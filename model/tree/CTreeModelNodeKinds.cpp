// The model's node kinds: the node templates, which the object factory makes from their type names, and
// the start node, the model's own kind, with the tree generator.
#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CStartNode.h"

#include "framework/OrlConsole.h"

#include <memory>
#include <string>

void CTreeModel::BuildNodeTemplateVector()
{
    // The position of a kind is what the generation editor's add commands carry, so the order is fixed.
    // The start node is the model's own kind; every other kind lives above the model and is made by the
    // object factory from its type name. Each entry: the type name and the name of the kind's class, from
    // which the prototype is named.
    struct SKind
    {
        const char* m_szType;
        const char* m_szClass;
    };
    static const SKind s_asKinds[c_nNumNodeTemplates] = {{"Tree", "CStartNode"},
                                                         {"Branch", "CBranchNode"},
                                                         {"Leaf Mesh", "CLeafMeshNode"},
                                                         {"BatchedLeaf", "CBatchedLeafNode"},
                                                         {"Frond", "CFrondNode"},
                                                         {"Cap", "CCapNode"},
                                                         {"Fin", "CFinNode"},
                                                         {"Knot", "CKnotNode"},
                                                         {"BranchMesh", "CBranchMeshNode"},
                                                         {"Conversion-Tools", "CConversionToolsNode"},
                                                         {"Stitch", "CStitchNode"},
                                                         {"Target", "CTargetNode"},
                                                         {"Zone", "CZoneNode"},
                                                         {"Card", "CCardNode"},
                                                         {"Cage", "CCageNode"},
                                                         {"MeshDetail", "CMeshDetailNode"},
                                                         {"Decal", "CDecalNode"},
                                                         {"Base", "CBaseNode"},
                                                         {"Spine", "CSpineNode"},
                                                         {"Leaf", "CLeafNode"},
                                                         {"Proxy", "CProxyNode"},
                                                         {"SubDiv", "CSubDivNode"}};
    m_vNodeTemplates.reserve(c_nNumNodeTemplates);
    const bool bReportMissing = CObjectManager::HasNodeKinds();
    for (const SKind& sKind : s_asKinds)
    {
        std::unique_ptr<CNode> pTemplate;
        if (m_vNodeTemplates.empty())
        {
            pTemplate = std::make_unique<CStartNode>();
        }
        else
        {
            pTemplate = CObjectManager::CreateNode(std::string(sKind.m_szType));
        }
        if (pTemplate == nullptr)
        {
            // The kind is not registered: its position stays empty, so no generator of it can be made. A
            // program that registers no kinds at all uses the model without generators (the lower layers'
            // own tools and tests); one that registers some is missing this one.
            if (bReportMissing)
            {
                OrlPrint(std::string(
                             "<error>[INTERNAL ERROR - CTreeModel::BuildNodeTemplateVector( )]No node kind "
                             "is registered under the type [") +
                         sKind.m_szType + "]; its generators cannot be made.\n");
            }
            m_vNodeTemplates.push_back(nullptr);
            continue;
        }
        pTemplate->BuildPropertyRecs();
        // The kind's tables are shared by every model: the map is filled once, so that building another
        // model never rewrites it under a compute that reads it.
        if (pTemplate->GetPropertyRecIndexMap().size() != pTemplate->GetPropertyRecs().size())
        {
            pTemplate->BuildPropertyRecMap();
        }
        pTemplate->SetName(std::string(sKind.m_szClass) + " Template");
        m_vNodeTemplates.push_back(pTemplate.release());
    }
}

void CTreeModel::AddStartNodeAndGenerator()
{
    CGenerator* pTree = CObjectManager::NewGenerator(this, m_vNodeTemplates[0]);
    pTree->SetName(UniqueGeneratorName(m_vNodeTemplates[0]->GetGeneratorName(), pTree));
    pTree->SetLevel(0);

    auto* pStart = new CStartNode;
    m_pStartNode = pStart;
    AddChild(pStart, true);
    pStart->SetGenerator(pTree);
    pTree->AddNode(pStart);
    pTree->ComputeNodeValues(pStart, false, true);
    pStart->MarkFrameAsDirty();
    NeedsCompute();
}

std::string CTreeModel::GetUserData() const
{
    const auto* pStart = dynamic_cast<const CStartNode*>(m_pStartNode);
    return pStart != nullptr ? pStart->GetUserData() : std::string();
}
