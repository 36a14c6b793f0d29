#pragma once
// CAssetMeshPane: the "Meshes" dock over the active model's mesh records. It lists the meshes, shows
// the chosen one's three levels of detail (a file field, browse, reload and export per level), its
// preview with the level shown and its counts, and its transform, wind, scale and collision settings.
//
// The pane keeps the shown mesh by its record index, checked against the library before every use (an
// undo or a rebind may leave it past the records). Every edit records one undo entry of the library
// first, then changes the record, then tells the model that its meshes changed. Slots return at once
// while the pane fills its controls (and while it waits for an answer to a question box).
//
// Threading: GUI thread only.

#include "ui/assets/CAssetPane.h"
#include "ui/widgets/CMyLineEdit.h"

#include "assets/CAssets.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

class CDoubleSpinBox;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QResizeEvent;
class Ui_AssetMeshPane;

// The file filter of mesh files, for the open dialogs and the drop test.
inline constexpr const char g_strMeshLoadFilter[] =
    "Supported meshes (*.dvh *.obj *.dvr *.fbx *.xml);;Dravolith mesh (*.dvh);;Wavefront object (*.obj);;"
    "Autodesk FBX (*.fbx);;Dravolith raw file (*.xml);;All files (*.*)";

class CAssetMeshPane : public CAssetPane, public CCMyLineEditBuddy
{
    Q_OBJECT

public:
    explicit CAssetMeshPane(QWidget* pParent = nullptr);
    ~CAssetMeshPane() override;

    void SelectionChanged(CTreeModel* pModel) override;
    void UpdateControls() override;
    // With bForce the preview reads its mesh again; then it is repainted and the controls refilled.
    void RedrawPreview(bool bForce);
    int GetPreviewRedraws() const { return m_nPreviewRedraws; }

    // Runs the cutout editor (a tool above the asset panes, which the shell installs) on a mesh of the
    // model's library, modally; the editor stores what it makes into the mesh.
    using CutoutEditorRunner = std::function<void(CTreeModel* pModel, CAssets::SMesh* pMesh)>;
    void SetCutoutEditorRunner(CutoutEditorRunner fnRun) { m_fnRunCutoutEditor = std::move(fnRun); }

    // The record index of the shown mesh, -1 without one.
    int GetCurrentMesh() const { return m_nCurrentMesh; }
    Ui_AssetMeshPane* GetForm() const { return m_pUi; }
    void CMyLineEditFocusIn(CMyLineEdit* pEdit) override;

    // The combo item of an orientation code (codes 6-9 first, then 0-5), and back.
    static int OrientIndexOfCode(int nCode);
    // The wind combo item of a wind axis: the axis is Z when z is not 0, else X when x is not 0, else
    // Y; 3 more when its component is negative.
    static int WindIndexOf(const OrlVec3& vecWind);
    // The ripple combo item: 0 along the normal, else 2 for a y, 1 for an x, 3 otherwise.
    static int RippleIndexOf(bool bAlongNormal, const OrlVec3& vecDirection);
    // The square root of the texture area of the level's triangles; triangles that name a vertex the
    // level does not hold are left out.
    static float TextureScale(const SMeshInfo::SLod& sLod);
    // The counts text of a level: "V:%1  F:%2", and "  A:%3" when it has anchors.
    static QString StatsText(const SMeshInfo::SLod& sLod, bool bQuads);

    // --- Mesh files ---
    // The files of levels 1 and 2 that lie beside the level-0 file strPath: the file names of the folder
    // (by name, letter case ignored) after strPath that share its stem and end in "lod" and digits. The stem is the base
    // name without trailing digits and a final "lod" (letter case ignored); a name that does not end in
    // "lod" so is its own stem. Empty strings for levels not found.
    static void FindLodFiles(const std::string& strPath, std::string& strLod1, std::string& strLod2);
    // The same walk over a listing given in folder order (names without the folder).
    static void FindLodFilesIn(const std::string& strPath, const std::vector<std::string>& vNames,
                               std::string& strLod1, std::string& strLod2);
    // Whether a dragged file's extension is one of the load filter's ("*." for none).
    static bool IsMeshFileName(const std::string& strPath);
    // The drag data of a mesh: the "DV_Mesh" record (kind 2, index, id).
    static QMimeData* MakeDragData(int nIndex, int nId);

public slots:
    void NameComboChange(int iCurrentIndex);
    // One mesh per chosen file ("Open Mesh"), named after it, its lower levels found beside it, all
    // three levels read; one undo entry per mesh (File > Import mesh asset).
    void AddSpecial();
    // The add/remove dialog over the meshes; an accepted list is applied under one undo entry.
    void AddRemove();
    void Browse();
    void Reload();
    void FixWinding(bool bState);
    void FlipNormals(bool bState);
    void DraftIsSimple(bool bState);
    void Filename();
    // The copy and paste menu's entries (the action's data: 0 Copy, 1 Paste, 2 Paste new, 3 Duplicate).
    void slotCopyPaste(bool bChecked);
    void CollisionScaleStartScroll();
    void WeightStartScroll();
    void CollisionScaleChanged(double dValue);
    void WeightChanged(double dValue);
    void CollisionScaleDone();
    void WeightDone();
    void EndScroll();
    void Drag();
    void FlipChange(int iCurrentIndex);
    void OrientChange(int iCurrentIndex);
    void WindChange(int iCurrentIndex);
    void RippleChange(int iCurrentIndex);
    void LodIndexChanged(int nIndex);
    // Writes the level as an OBJ file; a write that fails leaves the level's file as it was.
    void Export();
    void SlotCollection(bool bState);
    void SlotSpineStyle(int iCurrentIndex);
    void SlotPivotStyle(int iCurrentIndex);
    void SlotAlignmentHelp(bool bState);
    void MoreChanged(int nIndex);
    void ScaleStartScroll();
    void ScaleChanged(double dValue);
    void ScaleDone();
    void ComputeScale();
    // The shown mesh in the cutout editor, embedded first after a question (one undo entry); a material
    // ID other than -1 becomes its cutout material.
    void EditCutout(int iMaterialID = -1);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    // Files dragged over the file fields and the preview are the pane's: a line edit would take the
    // names as text.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    // The shown mesh when the index still names a record of the bound library, else null.
    CAssets::SMesh* CurrentMesh() const;
    // The level of the widget that sent the signal (a file field or a browse, reload or export button of
    // a row), -1 for another sender.
    int SenderLod() const;
    CMyLineEdit* FileField(int nLod) const;
    // The start of an edit: null (nothing to do) while updating or without a mesh, else the shown mesh
    // after the undo entry was recorded.
    CAssets::SMesh* BeginEdit(const char* pszLabel);
    void EndEdit();
    // The mesh's levels read again after a transform change, and the controls refilled.
    void ReloadAll(CAssets::SMesh& sMesh);
    // One setting of the shown mesh (a member of the mesh record or of its file's record) stored under one
    // undo entry, the levels read again (bReload) before the model is told.
    template <class TValue, class TRecord>
    void SetMeshField(const char* pszLabel, TValue TRecord::*pField, TValue value, bool bReload);
    // A spin box's value stored into a field: one entry for a typed value, the drag's for a drag.
    void SpinDone(const char* pszLabel, float& fField, CDoubleSpinBox& cSpin);
    void StartScroll(const char* pszLabel);
    void ShowLod(int nLod);
    // The questions a pane asks; the pane's slots keep still while the box is open.
    bool Ask(const QString& strQuestion);
    // Meshes made from the files: one undo entry per file with the level search, or one for all without.
    void AddMeshes(const std::vector<std::string>& vFiles, bool bStepPerFile);

    Ui_AssetMeshPane* m_pUi = nullptr;
    int m_nCurrentMesh = -1;
    bool m_bUpdating = false;
    bool m_bScrolling = false;
    // Set while Browse hands a chosen file to Filename for a mesh whose embedded data the user gave up.
    bool m_bGiveUpEmbedded = false;
    int m_nPreviewRedraws = 0;
    bool m_bClipboardFull = false;
    // A whole mesh record, kept while the pane lives (also across models), without a combined-level cache.
    CAssets::SMesh m_cClipboardMesh;
    std::array<QAction*, 4> m_apCopyPasteActions{};
    CutoutEditorRunner m_fnRunCutoutEditor;
};
