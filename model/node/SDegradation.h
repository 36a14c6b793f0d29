#pragma once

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
