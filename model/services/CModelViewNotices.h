#pragma once
// CModelViewNotices: what the model tells the views so that they follow it: redraws and refreshes of the
// panes, the node manipulators, the shown selection and the anchors of the tree window. The window layer
// implements it once and installs it with the model's other services (SModelServices::m_pViewNotices);
// the model reaches it through ViewNotices(), which answers a neutral object while none is installed
// (tests, tools, the command line), so that a notice can always be sent. Every notice does nothing by
// default.
//
// The application services (console, undo, loading and edit state, progress) stay with OrlSysApp, and so
// do the requests that act on a window: select everything, show a control point, end a manipulation,
// lay out the generation editor.
//
// Threading: GUI thread only. Notices raised inside a compute's parallel region are queued by the model
// and sent when the compute finishes.

#include "framework/CInterface.h"

#include <string>
#include <vector>

class CNode;
class CTreeModel;
class OrlDisplayObject;

class CModelViewNotices : public CInterface
{
public:
    // --- Redraws and refreshes ---
    // The active view is drawn again on the next idle pass; nothing is drawn inside the call.
    virtual void RedrawActiveView() {}
    // The property bars show the current values again; bRefill rebuilds their rows, bImmediate redraws
    // them at once instead of on the next idle pass.
    virtual void RedrawPropertyBars(bool /*bRefill*/, bool /*bImmediate*/) {}
    // The property bar shows nothing (its objects are being deleted).
    virtual void ClearPropertyBar() {}
    // The generation editor is drawn again, and with bRedrawView the active view too.
    virtual void RedrawGenerationEditor(bool /*bRedrawView*/) {}
    // The material preview is drawn again.
    virtual void RedrawMaterialPreview() {}
    // The message pane takes the models' new messages.
    virtual void UpdateMessages() {}

    // --- The active view, as the model's drawing reads it ---
    struct SActiveView
    {
        // The active display system is a tree window; the other fields are its answers.
        bool m_bTreeWindow = false;
        // Its hand-draw key is held: only nodes that start hand-drawn objects are hovered.
        bool m_bHandDrawKey = false;
        // It draws the model isolated, with the opacity setting of its isolation (0 to 1).
        bool m_bIsolate = false;
        float m_fIsolateOpacity = 0.0f;
    };
    // By default no tree window is active.
    virtual SActiveView ActiveView() { return SActiveView(); }

    // --- Node manipulators and selection ---
    // The node manipulators of the active view follow a change of the nodes (a generator made fewer or
    // more of them, a node's position or rotation offset changed).
    virtual void UpdateNodeManipulators() {}
    // The active document window refreshes its node-manipulator dialogs (the helper node changed).
    virtual void UpdateNodeManipulatorDialogs() {}
    // The selection changed: bNow shows it at once, otherwise on the next idle pass.
    virtual void SelectionChanged(bool /*bNow*/) {}

    // --- Anchors ---
    // The view re-synchronises every anchor it shows (CAnchor::UpdateToCurrentTransform) once the model
    // has recomputed: an edit moved or turned a node's start without moving its anchor.
    virtual void MarkAnchorsForUpdate() {}
    // The view creates the node's anchor, attaches it (CAnchor::SetNode) and shows it; a node that
    // already has one keeps it. The node must stay alive until RemoveSceneAnchor (or its deletion) takes
    // it away.
    virtual void ShowSceneAnchor(CNode* /*pNode*/) {}
    // The view removes and destroys the node's anchor; nothing when it has none.
    virtual void RemoveSceneAnchor(CNode* /*pNode*/) {}
    // A node's anchor values or its selection changed. With bSkip the view keeps its anchors as they are
    // (a node's own calculation tells it so); otherwise it shows the anchor of a selected node and removes
    // that of an unselected one.
    virtual void HandleAnchorForNode(CNode* /*pNode*/, bool /*bSkip*/) {}

    // --- Scene objects of the model's kinds ---
    // The active tree window shows the display object (an edit helper of a node) in its scene and owns it
    // from then on: it destroys the object when it closes. False, with nothing taken, when no tree window
    // is active; the caller keeps the object then.
    virtual bool AddDisplayObject(OrlDisplayObject* /*pObject*/) { return false; }
    // The window the object was added to removes and destroys it (on the GUI thread, afterwards when
    // asked from another); nothing when no window holds it, as after that window closed and destroyed it.
    virtual void RemoveDisplayObject(OrlDisplayObject* /*pObject*/) {}

    // --- Documents ---
    // The JPEG bytes of a 512 by 512 picture of the active view for a saved document; empty without a
    // view that can draw one (the document then stores no thumbnail).
    virtual std::string RenderThumbnail() { return std::string(); }
    // A document was made with another scene unit than the current one (both as the height of the
    // reference figure in scene units): the views warn the user with a modal box.
    virtual void WarnAboutSceneUnit(float /*fDocumentUnit*/, float /*fCurrentUnit*/) {}

    // --- Dropped assets ---
    // Whether the active view is a tree window, which can add a geometry force for a dropped mesh.
    virtual bool CanAddGeometryForce() { return false; }
    // Shows a pop-up menu of the entries at the pointer; the chosen entry's position, -1 when the menu
    // was closed without a choice.
    virtual int ShowPopupMenu(const std::vector<std::string>& /*vEntries*/) { return -1; }
    // Adds a geometry force to the scene whose mesh is the library's mesh at that list position.
    virtual void AddGeometryForce(int /*nMeshPosition*/) {}

    // --- The scene light of a model: each notice concerns the windows that show pModel, whether or not
    // one of them is active ---
    // They draw again on the next idle pass (by default the active view does).
    virtual void RedrawModelWindows(CTreeModel* /*pModel*/) { RedrawActiveView(); }
    // They rebuild their shadow buffer, reload the model's programs, on their next draw.
    virtual void RebuildShadowBuffers(CTreeModel* /*pModel*/) {}
    virtual void ReloadModelShaders(CTreeModel* /*pModel*/) {}
    // Their "Viewport:Background:Style" becomes nStyle (with style 5 "Viewport:Background:Image" strImage).
    virtual void SetWindowBackground(CTreeModel* /*pModel*/, int /*nStyle*/, const std::string& /*strImage*/)
    {
    }
    // Their background goes back to the ambient style.
    virtual void ForceAmbientBackground(CTreeModel* /*pModel*/) {}
    // Everything is deselected and the model's window selected, so that the property bar shows its settings.
    virtual void ShowWindowSettings(CTreeModel* /*pModel*/) {}
    // The model's ambient occlusion is computed again (its window renders the lookup at its next draw).
    virtual void ComputeAmbientOcclusion(CTreeModel* /*pModel*/) {}
    // A pop-up menu at the pointer whose entries a false in vEnabled greys, an empty entry being a
    // separator; the chosen position or -1. By default the plain menu.
    virtual int ShowMenu(const std::vector<std::string>& vEntries, const std::vector<bool>& /*vEnabled*/)
    {
        return ShowPopupMenu(vEntries);
    }
};

// The installed view notices; a neutral object that does nothing while none is installed.
CModelViewNotices& ViewNotices();
