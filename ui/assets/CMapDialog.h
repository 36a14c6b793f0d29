#pragma once
// CMapDialog: the popup editor of one map layer of a material: where its pixels come from (an image file,
// recoloured through a curve, or a generated linear gradient, radial gradient or noise), which channel a
// single-channel layer uses, and the colour adjustments. It never writes into the material itself: every
// change goes out as MapEdited(bSaveForUndo, bForceReload) and the receiver (the material pane) copies
// the popup's settings into the map with CopyIntoMap and records the undo step.
//
// Changes are coalesced: the first change starts a single-shot timer (100 ms unless set otherwise) that
// is not restarted by later ones, so the receiver hears at most once an interval; a pending change is
// delivered at once when the popup hides. Reload, paste and reset send at once. The start of a gesture
// (a slider press, a click, a combo choice, a spin start) asks for an undo step; the moves that follow
// do not.
//
// The popup keeps the shown material by its ID: the record is found again in the bound model's library
// whenever it is used, and after every undo or redo typed in the popup (which may replace the library's
// records), when the widgets show the map as the step left it; the popup hides when the material is
// gone. A seed beyond the 32-bit range is held to 2147483647.
//
// It is a click-away popup (hides when it loses activation) and a property container that owns the four
// colour curves of the map kinds, which the shared curve editor edits; Calculate runs after such an
// edit. Colours are edited in the popup's own colour picker, which is let go whenever another map is
// shown.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include "assets/CAssets.h"
#include "framework/OrlPropertyContainer.h"

#include <QByteArray>
#include <QPointer>

class CColorButton;
class CMiniColorDialog;
class COpenGLPreview;
class CSplineButton;
class CSplineProperty;
class CTreeModel;
class QSurfaceFormat;
class QTimer;
class Ui_CMapDialog;

class CMapDialog : public CClickAwayDialog, public OrlPropertyContainer
{
    Q_OBJECT

public:
    // A null format keeps Qt's default one for the preview (the pane passes the tree views' format).
    explicit CMapDialog(QWidget* pParent = nullptr, const QSurfaceFormat* pFormat = nullptr);
    ~CMapDialog() override;

    bool event(QEvent* pEvent) override;
    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // After the curve editor changed one of the four curves: a forced reload is pending, the change is
    // announced and the curve buttons show the new curves.
    void Calculate() override;

    // The model whose library holds the shown material and whose shaders draw the preview (not owned;
    // null: none, the material pointer is then used as given).
    void SetModel(CTreeModel* pModel);
    // Loads the layer's map into the widgets, shows the popup with its top-right corner at cPoint (global)
    // and connects MapEdited to the receiver's slot (a SLOT() signature), replacing any earlier
    // connection. A file map without a file name opens the file chooser at once.
    void EditMap(CAssets::SMaterial* pMaterial, EMapLayer eLayer, const QObject* pReceiver,
                 const char* pszSlot, QPoint cPoint);
    // Writes the popup's settings into a map record; the material's other fields stay.
    void CopyIntoMap(CAssets::SMaterial::SMap* pMap);
    void RedrawPreview();
    // Finds the shown material again after its library changed (an undo, a redo, a deletion): the widgets
    // and the preview show it as it now is; a pending change is dropped; the popup hides when the
    // material is gone.
    void AssetsChanged();

    // The shown material (found again in the bound library), or null; its ID and the layer.
    CAssets::SMaterial* GetMaterial();
    int GetMaterialId() const { return m_nMaterialId; }
    EMapLayer GetLayer() const { return m_eLayer; }
    // The coalescing interval in milliseconds (tests set longer ones).
    void SetUpdateInterval(int nMs);
    int GetUpdateInterval() const { return m_nUpdateInterval; }
    // Whether a change waits for the timer.
    bool IsUpdatePending() const;
    COpenGLPreview* GetPreview() const;

    // --- The arithmetic of the controls, shared with the tests ---
    // The six signed adjustments: position s stands for (s / 10000)^2, negative for a negative s; a value
    // is shown at sqrt(|v|) x 10000 truncated (0 for a value that is not finite).
    static float SignedSquareValue(int nPosition);
    static int SignedSquarePosition(float fValue);
    // Minimum, maximum and recolour strength: s / 10000, and 10000 v truncated.
    static float LinearValue(int nPosition);
    static int LinearPosition(float fValue);
    // A seed as the map stores it: truncated and held to 0 ... 2147483647.
    static int SeedFromValue(double dValue);
    static constexpr double c_dLargestSeed = 2147483647.0;
    // Layer classes: the single-channel layers (Opacity, Gloss, Metallic, SubsurfaceAmount, AO, Height);
    // every other layer is an RGB layer.
    static bool IsSingleChannelLayer(EMapLayer eLayer);
    // The title of the map's group: "Map", with the size when the map's image is larger than 16 pixels,
    // and the size of the texture that holds it when that differs.
    static QString MapTitle(const CAssets::SMaterial::SMap& sMap, float fTextureWidth, float fTextureHeight);

signals:
    void MapEdited(bool bSaveForUndo, bool bForceReload);

public slots:
    void Browse();
    void FilenameEdited();
    void ResetFilename();
    void Reload();
    void SliderPressed();
    void SliderMoved(int nValue);
    void FileSlider(int nValue);
    void ResetSlider();
    void Checkbox();
    void Combobox(int nIndex);
    void ColorClicked();
    void ColorChanged(QColor cColor);
    void EditColorSpline();
    void GenStartSpin();
    void GenValueChanged(double dValue);
    void GenEndSpin();
    void GenNoiseRandom();
    void CopyPaste();
    void EmitTimer();

protected:
    void hideEvent(QHideEvent* pEvent) override;
    void UndoKeyForwarded() override;

private:
    void NeedsUpdate();
    void LoadWidgets(const CAssets::SMaterial::SMap& sMap);
    void BindCurveButtons();
    void EnableForLayer();
    // Paste (from the copy buffer) or reset: the adjustments of the enabled widgets only, then one
    // MapEdited at once.
    void ApplyAdjustments(const CAssets::SMaterial::SMap& sSource, bool bReset);
    void CopyAdjustments();
    // Drops the colour picker's hold on the popup's colour buttons.
    // Forgets the material (gone, or of another library), hidden.
    void LetGoOfMaterial();
    void LetGoOfColor();
    CSplineProperty* CurveOf(const QObject* pButton) const;

    Ui_CMapDialog* m_pUi = nullptr;
    CAssets::SMaterial* m_pMaterial = nullptr;
    int m_nMaterialId = -1;
    CTreeModel* m_pModel = nullptr;
    EMapLayer m_eLayer = MAP_COLOR;
    QTimer* m_pUpdateTimer = nullptr;
    int m_nUpdateInterval = 100;
    bool m_bSaveForUndo = false;
    bool m_bForceReload = false;
    bool m_bLoading = false;
    bool m_bSpinning = false;
    CMiniColorDialog* m_pColorDialog = nullptr;
    CColorButton* m_pColorButton = nullptr;
    CSplineProperty* m_pFileSpline = nullptr;
    CSplineProperty* m_pLinearSpline = nullptr;
    CSplineProperty* m_pRadialSpline = nullptr;
    CSplineProperty* m_pNoiseSpline = nullptr;
    bool m_bClipboardFull = false;
    CAssets::SMaterial::SMap m_cClipboardMap;
};
