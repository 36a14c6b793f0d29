#pragma once
// CTestTreeBuilder: how the model tests and benchmarks build their trees. It makes a model (or builds in
// one the caller owns), keeps node templates or hands them to the model, adds generators of a kind below
// a parent generator, places generated nodes below parent nodes with their seeds and start percents,
// names generators and nodes so that a test finds them again, and computes.
//
// Who frees what: the templates the builder keeps outlive its model; generators in the model's list,
// their links and the nodes they list are the model's (destroying a node only orphans its children); a
// root of the builder takes every node below it along; the builder frees, before its model, the
// generators it keeps outside the model, its roots and every other node it placed.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CAssets;
class CGenerator;
class CLink;
class CNode;
class CTreeModel;
class OrlDisplayObject;

namespace dvtest
{
class CRowGenerator;

// How a generator joins the tree, in this order: listed in the model (or kept outside it), named, linked,
// given its level. Each step but the first happens only when asked for.
struct SGeneratorOptions
{
    // Names it and lets Gen find it; a link takes its name from its ends when it is made.
    SGeneratorOptions& Named(const std::string& strName);
    // Links it below pParent through the object factory, as the editor does.
    SGeneratorOptions& Below(CGenerator* pParent);
    // Links it below pParent straight into the model's list, past the factory's checks.
    SGeneratorOptions& RawBelow(CGenerator* pParent);
    SGeneratorOptions& Level(int nLevel);
    SGeneratorOptions& LevelBelowParent();
    // Kept by the builder outside the model's list: the model neither computes nor frees it.
    SGeneratorOptions& Free();

    std::string m_strName;
    CGenerator* m_pParent = nullptr;
    bool m_bRawLink = false;
    std::optional<int> m_nLevel;
    bool m_bLevelBelowParent = false;
    bool m_bFree = false;
};

// Where a node sits and what it is called; what is not asked for keeps the node's own value.
struct SNodeOptions
{
    // Lets Node find it.
    SNodeOptions& Named(const std::string& strName);
    SNodeOptions& Seed(unsigned int uiSeedId);
    // The relative start percent on the parent, which the parent curves read too.
    SNodeOptions& Along(float fRelative);
    // The start percent that the parent curves read, alone.
    SNodeOptions& AlongParentCurve(float fRelative);
    SNodeOptions& Around(float fAngle);
    // Left out of its generator's node list, as a parent that only carries the nodes under test.
    SNodeOptions& Unlisted();
    // A root outside the model's scene graph: the builder keeps it and destroys the nodes below it with it.
    SNodeOptions& Root();

    std::string m_strName;
    std::optional<unsigned int> m_uiSeedId;
    std::optional<float> m_fRelative;
    std::optional<float> m_fParentCurve;
    std::optional<float> m_fAngle;
    bool m_bListed = true;
    bool m_bRoot = false;
};

class CTestTreeBuilder
{
public:
    enum class EStart
    {
        // As a new document starts: the tree generator "Tree" with the start node "S".
        TreeGenerator,
        // Without them, for tests that build every generator themselves.
        Empty,
    };

    explicit CTestTreeBuilder(EStart eStart = EStart::TreeGenerator);
    // Builds in cModel, which the caller owns. The templates the builder keeps must outlive that model: hand
    // templates to the model, or destroy the model before the builder.
    explicit CTestTreeBuilder(CTreeModel& cModel);
    ~CTestTreeBuilder();
    CTestTreeBuilder(const CTestTreeBuilder&) = delete;
    CTestTreeBuilder& operator=(const CTestTreeBuilder&) = delete;

    CTreeModel& Model() const { return *m_pModel; }
    // Destroys its own model early (what the builder keeps besides the templates goes first); the
    // templates stay until the builder goes.
    void DestroyModel();

    // The model's asset library.
    CAssets& Assets() const;

    // --- Templates ---
    // Kept by the builder, outside the model's table of kinds.
    template <class Kind>
    Kind* KeepTemplate(std::unique_ptr<Kind> pTemplate)
    {
        Kind* pKind = pTemplate.get();
        m_vTemplates.push_back(std::move(pTemplate));
        return pKind;
    }
    // Handed to the model, which then knows the kind by its type (batch nodes, documents).
    template <class Kind>
    Kind* GiveTemplate(std::unique_ptr<Kind> pTemplate)
    {
        Kind* pKind = pTemplate.get();
        GiveTemplateToModel(std::move(pTemplate));
        return pKind;
    }
    // The kept templates, for tests that keep one of their own making beside them.
    std::vector<std::unique_ptr<CNode>>& Templates() { return m_vTemplates; }

    // --- Generators ---
    // A generator of the template's kind: made by the object factory, or kept outside the model (Free).
    CGenerator* AddGenerator(CNode* pTemplate, const SGeneratorOptions& sOptions = SGeneratorOptions());
    // A generator of the test's own class: listed in the model straight, or kept outside it (Free).
    template <class T>
    T* AddGenerator(std::unique_ptr<T> pGenerator, const SGeneratorOptions& sOptions = SGeneratorOptions())
    {
        T* pOwn = pGenerator.get();
        Hang(Keep(std::unique_ptr<CGenerator>(std::move(pGenerator)), sOptions.m_bFree), sOptions);
        return pOwn;
    }
    // A generator below pParent, one level down, that places nPerParent nodes on each node of pParent
    // when the model computes.
    CRowGenerator* AddRowGenerator(CNode* pTemplate, CGenerator* pParent, int nPerParent);
    CLink* Link(CGenerator* pSource, CGenerator* pTarget);
    CLink* RawLink(CGenerator* pSource, CGenerator* pTarget);

    // --- Nodes ---
    // pNode becomes a generated node of pGenerator below pParent (none: a loose node or a root).
    template <class Kind>
    Kind* AddNode(std::unique_ptr<Kind> pNode, CGenerator* pGenerator, CNode* pParent,
                  const SNodeOptions& sOptions = SNodeOptions())
    {
        Kind* pOwn = pNode.get();
        Place(std::unique_ptr<CNode>(std::move(pNode)), pGenerator, pParent, sOptions);
        return pOwn;
    }

    // --- Finding by name ---
    CGenerator* Gen(const std::string& strName) const { return m_mapGenerators.at(strName); }
    CNode* Node(const std::string& strName) const { return m_mapNodes.at(strName); }
    // The link that hangs the named generator below its parent.
    CLink* LinkTo(const std::string& strName) const { return m_mapLinks.at(strName); }
    // The template the named generator was made with.
    CNode* Template(const std::string& strName) const { return m_mapTemplates.at(strName); }
    const std::map<std::string, CNode*>& Nodes() const { return m_mapNodes; }
    // The named nodes, for a test that deletes one to drop its name.
    std::map<std::string, CNode*>& Nodes() { return m_mapNodes; }

    // The nodes of kind T below the start node, depth first in child order.
    template <class T>
    std::vector<T*> TreeNodes() const
    {
        std::vector<T*> vNodes;
        for (OrlDisplayObject* pObject : ObjectsBelowStart())
        {
            if (T* pNode = dynamic_cast<T*>(pObject))
            {
                vNodes.push_back(pNode);
            }
        }
        return vNodes;
    }

    bool Compute();

private:
    void Register();
    void GiveTemplateToModel(std::unique_ptr<CNode> pTemplate);
    // Lists the generator in the model, or keeps it outside (bFree).
    CGenerator* Keep(std::unique_ptr<CGenerator> pGenerator, bool bFree);
    // Names, links and levels the generator as asked.
    CGenerator* Hang(CGenerator* pGenerator, const SGeneratorOptions& sOptions);
    void Place(std::unique_ptr<CNode> pNode, CGenerator* pGenerator, CNode* pParent,
               const SNodeOptions& sOptions);
    bool IsInModel(const CGenerator* pGenerator) const;
    // Whether pObject is a root of the builder or below one.
    bool IsBelowRoot(const OrlDisplayObject* pObject) const;
    std::vector<OrlDisplayObject*> ObjectsBelowStart() const;
    void ReleaseKept();

    // Destroyed from the last up: kept nodes, free generators, the model, the templates.
    std::vector<std::unique_ptr<CNode>> m_vTemplates;
    std::unique_ptr<CTreeModel> m_pOwnModel;
    CTreeModel* m_pModel = nullptr;
    std::vector<std::unique_ptr<CGenerator>> m_vFreeGenerators;
    std::vector<std::unique_ptr<CNode>> m_vKeptNodes;
    std::vector<CNode*> m_vRoots;

    std::map<std::string, CGenerator*> m_mapGenerators;
    std::map<std::string, CNode*> m_mapNodes;
    std::map<std::string, CLink*> m_mapLinks;
    std::map<std::string, CNode*> m_mapTemplates;
};
} // namespace dvtest
