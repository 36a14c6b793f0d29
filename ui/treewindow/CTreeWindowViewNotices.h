#pragma once
// CTreeWindowViewNotices: the tree windows' side of what the model tells the views. It answers for the
// active tree window, which a function of the main window names (null: no tree window is active, as
// without a user interface). Implemented so far: the active view as the model's drawing reads it, the
// dropped-asset hooks (the geometry-force offer for a mesh dropped where nothing takes it, and its menu)
// and the light's requests of the model's window; every other notice keeps the neutral default.
//
// Threading: GUI thread only.

#include "model/services/CModelViewNotices.h"

#include <functional>
#include <string>
#include <vector>

class CTreeWindow;

class CTreeWindowViewNotices : public CModelViewNotices
{
public:
    using ActiveWindow = std::function<CTreeWindow*()>;
    explicit CTreeWindowViewNotices(ActiveWindow fnActiveWindow);

    // The active tree window, its hand-draw key and its isolation; no tree window without one.
    SActiveView ActiveView() override;
    // True while a tree window is active.
    bool CanAddGeometryForce() override;
    // The active window's menu at the pointer; -1 without an active window.
    int ShowPopupMenu(const std::vector<std::string>& vEntries) override;
    // The active window adds a geometry force with the mesh at that position of the library's list.
    void AddGeometryForce(int nMeshPosition) override;
    // The active window's message dialog takes the new messages.
    void UpdateMessages() override;
    // The active window's anchors: shown for a node (one per node), removed, following a node's
    // selection, and moved to their nodes on its next paint.
    void ShowSceneAnchor(CNode* pNode) override;
    void RemoveSceneAnchor(CNode* pNode) override;
    void HandleAnchorForNode(CNode* pNode, bool bSkip) override;
    void MarkAnchorsForUpdate() override;
    // The window of the model (its document) rebuilds its shadow buffer, or reloads the model's
    // programs, on its next paint; it computes the occlusion again on its next paint.
    void RebuildShadowBuffers(CTreeModel* pModel) override;
    void ReloadModelShaders(CTreeModel* pModel) override;
    void ComputeAmbientOcclusion(CTreeModel* pModel) override;
    // The window of the model goes back to the ambient background.
    void ForceAmbientBackground(CTreeModel* pModel) override;

private:
    // The active tree window; null without one.
    CTreeWindow* Active() const;
    ActiveWindow m_fnActiveWindow;
};
