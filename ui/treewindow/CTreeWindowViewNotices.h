#pragma once
// CTreeWindowViewNotices: the tree windows' side of what the model tells the views. It answers for the
// active tree window, which a function of the main window names (null: no tree window is active, as
// without a user interface). Implemented so far: the active view as the model's drawing reads it, the
// dropped-asset hooks (the geometry-force offer for a mesh dropped where nothing takes it, and its menu),
// the light's requests of the model's window, the document thumbnail of the active view, and the property
// bar's notices (refresh, emptying, a
// changed selection), which go to the window that docks the bar; every other notice keeps the neutral
// default.
//
// Threading: GUI thread. The property bar's notices from another thread or a parallel region are carried
// out on the GUI thread afterwards.

#include "model/services/CModelViewNotices.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTreeWindow;
class OrlSysApp;
class QObject;

// The window that docks the property bar: its application services and what empties its bar. Left empty
// (no user interface) the property bar's notices do nothing.
struct SViewNoticesShell
{
    OrlSysApp* m_pApp = nullptr;
    std::function<void()> m_fnClearPropertyBar;
};

class CTreeWindowViewNotices : public CModelViewNotices
{
public:
    using ActiveWindow = std::function<CTreeWindow*()>;
    using SShell = SViewNoticesShell;
    explicit CTreeWindowViewNotices(ActiveWindow fnActiveWindow, SShell sShell = SShell());
    ~CTreeWindowViewNotices() override;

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
    // The active window takes a scene object of a node (its edit helpers); the window it went to removes
    // and destroys it again, nothing when that window is gone (it destroyed the object as it closed).
    // The active window's view through the image dialog's thumbnail; empty, said on the console, without
    // an active window (the command line) or a drawing context.
    std::string RenderThumbnail() override;
    bool AddDisplayObject(OrlDisplayObject* pObject) override;
    void RemoveDisplayObject(OrlDisplayObject* pObject) override;
    // The window of the model (its document) rebuilds its shadow buffer, or reloads the model's
    // programs, on its next paint; it computes the occlusion again on its next paint.
    void RebuildShadowBuffers(CTreeModel* pModel) override;
    void ReloadModelShaders(CTreeModel* pModel) override;
    void ComputeAmbientOcclusion(CTreeModel* pModel) override;
    // The window of the model goes back to the ambient background.
    void ForceAmbientBackground(CTreeModel* pModel) override;
    // The shell's property bar shows the values again (bRefill: its rows are built anew), shows nothing,
    // or follows the active window's selection (bNow: at once, otherwise on the idle pass).
    void RedrawPropertyBars(bool bRefill, bool bImmediate) override;
    void ClearPropertyBar() override;
    void RedrawMaterialPreview() override;
    void SelectionChanged(bool bNow) override;

private:
    // The active tree window; null without one.
    CTreeWindow* Active() const;
    // Runs fn now on the GUI thread outside a parallel region, else queued to the GUI thread (dropped
    // when these notices are gone by then).
    void OnGui(std::function<void()> fn);
    ActiveWindow m_fnActiveWindow;
    SShell m_sShell;
    // The window each handed-over scene object went to; null once that window is gone.
    std::map<OrlDisplayObject*, QPointer<CTreeWindow>> m_mapHosts;
    // The receiver of the queued notices, living on the GUI thread.
    std::unique_ptr<QObject> m_pGuiContext;
};
