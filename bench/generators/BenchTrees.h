#pragma once
// The whole trees that the generator benchmarks compute: a spine tree and a branch tree of about 200,000
// output vertices each (tests/support/model/BenchmarkTrees), the latter also obstructed by a geometry
// force, each built once per program in its own document and computed once. Both install the same services, which hold the one Embree device that the
// ray casters of the branch welds share, so that either tree computes whichever was built last.

#include "framework/OrlSysApp.h"

#include <embree3/rtcore.h>

#include <memory>
#include <string>
#include <vector>

class CBranchNode;
class CSpineNode;
class CTreeDocument;
class CTreeModel;

namespace dvbench
{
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

// The program's one tree of each kind, built on first use.
CSpineTree& SpineTree();
CBranchTree& BranchTree();
CBranchTree& ObstructedBranchTree();
} // namespace dvbench
