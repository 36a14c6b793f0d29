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

#include <array>
#include <string>

class CColorButton;
class CMapDialog;
class COpenGLPushButton;
class CSplineProperty;
class QAction;
class QGroupBox;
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
    explicit CAssetMaterialPane(QWidget* pParent = nullptr);
    ~CAssetMaterialPane() override;
    CAssetMaterialPane(const CAssetMaterialPane&) = delete;
    CAssetMaterialPane& operator=(const CAssetMaterialPane&) = delete;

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
    // Places the twelve map boxes in the maps area's viewport (nothing while it has no area).
    void ArrangeMaps();

public slots:
    void NameComboChange(int nIndex);
    // One material per chosen image file, with its companion maps (File > Import material asset).
    void AddSpecial();
    // The add/remove dialog over the plain materials; an accepted list is applied under one undo entry.
    void AddRemove();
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

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void CreateMap(const QString& strCaption, EMapLayer eLayer, bool bColor);
    // The refresh of the map slots: the shown material's maps, or none.
    void ShowMaps(CAssets::SMaterial* pMaterial);
    // The shown material when the index still names a plain material of the bound library, else null.
    CAssets::SMaterial* ShownMaterial() const;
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
    int m_nCurrentIndex = -1;
    CColorButton* m_pVariationButton = nullptr;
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
