#pragma once
// CNodeHost and CNodeModelHost: what a node asks of its generator and of its generator's model while it
// computes, draws, loads and exports. The generator answers CNodeHost and hands out its model's
// CNodeModelHost; the node kinds reach both through the node (CNode::GetHost, CNode::GetModelHost,
// CNode::HostOf for another generator), so that a kind names these interfaces and never the generator's
// or the model's class. The members keep the names of the generator's and the model's own members that
// answer them.
//
// Threading: what a compute reads (assets, wind state, timeline, resolution, vertex-colour and quad
// settings, derived properties) may be asked from the worker thread that computes the node; the rest
// belongs to the GUI thread, as the answering member says.

#include <vector>

class CAssets;
class CNode;
class CSkin;
class OrlBezierSpline;
class OrlProperty;
struct SMeshInfo;
struct STimelineData;

namespace Dravolith
{
class CWindStateMgr;
}

// What a node asks of the model of its generator; the model implements it.
class CNodeModelHost
{
public:
    CNodeModelHost() = default;
    CNodeModelHost(const CNodeModelHost&) = delete;
    CNodeModelHost& operator=(const CNodeModelHost&) = delete;

    // --- Assets and wind ---
    virtual CAssets* GetAssets() = 0;
    virtual Dravolith::CWindStateMgr& GetWindStateMgr() = 0;
    // The surface roughness of material nMaterialId of the source at (fU, fV).
    virtual float GetCompositeRoughness(int nSource, int nMaterialId, float fU, float fV) const = 0;
    // The mesh a mesh-based kind draws while its own mesh asset is missing.
    virtual const SMeshInfo& GetDefaultMesh() const = 0;

    // --- The settings a compute reads ---
    virtual const STimelineData& GetTimelineData() const = 0;
    virtual float GetResolution() const = 0;
    virtual bool ComputeVertexColors() const = 0;
    virtual bool UseQuadsOnBranchesAndCaps() const = 0;
    virtual bool UseQuadsOnFrondsAndMeshes() const = 0;
    virtual bool UseQuadsOnSubdivision() const = 0;
    virtual int GetComputeThreadCount() const = 0;
    // The number of levels of detail, at least 1.
    virtual int GetNumLods() const = 0;

    // --- Drawing ---
    virtual unsigned int GetDrawFlags() const = 0;

protected:
    ~CNodeModelHost() = default;
};

// What a node asks of its generator; the generator implements it.
class CNodeHost
{
public:
    CNodeHost() = default;
    CNodeHost(const CNodeHost&) = delete;
    CNodeHost& operator=(const CNodeHost&) = delete;

    // The generator's model; null while the generator belongs to none.
    virtual CNodeModelHost* GetModelHost() const = 0;

    // --- The generator in its tree ---
    virtual int GetLevel() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsTopologicalLeaf() const = 0;
    virtual CNode* GetTemplateNode() const = 0;
    virtual const std::vector<CNode*>& GetNodes() const = 0;
    virtual unsigned int GetNumGeneratedNodes() const = 0;

    // --- Properties ---
    virtual OrlProperty* GetDerivedProperty(unsigned int uiIndex) const = 0;
    virtual OrlBezierSpline* GetProfileCurveForDerivedProperty(unsigned int uiIndex) = 0;
    virtual int GetGenerationSeed() const = 0;

    // --- Render buffers ---
    // Adds the skin to the record of (nStage, uiMaterialId) in pass nPass of level nLod (see
    // CGenerator::ContributeSkinToBuffer); node kinds call it from FillTreeBuffers.
    virtual void ContributeSkinToBuffer(int nStage, int nPickIndex, int nPartCode, int nLod, int nPass,
                                        unsigned int uiMaterialId, CSkin* pSkin, unsigned int uiProxyCount,
                                        unsigned int uiBoneCount, unsigned int uiCountC) = 0;

protected:
    ~CNodeHost() = default;
};
