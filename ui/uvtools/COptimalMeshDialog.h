#pragma once
// COptimalMeshDialog: the cutout editor. A modal dialog in which the user turns a material's texture into a
// flat outline mesh for a mesh asset: the canvas (COptimalMeshWidget) holds the editing state, the form's
// tool buttons choose its mode, the paint controls drive its brushes, the mesh options drive the build
// (geometry/CutoutMesh) that runs on every edit, and three slot previews show the asset's High, Med and
// Low levels. The material choice is written into the mesh asset at once; every other edit stays in the
// editor until a level is stored, and leaving with edits asks first.
//
// The editor takes no undo or redo keys: the document under it must not change while it holds the mesh.
//
// Threading: GUI thread only; the build's and the opacity threshold's loops run on OpenMP workers that
// write only their own elements.

#include "ui/widgets/CClickAwayDialog.h"

#include "assets/CAssets.h"
#include "framework/OrlVector.h"

#include <QMessageBox>

#include <vector>

class CAutoGenerationDialog;
class CMiniColorDialog;
class CTreeModel;
class QColor;
class Ui_OptimalMeshDialog;

// A question box that stays in front of the editor: it takes activation back whenever it loses it.
class CTopMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* pEvent) override;
};

class COptimalMeshDialog : public CClickAwayDialog
{
    Q_OBJECT

public:
    explicit COptimalMeshDialog(QWidget* pParent = nullptr);
    ~COptimalMeshDialog() override;

    // The model whose textures and texture-preview program the canvas and the opacity render use (not
    // owned), standing for the active tree window's model.
    void SetModel(CTreeModel* pModel);

    // Binds the editor to the mesh (steps of Show before the dialog runs); then Show runs it modally and
    // returns the dialog's result.
    void Bind(CAssets* pAssets, CAssets::SMesh* pMesh);
    int Show(CAssets* pAssets, CAssets::SMesh* pMesh);

    // The mesh's ID when "Show all meshes" is on and the band is the default one; else -1.
    int MeshID() const;

    // The opacity of the current material straightened as the canvas shows it, rendered offscreen and
    // thresholded (nRows rows; the mask marks black when bOverlay); an empty raster, width and height 0,
    // when none can be made.
    void RenderOpacity(int nRows, bool bOverlay, int& nWidth, int& nHeight, std::vector<bool>& vOpacity);
    // Rebuilds the outline mesh from the canvas and the mesh options; the final points and triangles.
    void MakeMesh(std::vector<OrlVec3>& vPoints, std::vector<int>& vIndices);
    void RecomputeGeometry();
    // Refills the section menu: count sections ("Section 1" at least), a separator, "New section".
    void UpdateLayerMenu(int nCount, int nCurrent);
    // Outline points and the pivot from the texture's opacity, straightened and with the painted mask
    // blacked out (slices, with a centre line or not, or adaptive; a count below 1 reads the popup's
    // slider); "Mirror" goes off. Without an opaque pixel nothing else changes.
    void Generate(bool bSlices, bool bCenter, int nPoints);
    // After a slot was loaded: compare the next nChecks rebuilds with level nSlot.
    void ArmMismatchCheck(int nSlot, int nChecks);

    bool IsChanged() const { return m_bChanged; }
    CAutoGenerationDialog* AutoGenerationDialog() const { return m_pAutoGenerationDialog; }
    bool IsMismatch() const { return m_bMismatch; }
    int MismatchChecks() const { return m_nMismatchChecks; }
    const std::vector<bool>& Opacity() const { return m_vOpacity; }
    int OpacityWidth() const { return m_nOpacityWidth; }
    int OpacityHeight() const { return m_nOpacityHeight; }

public slots:
    void IntChanged(int nValue);
    void AngleChanged(int nValue);
    void Other();
    void ModeChange();
    void MaskChange();
    void ResetPoints();
    void ResetMask();
    void ColorClicked();
    void ColorChanged(QColor cColor);
    void BrushChanged(int nValue);
    void ResetColor();
    void ResetAnchors();
    void ColorTypeChanged();
    void CenterMoved();
    void MaterialChanged(int nIndex);
    void SaveButton();
    void LoadButton();
    void UpdatePreviews();
    void StraightenLinear();
    void StraghtenReset();
    void GenerateSlices();
    void GenerateSlicesCenter();
    void GenerateAdaptive();
    void ResetRotate();
    void OpacityThresholdChanged(int nValue);
    void OpacityThresholdChanged();
    void AutoGeneration();
    void LayerChoice(int nIndex);
    void Done();

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    // Applies the checked material (or none) to the canvas with the display switches.
    void ApplyMaterialToCanvas();
    CAssets::SMaterial* CurrentMaterial() const;
    // The level a Save or Load button stands for: 1 Med, 2 Low, else 0 (High).
    int SlotOf(const QObject* pSender) const;
    // "Delete current layer" of the "Clear/Fill" menu.
    void DeleteCurrentLayer();

    Ui_OptimalMeshDialog* m_pUi = nullptr;
    bool m_bUpdating = false;
    CAssets* m_pAssets = nullptr;
    CAssets::SMesh* m_pMesh = nullptr;
    int m_nOpacityWidth = 0;
    int m_nOpacityHeight = 0;
    std::vector<bool> m_vOpacity;
    int m_nMismatchChecks = 0;
    bool m_bMismatch = false;
    int m_nLoadedSlot = 0;
    bool m_bChanged = false;
    CMiniColorDialog* m_pColorDialog = nullptr;
    CAutoGenerationDialog* m_pAutoGenerationDialog = nullptr;
    CTreeModel* m_pModel = nullptr;
};
