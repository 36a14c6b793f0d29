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

private:
    CAssets m_cAssets;
    std::atomic<bool> m_bNeedsCompute{false};
    int m_nNumLods = 1;
};
