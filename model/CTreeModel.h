#pragma once
// CTreeModel: the model of one document: its generators, links, scene objects, assets, selection and
// compute loop. Nodes reach it through their generator to ask for a compute, to read the interactive
// degradation and timeline settings and the number of levels of detail, and to have their control
// points removed.
//
// Threading: NeedsCompute may be called from worker threads while nodes are computed; everything else
// belongs to the GUI thread.

#include "assets/CAssets.h"

#include <atomic>
#include <string>
#include <vector>

class CGenerator;
class CLink;
class CNode;

// The model's interactive-degradation record: while the user drags an editing control, computing and
// drawing are limited to generators up to a level; afterwards one restoring compute brings back full
// detail.
struct SDegradation
{
    // The current compute is degraded.
    bool m_bActive = false;
    // A full-detail compute is owed: nodes recompute even when clean.
    bool m_bRestore = false;
    bool m_bNavigating = false;
    // The hand-drawn node being drawn, or null.
    CNode* m_pNode = nullptr;
    bool m_bEnabled = false;
    bool m_bLowDetailNavigation = false;
    // Generators whose level is not below it draw no immediate-mode extras of their children.
    int m_nLevelLimit = 0;
};

// The model's growth, animation and season settings.
struct STimelineData
{
    // Growth mode is on.
    bool m_bGrowth = false;
};

class CTreeModel
{
public:
    CTreeModel() = default;
    CTreeModel(const CTreeModel&) = delete;
    CTreeModel& operator=(const CTreeModel&) = delete;

    // Sets the flag that a compute is needed. Any thread.
    void NeedsCompute() { m_bNeedsCompute.store(true); }
    bool IsComputeNeeded() const { return m_bNeedsCompute.load(); }
    void ClearNeedsCompute() { m_bNeedsCompute.store(false); }

    // Removes the model's control-point objects that belong to the node and lets the node kind drop its
    // own (the node's KillControlPoints). Without bForce nothing happens while one of the node's
    // control points is selected. Nothing when the model holds no control-point objects.
    void KillControlPoints(CNode* pNode, bool bForce);

    // The length to which every row of a node's vertex-editor table is sized.
    int GetNumLods() const { return m_nNumLods; }
    void SetNumLods(int nLods) { m_nNumLods = nLods; }

    // The model's asset library (node assets and edits).
    CAssets* GetAssets() { return &m_cAssets; }

    SDegradation m_sDegradation;
    STimelineData m_sTimelineData;

    // --- Generator graph queries --------------------------------------------------------------------------
    // The generators form a graph whose edges are the links (source = parent, target = child); every
    // query scans m_vLinks in list order. Output vectors are appended to, never cleared. The queries end
    // on any graph, a cyclic one included; on a forest the recursive ones give each generator once.
    // Pointers that are not the model's simply match no link.

    // Every generator of the model in creation order, and every link (both owned by the model).
    std::vector<CGenerator*> m_vGenerators;
    std::vector<CLink*> m_vLinks;

    // Sources of the links into pGenerator (its parents).
    void GetAllGeneratorsLinkedTo(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    // Targets of the links out of pGenerator (its children).
    void GetAllGeneratorsLinkedFrom(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    bool IsLinkedToByAnyGenerator(const CGenerator* pGenerator) const;
    // The source of the first link into pGenerator; null when none.
    CGenerator* GetParentOf(const CGenerator* pGenerator) const;
    void GetAllLinksFrom(const CGenerator* pGenerator, std::vector<CLink*>& vOut) const;
    void GetAllLinksTo(const CGenerator* pGenerator, std::vector<CLink*>& vOut) const;
    // The children of pGenerator in link order, then the subtree of the first child, then of the second,
    // and so on. Sets pGenerator's m_bHasDescendants (never clears it) when it has children.
    void GetAllDescendantsOf(CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    // The parents of pGenerator, then the ancestors of each: nearest first.
    void GetAllAncestorsOf(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    // The first generator whose template node is a start node; null when none.
    CGenerator* GetStartGenerator() const;
    // True when a child of pGenerator, or else a parent, has a stitch template node.
    bool IsGeneratorAttachedToStitch(const CGenerator* pGenerator) const;
    // True when a link from pSource to pTarget would close a cycle: pSource is pTarget or lies below it.
    bool WouldMakeCycle(const CGenerator* pSource, const CGenerator* pTarget) const;
    // True when the links hold a cycle (a generator is its own ancestor); for checks after loading.
    bool HasCycle() const;
    // strName, or a variant of it that no generator other than pSelf bears: while a generator bears the
    // candidate, its last blank-separated word counts up when it is an integer, else " 2" is appended
    // (Branches, Branches 2, Branches 3; Leaves 7 becomes Leaves 8). Case-sensitive.
    std::string UniqueGeneratorName(const std::string& strName, const CGenerator* pSelf) const;
    // --- end of generator graph queries ---

private:
    CAssets m_cAssets;
    std::atomic<bool> m_bNeedsCompute{false};
    int m_nNumLods = 1;
};
