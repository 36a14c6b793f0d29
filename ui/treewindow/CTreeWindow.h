#pragma once
// CTreeWindow: the window of one open model document. It is the document itself (CTreeDocument, which
// holds the model) together with the window's own view state. Without a widget it is what the
// command-line mode loads and exports; in the program's window it is hosted by a group widget in a
// document tab (InitializeGui), whose OpenGL widget owns it. The views, tool bars and input handling of
// the tab come with the 3D display system.
//
// Threading: GUI thread only.

#include "model/document/CTreeDocument.h"

#include "framework/OrlPrimitives.h"

#include <functional>
#include <string>
#include <vector>

class CDisplaySystemGroupWidget;
class CDisplaySystemWidget;
class CForceObject;
class OrlDisplayObject;
class OrlPropertyContainer;
class QMimeData;

// A Qt menu of the entries popped up at the pointer: the chosen entry's position, -1 when it is closed
// without a choice.
int PopupMenuAtCursor(const std::vector<std::string>& vEntries);

class CTreeWindow : public CTreeDocument
{
public:
    CTreeWindow() = default;

    // --- The window in its tab (CTreeWindow.cpp) ---
    // Takes the group widget's OpenGL widget as the window's view widget.
    void InitializeGui(CDisplaySystemGroupWidget* pGroupWidget);
    // The view widget; null without a tab (the command line).
    CDisplaySystemWidget* GetViewWidget() const { return m_pViewWidget; }
    // First-time set-up once the tab shows the window.
    void OnCreate() override;
    bool IsCreated() const { return m_bCreated; }
    // Advances the window's animations by the elapsed time; true while anything still moves.
    bool Advance();
    // Completes a pending pick of a generator in the view.
    void ResolveGeneratorPick() {}
    // The selected objects of the window: the window itself when it is selected, then the model's.
    void CollectSelectedComponents(std::vector<OrlPropertyContainer*>& vSelected);
    // The reaction to a selection change with the selected objects.
    void HandleChangeoOfSelectionWithObjects(std::vector<OrlPropertyContainer*>& vSelected);
    // Selects or deselects everything of the window's model.
    void SelectAll(bool bSelect);
    // Removes the window's anchors (before an undo); the views hold none yet.
    void DeleteAnchors() {}
    // Asks for a redraw of the active view.
    void Redraw() override;

    // The figure height the window was made with; when above 0 it stands in for the preference in
    // command-line runs.
    float GetManHeight() const { return m_fManHeight; }
    void SetManHeight(float fHeight) { m_fManHeight = fHeight; }

    // 0 generator editing, 1 node editing, 2 free-hand editing.
    int GetEditMode() const { return m_nEditMode; }
    void SlotGeneratorEdit() { m_nEditMode = 0; }
    void SlotNodeEdit() { m_nEditMode = 1; }
    void SlotFreehandEdit() { m_nEditMode = 2; }
    void ForceGeneratorEditing() { SlotGeneratorEdit(); }
    void ForceNodeEditing() { SlotNodeEdit(); }
    float GetControlPointSizeScalar() const { return 1.0f; }
    float GetNormalSize() const { return 1.0f; }
    // True when the action key is held in a free-hand drawing tool; never without a view.
    bool IsHandDrawKeyPressed() const { return false; }
    bool ConserveGraphicsCardMemory() const { return m_bConserveGraphicsCardMemory; }

    // Drawing without vertex buffers, set once they failed.
    bool m_bImmediateMode = false;
    bool m_bImmediateModeSkins = false;
    // 16 after a "Shape Control:" hint.
    int m_nHintFlags = 0;
    bool m_bBeautyRender = false;
    bool m_bUpdateNodeManipulators = false;
    bool m_bSkipNextSwap = false;
    bool m_bConserveGraphicsCardMemory = false;

    // --- Drops on the view and added forces (CTreeWindowDrop.cpp) ---
    // A drop on the 3D view over pTarget (the object under the pointer; null for empty space), whose line
    // through the pointer is cPickLine. Data of exactly the size of an asset record is the asset dragged
    // from an asset pane: in node or free-hand editing a material dropped on a node with UV tiles first
    // marks the tile under the line, with the UV area chosen from a menu of the material's areas ("Whole
    // map" or none chosen: -10); then the model applies the drop. Any other data drops nothing. The
    // model's hover object is cleared in every case. True when an asset reached the model.
    bool DropAsset(const QMimeData& cData, OrlDisplayObject* pTarget, const OrlLine& cPickLine);
    // Adds a force: nValue 0..10 of that type, 11 + i a geometry force whose mesh is the library's mesh
    // asset at list position i, named after it (a position outside the list leaves the mesh unset and
    // the type's name). Placed at FindClosestPositivePoint of the last pick line, named uniquely among
    // the model's forces and recorded as the new object "new force".
    CForceObject* AddForce(int nValue);
    // The point of the line closest to the centre of the model's extents (the origin when they are
    // empty), or where the line crosses the ground when that point lies below it; the origin for a line
    // whose ends coincide.
    OrlVec3 FindClosestPositivePoint(const OrlLine& cLine);
    // Pops up a menu of the entries at the pointer and answers the chosen entry's position, -1 when it
    // was closed without a choice. A menu of Qt widgets by default; tests put their own choice here.
    std::function<int(const std::vector<std::string>&)> m_fnPopupMenu = PopupMenuAtCursor;
    // The line through the pointer at the last drop.
    OrlLine m_cLastPickLine;

private:
    CDisplaySystemWidget* m_pViewWidget = nullptr;
    bool m_bCreated = false;
    float m_fManHeight = 0.0f;
    int m_nEditMode = 0;
};
