#pragma once
// The whole trees that the generator benchmarks compute: a spine tree and a branch tree of about 200,000
// output vertices each (tests/support/model/BenchmarkTrees), the latter also obstructed by a geometry
// force, each built once per program in its own document and computed once. Both install the same services, which hold the one Embree device that the
// ray casters of the branch welds share, so that either tree computes whichever was built last.

#include "tests/support/model/TreeNodes.h"

#include "framework/OrlSysApp.h"

#include <embree3/rtcore.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CBranchNode;
class CGenerator;
class CSpineNode;
class CTreeDocument;
class CTreeModel;

namespace dvbench
{
// The kind benchmarks' tree: a trunk ("Trunk") on the tree's start with branches ("Branches") carrying a
// generator of the kind named szKind, called szName. The kind's generator; null when one of the three
// cannot be made or linked.
CGenerator* AddKindOnBranches(CTreeModel& cModel, const char* szKind, const char* szName);
// Sets each {generator, property, value} edit of uiCount in order; "cannot set <property>" for the first
// that fails, else empty.
std::string EditProperties(CTreeModel& cModel, const char* const (*paapszEdits)[3], std::size_t uiCount);
template <std::size_t N>
std::string EditProperties(CTreeModel& cModel, const char* const (&aapszEdits)[N][3])
{
    return EditProperties(cModel, aapszEdits, N);
}

class CBenchServices : public OrlSysApp
{
public:
    CBenchServices();
    ~CBenchServices() override;
    CBenchServices(const CBenchServices&) = delete;
    CBenchServices& operator=(const CBenchServices&) = delete;
    RTCDevice GetEmbreeDevice() override { return m_hDevice; }

private:
    RTCDevice m_hDevice;
};

// The services of the kind benchmarks, which also make the curve columns of their generators' material
// tables (the weight curves that the program's own services make).
class CCurveColumnServices : public CBenchServices
{
public:
    OrlProperty* CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                      const std::string& strName, bool bSaved) override;
};

// What both trees offer the timed rounds (TreeGenerationRun.h): the model, a whole compute, every node's
// frame marked dirty, the output vertices of level 0.
class CSpineTree
{
public:
    CSpineTree();
    ~CSpineTree();
    CSpineTree(const CSpineTree&) = delete;
    CSpineTree& operator=(const CSpineTree&) = delete;

    CTreeModel& Model();
    void Compute();
    void MarkAllFramesDirty();
    // Branch, frond and cap meshes.
    double Vertices() const;

    std::unique_ptr<CTreeDocument> m_pDocument;
    // What could not be built; empty when the tree stands.
    std::string m_strBuildError;
    std::vector<CSpineNode*> m_vNodes;
};

class CBranchTree
{
public:
    // bObstructed: the branches and twigs grow into a geometry force, a closed box over the crown that
    // they obstruct on, crawling along its surface.
    explicit CBranchTree(bool bObstructed = false);
    ~CBranchTree();
    CBranchTree(const CBranchTree&) = delete;
    CBranchTree& operator=(const CBranchTree&) = delete;

    CTreeModel& Model();
    void Compute();
    void MarkAllFramesDirty();
    // Branch and blend meshes.
    double Vertices() const;
    // Nodes welded to their parents with a blend mesh.
    double Welded() const;

    std::unique_ptr<CTreeDocument> m_pDocument;
    // What could not be built; empty when the tree stands.
    std::string m_strBuildError;
    std::vector<CBranchNode*> m_vNodes;
};

// A kind benchmark's tree in a document of its own: the services installed (with the material tables'
// curve columns), the generation modes and the generator kinds registered, the model computing whole, not
// in slices of a time budget. A derived tree builds its
// generators into Model() (what fails goes to m_strBuildError) and computes once; MarkAllFramesDirty
// marks every generator's nodes.
class CKindTree
{
public:
    CKindTree();
    virtual ~CKindTree();
    CKindTree(const CKindTree&) = delete;
    CKindTree& operator=(const CKindTree&) = delete;

    CTreeModel& Model();
    void Compute();
    void MarkAllFramesDirty();

    std::unique_ptr<CTreeDocument> m_pDocument;
    std::string m_strBuildError;
};

// A kind tree whose timed rounds compute only the nodes of kind TNode again: a derived tree collects them
// once it has computed.
template <class TNode>
class TKindNodeTree : public CKindTree
{
public:
    // The nodes of kind TNode in the tree as it stands.
    void CollectNodes() { m_vNodes = dvtest::TreeNodesOfKind<TNode>(Model()); }
    // Only the kind's nodes compute again.
    void MarkAllFramesDirty()
    {
        for (TNode* pNode : m_vNodes)
        {
            pNode->MarkFrameAsDirty();
        }
    }

    std::vector<TNode*> m_vNodes;
};

// The program's one tree of each kind, built on first use.
CSpineTree& SpineTree();
CBranchTree& BranchTree();
CBranchTree& ObstructedBranchTree();
} // namespace dvbench
