#pragma once
// CAssetMaterialPane: the "Materials" dock over the active model's material records. It lists the
// materials that are not sets (sets have their own pane), shows the chosen one in its preview and in
// twelve map slots (a value or colour, a texture button that opens the map editor and takes dropped
// image files, an enable button), and holds the season curve as the property container "MaterialPane".
//
// The pane keeps the shown material by its record index, checked against the library before every use
// (an undo or a rebind may leave it past the records or on a set); the map editor keeps its material by
// ID and is told after every refresh. Every edit records one undo entry of the library first, then
// changes the record, then asks for a redraw. Slots return at once while the pane fills its controls
// (and while it waits for an answer to its question box).
//
// Threading: GUI thread only.

#include "ui/assets/CAssetPane.h"

#include "assets/CAssets.h"
#include "framework/OrlPropertyContainer.h"

#include <QColor>
#include <QPointer>

#include <array>
#include <functional>
#include <string>
#include <vector>

class CColorButton;
class CDoubleSpinBox;
class CMapDialog;
class COpenGLPushButton;
class CSplineProperty;
class CNoAdjustComboBox;
class QAction;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QMimeData;
class QResizeEvent;
class QShowEvent;
class QToolButton;
class Ui_AssetMaterialPane;

// Whether twelve map boxes of the given width, each 4/3 as high as wide, fit into the area.
bool DoesFit(int nWidth, int nHeight, int nSize);

// Where ArrangeMaps puts the twelve map boxes in a viewport: the largest box width that fits (at least
// the minimum (scaling + 1) x 50), the columns, each box's size and place, and the height they take.
struct SMapLayout
{
    int m_nFit = 0;
    int m_nColumns = 0;
    int m_nBoxWidth = 0;
    int m_nBoxHeight = 0;
    int m_nMinimumHeight = 0;
    std::array<int, MAP_COUNT> m_anX{};
    std::array<int, MAP_COUNT> m_anY{};

    // Null (no columns) for a viewport without area.
    static SMapLayout Compute(int nWidth, int nHeight, float fScaling);
};

class CAssetMaterialPane : public CAssetPane, public OrlPropertyContainer
{
    Q_OBJECT

public:
    // The editors the pane opens that live above it: the UV-area editor (made once, its signal
    // UVAreaChanged(bool) heard by UVEdited; shown for an area of a material) and the cutout editor of a
    // material. A pane without them opens nothing.
    struct SEditorHooks
    {
        std::function<QWidget*(QWidget* pParent)> m_fnCreateUVEditor;
        std::function<void(QWidget* pEditor, CAssets* pAssets, CAssets::SMaterial* pMaterial, int nArea)>
            m_fnShowUVEditor;
        std::function<void(int nMaterialId)> m_fnEditCutout;
    };
    // One row of the cutout tab (row 0 the main cutout mesh, row k supplemental entry k - 1) and of the
    // UV tab (row k area k).
    struct SCutoutRow
    {
        QWidget* m_pRow = nullptr;
        CNoAdjustComboBox* m_pCombo = nullptr;
        QPushButton* m_pEdit = nullptr;
        QToolButton* m_pGoTo = nullptr;
        QToolButton* m_pDelete = nullptr;
    };
    struct SUVRow
    {
        QWidget* m_pRow = nullptr;
        QPushButton* m_pEdit = nullptr;
        QToolButton* m_pDelete = nullptr;
    };

    explicit CAssetMaterialPane(QWidget* pParent = nullptr);
    ~CAssetMaterialPane() override;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // After the season curve was edited: the shown material takes the curve (Max when it has fewer than
    // two points) and the model recomputes.
    void Calculate() override;

    void SelectionChanged(CTreeModel* pModel) override;
    void UpdateControls() override;
    // Repaints the preview, the twelve thumbnails and the open map editor.
    void RedrawPreview();
    QWidget* GetDragWidget() const;
    // The drag's data of the shown material: its kind (1), record index and ID under "DV_Material"
    // (owned by the caller); null without a shown material.
    QMimeData* MakeDragData() const;

    // The record index of the shown material, -1 without one.
    int GetCurrentIndex() const { return m_nCurrentIndex; }
    EMapLayer GetCurrentLayer() const { return m_eCurrentLayer; }
    QGroupBox* GetMapBox(EMapLayer eLayer) const { return m_apMapBoxes[eLayer]; }
    COpenGLPushButton* GetTextureButton(EMapLayer eLayer) const { return m_apTextureButtons[eLayer]; }
    CMapDialog* GetMapDialog() const { return m_pMapDialog; }
    CSplineProperty* GetSeasonProperty() const { return m_pSeasonProperty; }
    Ui_AssetMaterialPane* GetForm() const { return m_pUi; }
    // The undo label of a layer's edits: its map name in lower case and " change".
    static std::string LayerLabel(EMapLayer eLayer);
    // Applies the add/remove dialog's accepted entries under one undo entry: new and duplicated records
    // made, the others deleted, the plain materials put in the entries' order and names (the sets keep
    // their places), then the first new material shown, or nShownId's.
    void ApplyMaterialList(std::vector<SAssetInfo> vEntries, int nShownId);
    void SetEditorHooks(SEditorHooks sHooks) { m_sEditorHooks = std::move(sHooks); }
    const std::vector<SCutoutRow>& GetCutoutRows() const { return m_vCutoutRows; }
    const std::vector<SUVRow>& GetUVRows() const { return m_vUVRows; }
    QWidget* GetUVEditor() const { return m_pUVEditor; }
    // Places the twelve map boxes in the maps area's viewport (nothing while it has no area).
    void ArrangeMaps();

signals:
    // A new preview picture was stored with the shown material: the set pane shows it on its rows.
    void PreviewPictureStored();

public slots:
    void NameComboChange(int nIndex);
    // One material per chosen image file, with its companion maps (File > Import material asset).
    void AddSpecial();
    // The add/remove dialog over the plain materials; an accepted list is applied under one undo entry.
    void AddRemove();
    // The copy menu's actions, told apart by their data: 0 copy, 1 paste (the target keeps its name and
    // ID), 2 paste new, 3 duplicate (both a new material with a unique name, shown), 4 paste map
    // adjustments (files, colours and enabled states stay).
    void slotCopyPaste(bool bChecked);
    // Drags the shown material ("DV_Material"); returns when the drag has ended.
    void Drag();
    void EndScroll();
    void MapColorButton();
    void MapEnabledButton();
    void ColorChanged(QColor cColor);
    void MapValueChanged(double dValue);
    void MapValueDone();
    void MapValueStartScroll();
    void MapImageButton();
    void MapEdited(bool bSaveForUndo, bool bForceReload);
    void SlotSeasonCurve();
    void RenderPreviewImage();
    void TextureFileDropped(QString strPath);

    // The settings tab: each stores its control's value in the shown material under one undo entry.
    void TwoSidedToggled(bool bOn);
    // The slider holds the square of the amount in steps of 1/10000.
    void VariationAmountChange(int nValue);
    void VariationColorClicked();
    // One "variation change" per opening of the colour picker, however often the colour changes.
    void VariationColorChanged(QColor cColor);
    void BackMaterialChanged(int nIndex);
    void UnwrapActionChanged(int nIndex);
    void AtlasChanged(int nIndex);
    void AtlasNameChanged();
    // A new maximum resolution reads every map of the material again.
    void ResolutionComboChanged(int nSelection);
    void UserData();
    // "Make New Set...": a set of the shown material alone, shown in the set pane.
    void MakeGroup();

    // The cutout and UV tabs; a row's slot finds its row by the sending widget.
    void AddMesh();
    void CutoutMeshChanged(int nIndex);
    // "Edit...": a row without a mesh gets a new embedded one ("<name> Cutout") under one undo entry with
    // the row's change; the mesh is shown in the mesh pane and the cutout editor opened.
    void GenerateMesh();
    void GoToMesh();
    void DeleteSupplementalMesh();
    // A new unit-square area with a unique name ("Area", "Area_2", ...), opened in the UV editor.
    void AddUV();
    void EditUV();
    void UVEdited(bool bSaveForUndo);
    void DeleteUV();
    // The areas' file: an export reports a file it cannot write (the old one stays), an import one it
    // cannot read or whose root is not "UVAreas"; imported areas are added after the material's own.
    void SaveUVs();
    void LoadUVs();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void CreateMap(const QString& strCaption, EMapLayer eLayer, bool bColor);
    void ConnectSettings();
    void ConnectManagement();
    void ConnectLists();
    // The refresh of the cutout and UV rows from the shown material.
    void ShowLists(const CAssets::SMaterial& sMaterial);
    static int CutoutIdOfRow(const CAssets::SMaterial& sMaterial, int nRow);
    // The field a cutout row edits; null for a row past the material's list.
    static int* CutoutSlotOfRow(CAssets::SMaterial& sMaterial, int nRow);
    // After a list's change: every pane bound again (with bRepopulate), the mesh assets told, the pane
    // refreshed.
    void AfterListChange(bool bRepopulate);
    void SaveLoadUVs(bool bSave);
    // After a new record was appended: the mapping, the refresh, the new record shown (pending events
    // run once between two refreshes, the slots keeping still).
    void ShowNewMaterial();
    // The refresh of the settings tab from the shown material.
    void ShowSettings(const CAssets::SMaterial& sMaterial);
    // Records the undo entry of a setting's change: the shown material then, or null (and nothing
    // recorded) while the pane fills its controls or shows none.
    CAssets::SMaterial* RecordSettingChange(const char* pszLabel);
    // Whether a spin box's value is to be stored in the shown material's member: during a drag-spin
    // (recorded at its start), or after a finished edit that changed the value, which records its entry
    // here.
    bool StartSpinBoxChange(const QDoubleSpinBox* pSpin, float CAssets::SMaterial::*pfValue,
                            const char* pszLabel);
    // What the model is told after a number field of the settings tab stored its value.
    using NumberStored = void (*)(CTreeModel& cModel);
    // Wires a number field of the settings tab to the shown material's member: a spin's start records the
    // undo entry of the whole spin and each of its steps is stored, a typed value is stored when the
    // editing finishes; after each store the model is told and the views redrawn.
    void ConnectNumberField(CDoubleSpinBox* pSpin, const char* pszLabel, float CAssets::SMaterial::*pfValue,
                            NumberStored fnStored);
    void StoreNumberField(const CDoubleSpinBox* pSpin, const char* pszLabel,
                          float CAssets::SMaterial::*pfValue, NumberStored fnStored);
    // The refresh of the map slots: the shown material's maps, or none.
    void ShowMaps(CAssets::SMaterial* pMaterial);
    // The shown material when the index still names a plain material of the bound library, else null.
    CAssets::SMaterial* ShownMaterial() const;
    // One undo entry named for the current layer, then the shown material as it is after it (null for
    // none): what a map edit changes is looked up again once its undo entry is recorded.
    CAssets::SMaterial* RecordLayerUndo();
    void SetCurrentLayer(EMapLayer eLayer);
    // Lets go of the shared colour picker when the shown material or layer changed since it opened.
    void LetGoOfColorIfMoved();
    // After a map's change: the Height layer's data rebuilt, the preview repainted, the views redrawn.
    void AfterMapChange(CAssets::SMaterial& sMaterial, EMapLayer eLayer, bool bNotifyHeight);
    void RepaintPreview();
    void Redraw();
    bool Guarded() const;

    Ui_AssetMaterialPane* m_pUi = nullptr;
    EMapLayer m_eCurrentLayer = MAP_COLOR;
    std::array<QGroupBox*, MAP_COUNT> m_apMapBoxes{};
    std::array<QWidget*, MAP_COUNT> m_apValueWidgets{};
    std::array<QToolButton*, MAP_COUNT> m_apEnableButtons{};
    std::array<COpenGLPushButton*, MAP_COUNT> m_apTextureButtons{};
    CMapDialog* m_pMapDialog = nullptr;
    SEditorHooks m_sEditorHooks;
    std::vector<SCutoutRow> m_vCutoutRows;
    std::vector<SUVRow> m_vUVRows;
    // Made on first use, a child of the main window.
    QPointer<QWidget> m_pUVEditor;
    int m_nCurrentIndex = -1;
    CColorButton* m_pVariationButton = nullptr;
    // The material whose variation colour the shared colour picker edits (-1: none).
    int m_nVariationMaterialId = -1;
    bool m_bUpdating = false;
    bool m_bCopyValid = false;
    bool m_bSpinActive = false;
    bool m_bUndoPending = false;
    CAssets::SMaterial m_sCopyBuffer;
    CSplineProperty* m_pSeasonProperty = nullptr;
    std::string m_strRememberedColorFile;
    std::array<QAction*, 5> m_apCopyPasteActions{};
    // What the shared colour picker was opened for: the material's ID and the layer (-1: not open).
    int m_nColorMaterialId = -1;
    int m_nColorLayer = -1;
};
