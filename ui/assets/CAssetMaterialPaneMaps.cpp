// The material pane's twelve map slots: how they are built and laid out, what their controls change,
// and the question about companion maps when the map editor chose a new colour image.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CMapDialog.h"
#include "ui/assets/COpenGLPushButton.h"
#include "ui/assets/MaterialCompanionMaps.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/FormBuilder.h"
#include "ui/widgets/GlViewFormat.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QScrollArea>
#include <QSurfaceFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <limits>

namespace
{
// Builds the twelve map slots, computes their grid and turns their signals into changes of the
// shown material's maps. A slot's widgets sit in arrays indexed by layer, so a handler finds its
// layer from the sending widget and makes it current before it records undo, since the undo label
// is taken from the current layer. An unknown sender, such as the shared colour picker, leaves the
// current layer as it is. The spin and undo marks are shared by the number fields and the colour
// picker and join a run of small changes into one undo entry. Edits from the map editor come in
// through MapEdited, which goes by the editor's own material and layer.
template <class TWidget>
EMapLayer LayerOf(const std::array<TWidget*, MAP_COUNT>& apWidgets, const QObject* pSender,
                  EMapLayer eCurrent)
{
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        if (pSender != nullptr && apWidgets[static_cast<size_t>(i)] == pSender)
            return static_cast<EMapLayer>(i);
    }
    return eCurrent;
}

OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}
} // namespace

bool DoesFit(int nWidth, int nHeight, int nSize)
{
    // Also keeps the division below from dividing by zero.
    if (nSize <= 0)
        return false;
    const int nColumns = nWidth / nSize;
    // Rounds up, so a partly filled last row counts: 12 boxes in 5 columns need (12 + 4) / 5 = 3
    // rows. A width below two boxes gives one column of twelve, which also covers zero columns.
    const int nRows = nColumns <= 1 ? MAP_COUNT : (MAP_COUNT + nColumns - 1) / nColumns;
    // The 64-bit product cannot overflow for large sizes. In a 400 x 600 area, size 100 gives 4
    // columns and 3 rows of 133, and 399 fits; size 120 gives 3 columns and 4 rows of 160, and 640
    // does not.
    return static_cast<long long>(nRows) * ((4LL * nSize) / 3) <= nHeight;
}

// Doubles the size until it no longer fits, then halves the gap between the last fit and the first
// failure. For 400 x 600 at scaling 1 the doubling ends with 80 fitting and 160 not, and the
// halving settles on 113. That gives 3 columns of 133, rows of 150, boxes of 129 x 146 and a
// height of 596.
SMapLayout SMapLayout::Compute(int nWidth, int nHeight, float fScaling)
{
    SMapLayout sLayout;
    if (nWidth <= 0 || nHeight <= 0)
        return sLayout;
    // At scaling 1 this is (1 + 1) x 50 = 100 pixels.
    const int nMinimum = static_cast<int>((fScaling + 1.0f) * 50.0f);
    // The start value is not tested by itself: where not even 10 fits, both bounds stay at 10 and
    // the minimum width decides below.
    int nFit = 10;
    int nNext = 10;
    // A box never grows past the viewport's width; the doubling stops at the int range's end.
    while (DoesFit(nWidth, nHeight, nNext) && nNext <= nWidth)
    {
        nFit = nNext;
        if (nNext > std::numeric_limits<int>::max() / 2)
        {
            nNext = std::numeric_limits<int>::max();
            break;
        }
        nNext *= 2;
    }
    // Ten halvings bring a gap of 640 down to a single pixel; wider gaps may end a few pixels
    // short of the largest fit.
    for (int i = 0; i < 10; ++i)
    {
        // Written as a difference because the sum of both bounds could overflow an int.
        const int nMid = nFit + (nNext - nFit) / 2;
        if (DoesFit(nWidth, nHeight, nMid))
            nFit = nMid;
        else
            nNext = nMid;
    }
    sLayout.m_nFit = nFit;
    // When the minimum wins, the rows may need more height than the viewport has; m_nMinimumHeight
    // then carries the full height to the scroll area.
    const int nBox = std::max(nFit, nMinimum);
    // A viewport narrower than one box, such as 80 pixels against a minimum of 100, would give
    // zero columns and a division by zero in the next line.
    sLayout.m_nColumns = std::max(1, nWidth / nBox);
    const int nColumnWidth = nWidth / sLayout.m_nColumns;
    // Sizes past the int range (a viewport of billions of pixels) stop at its end.
    const auto Clamped = [](long long nValue)
    { return static_cast<int>(std::min<long long>(nValue, std::numeric_limits<int>::max())); };
    const int nRowHeight = Clamped((4LL * nBox) / 3);
    // Boxes are placed at full column and row steps but made 4 pixels smaller, which leaves the
    // gap between neighbours.
    sLayout.m_nBoxWidth = nColumnWidth - 4;
    sLayout.m_nBoxHeight = nRowHeight - 4;
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        // Fills row by row: with 3 columns, box 7 goes to column 1 of row 2, both counted from 0.
        const int nColumn = i % sLayout.m_nColumns;
        const int nRow = i / sLayout.m_nColumns;
        sLayout.m_anX[static_cast<size_t>(i)] = Clamped(static_cast<long long>(nColumnWidth) * nColumn);
        sLayout.m_anY[static_cast<size_t>(i)] = Clamped(static_cast<long long>(nRowHeight) * nRow);
        sLayout.m_nMinimumHeight =
            std::max(sLayout.m_nMinimumHeight, Clamped(static_cast<long long>(nRowHeight) * (nRow + 1) - 4));
    }
    return sLayout;
}

std::string CAssetMaterialPane::LayerLabel(EMapLayer eLayer)
{
    std::string strLabel = GetMapName(eLayer);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::transform(strLabel.begin(), strLabel.end(), strLabel.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strLabel + " change";
}

// Builds one slot and enters its widgets in the arrays under its layer. The kind of value widget
// chosen here, colour button or number field, is what ShowMaps and ColorChanged later test by cast
// to see what a slot holds.
void CAssetMaterialPane::CreateMap(const QString& strCaption, EMapLayer eLayer, bool bColor)
{
    auto* pBox = new QGroupBox(strCaption, this);
    auto* pLayout = new QVBoxLayout(pBox);
    pLayout->setContentsMargins(1, 1, 1, 1);
    pLayout->setSpacing(3);
    QWidget* pValue = nullptr;
    if (bColor)
    {
        auto* pButton = dvforms::NewNamed<CColorButton>(pBox, "MapColor");
        pButton->SetColor(QColor(Qt::gray));
        connect(pButton, SIGNAL(clicked()), this, SLOT(MapColorButton()));
        // A pasted colour goes straight to ColorChanged with this button as the sender, which is
        // how that slot tells it from a colour of the shared picker.
        connect(pButton, SIGNAL(pasteColor(QColor)), this, SLOT(ColorChanged(QColor)));
        pValue = pButton;
    }
    else
    {
        auto* pSpin = dvforms::NewNamed<CDoubleSpinBox>(pBox, "MapNumber");
        pSpin->setDecimals(3);
        pSpin->setSingleStep(0.001);
        // valueChanged is also emitted when code sets the value, so a refresh must run while the
        // pane's slots are guarded.
        connect(pSpin, SIGNAL(valueChanged(double)), this, SLOT(MapValueChanged(double)));
        connect(pSpin, SIGNAL(editingFinished()), this, SLOT(MapValueDone()));
        connect(pSpin, SIGNAL(StartSpin()), this, SLOT(MapValueStartScroll()));
        connect(pSpin, SIGNAL(EndSpin()), this, SLOT(EndScroll()));
        pValue = pSpin;
    }
    pValue->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pLayout->addWidget(pValue, 0);

    const QSurfaceFormat cFormat = ViewSurfaceFormat(App() != nullptr ? App()->GetViewSampleCount() : 0);
    auto* pTexture = dvforms::Named(new COpenGLPushButton(pBox, &cFormat), "MapTexture");
    pTexture->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pTexture->SetAllowDrops(true);
    pLayout->addWidget(pTexture, 0);
    connect(pTexture, SIGNAL(clicked()), this, SLOT(MapImageButton()));
    connect(pTexture, SIGNAL(FileDropped(QString)), this, SLOT(TextureFileDropped(QString)));

    // Not added to the layout, because it lies on top of the thumbnail; ArrangeMaps moves it there
    // after each layout.
    auto* pEnable = dvforms::NewNamed<QToolButton>(pBox, "MapEnabled");
    pEnable->setCheckable(true);
    // Outside a layout a child keeps the toolkit's first size (100 x 30), which covered the thumbnail.
    pEnable->resize(pEnable->sizeHint());
    pEnable->raise();
    // clicked comes only from the user, not from setChecked, so the refresh in ShowMaps does not
    // end up in MapEnabledButton.
    connect(pEnable, SIGNAL(clicked()), this, SLOT(MapEnabledButton()));

    pBox->setParent(m_pUi->m_pMaps);
    const size_t uiLayer = static_cast<size_t>(eLayer);
    // The index must be the layer's own number, since LayerOf turns the position found in these
    // arrays back into a layer.
    m_apMapBoxes[uiLayer] = pBox;
    m_apValueWidgets[uiLayer] = pValue;
    m_apTextureButtons[uiLayer] = pTexture;
    m_apEnableButtons[uiLayer] = pEnable;
}

void CAssetMaterialPane::ArrangeMaps()
{
    // A resize can arrive before the slots have been built.
    if (m_apMapBoxes[0] == nullptr)
        return;
    const QWidget* pViewport = m_pUi->m_pMapsScroll->viewport();
    const float fScaling = App() != nullptr ? App()->GetDisplayScaling(false) : 1.0f;
    // A pane not yet shown (or shown at no size) has no area to fill: nothing is placed until it has.
    const SMapLayout sLayout = SMapLayout::Compute(pViewport->width(), pViewport->height(), fScaling);
    if (sLayout.m_nColumns == 0)
        return;
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        const size_t ui = static_cast<size_t>(i);
        QGroupBox* pBox = m_apMapBoxes[ui];
        pBox->setFixedSize(sLayout.m_nBoxWidth, sLayout.m_nBoxHeight);
        pBox->move(sLayout.m_anX[ui], sLayout.m_anY[ui]);
        // Runs the box's layout at once. Otherwise the texture button would still have its old
        // position when the enable button is moved onto it below.
        pBox->layout()->activate();
        m_apEnableButtons[ui]->move(m_apTextureButtons[ui]->pos());
        m_apEnableButtons[ui]->raise();
    }
    // Lets the scroll area scroll when the rows are higher than the viewport.
    m_pUi->m_pMaps->setMinimumHeight(sLayout.m_nMinimumHeight);
}

void CAssetMaterialPane::ShowMaps(CAssets::SMaterial* pMaterial)
{
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        const size_t ui = static_cast<size_t>(i);
        const EMapLayer eLayer = static_cast<EMapLayer>(i);
        COpenGLPushButton* pTexture = m_apTextureButtons[ui];
        if (pMaterial == nullptr)
        {
            // Without a material only the texture buttons are disabled and emptied; value widgets
            // and enable buttons keep what they last showed.
            pTexture->setEnabled(false);
            pTexture->SetTexture(nullptr, eLayer);
            continue;
        }
        const CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[i];
        const bool bEnabled = sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED);
        // A number slot keeps its value in the x part of the map's colour, so both kinds of slot
        // read the same field.
        if (auto* pColor = qobject_cast<CColorButton*>(m_apValueWidgets[ui]))
            pColor->SetColor(QColor::fromRgbF(sMap.m_vecColor.x, sMap.m_vecColor.y, sMap.m_vecColor.z, 1.0));
        else if (auto* pSpin = qobject_cast<CDoubleSpinBox*>(m_apValueWidgets[ui]))
            pSpin->setValue(sMap.m_vecColor.x);
        pTexture->setEnabled(bEnabled);
        pTexture->SetTexture(pMaterial, eLayer);
        // The button floats over the thumbnail and is not disabled with it, so a map that is off
        // can be switched on again.
        m_apEnableButtons[ui]->setChecked(bEnabled);
    }
}

void CAssetMaterialPane::SetCurrentLayer(EMapLayer eLayer)
{
    // The layer is stored first, because the check that follows compares the picker's layer with
    // the new one.
    m_eCurrentLayer = eLayer;
    LetGoOfColorIfMoved();
}

void CAssetMaterialPane::LetGoOfColorIfMoved()
{
    if (m_nColorLayer < 0)
        return;
    const CAssets::SMaterial* pMaterial = ShownMaterial();
    // Compares the ID and not the index, because after a change of the list the same index may
    // name another material.
    if (pMaterial != nullptr && pMaterial->m_nId == m_nColorMaterialId && m_nColorLayer == m_eCurrentLayer)
        return;
    // Still connected, the picker would write its next colour into whatever slot is current by
    // then.
    if (App() != nullptr)
        App()->DisconnectColor(this, SLOT(ColorChanged(QColor)));
    m_nColorMaterialId = -1;
    m_nColorLayer = -1;
    // The mark may still wait for the first colour of the picker that was just let go.
    m_bUndoPending = false;
}

void CAssetMaterialPane::RepaintPreview()
{
    // repaint draws before it returns, while update would only queue the drawing, so the preview
    // is redrawn before RenderPreviewImage runs.
    m_pUi->m_pwPreview->repaint();
    RenderPreviewImage();
}

void CAssetMaterialPane::Redraw()
{
    if (App() != nullptr)
        App()->RedrawActiveDisplaySystem();
}

// Does work for the Height layer only: it marks the derived height data as out of date and, on
// request, tells the model. Repainting the preview and redrawing the views is left to the callers,
// which do both themselves.
void CAssetMaterialPane::AfterMapChange(CAssets::SMaterial& sMaterial, EMapLayer eLayer, bool bNotifyHeight)
{
    if (eLayer != MAP_HEIGHT)
        return;
    sMaterial.m_bHeightDataOutOfDate = true;
    if (bNotifyHeight && GetModel() != nullptr)
        GetModel()->RoughnessAssetsChanged(true, true, true);
}

void CAssetMaterialPane::MapImageButton()
{
    CAssets::SMaterial* pMaterial = ShownMaterial();
    auto* pButton = qobject_cast<QPushButton*>(sender());
    if (Guarded() || pMaterial == nullptr || pButton == nullptr)
        return;
    SetCurrentLayer(LayerOf(m_apTextureButtons, pButton, m_eCurrentLayer));
    // One editor is made on first use and then reused for each slot and material.
    if (m_pMapDialog == nullptr)
    {
        const QSurfaceFormat cFormat = ViewSurfaceFormat(App() != nullptr ? App()->GetViewSampleCount() : 0);
        // The editor takes Ctrl+Z to its owner window's undo: that is the main window's, also while the
        // pane floats as a window of its own.
        m_pMapDialog = new CMapDialog(parentWidget() != nullptr ? parentWidget() : this, &cFormat);
        m_pMapDialog->SetModel(GetModel());
    }
    // The colour file at opening is the baseline against which MapEdited recognises a newly chosen
    // image.
    m_strRememberedColorFile = pMaterial->m_aMaps[MAP_COLOR].m_strTexFilename;
    m_pMapDialog->EditMap(pMaterial, m_eCurrentLayer, this, SLOT(MapEdited(bool, bool)),
                          pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)));
}

void CAssetMaterialPane::MapEdited(bool bSaveForUndo, bool bForceReload)
{
    if (m_bUpdating || GetModel() == nullptr || m_pMapDialog == nullptr)
        return;
    // The editor's material and layer, found by its ID: the records may have moved since it opened.
    const int nId = m_pMapDialog->GetMaterialId();
    // The editor may stay open while another slot is made current in the pane, so its own layer
    // counts here and not m_eCurrentLayer.
    const EMapLayer eLayer = m_pMapDialog->GetLayer();
    CAssets* pAssets = GetModel()->GetAssets();
    CAssets::SMaterial* pMaterial = pAssets->FindMaterial(nId);
    // The material may have been deleted or replaced since the editor opened; the edit is then
    // dropped before an undo entry is made.
    if (pMaterial == nullptr || pMaterial->m_bGroup || eLayer < 0 || eLayer >= MAP_COUNT)
        return;
    if (bSaveForUndo)
        AddToUndo("map change");
    pMaterial = pAssets->FindMaterial(nId);
    CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[eLayer];
    m_pMapDialog->CopyIntoMap(&sMap);
    // The bit is set or cleared in either case, so it depends on this edit alone and not on what
    // the map held after the copy.
    if (bForceReload)
        sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
    else
        sMap.m_uiLoadState &= ~CAssets::SMaterial::SMap::LOAD_REGENERATE;
    AfterMapChange(*pMaterial, eLayer, true);

    bool bCompanions = false;
    const std::string strColor = pMaterial->m_aMaps[MAP_COLOR].m_strTexFilename;
    if (strColor != m_strRememberedColorFile)
    {
        // A new colour image is asked about once: later edits while the editor stays open keep quiet.
        m_strRememberedColorFile = strColor;
        const std::string strBase = dvassets::StripColorSuffixes(strColor);
        // Called without a material, this only reports whether companion files exist and changes
        // nothing. The rows are applied further down, after the user has agreed.
        if (!strBase.empty() && dvassets::ApplyCompanionRows(strBase, nullptr, 4, 13, false))
        {
            // The box runs an event loop of its own: the pane's slots keep still meanwhile.
            m_bUpdating = true;
            const QMessageBox::StandardButton eAnswer =
                QMessageBox::question(parentWidget() != nullptr ? parentWidget() : this, QString(),
                                      tr("Maps for other material slots detected.\n\nUse them?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
            // Can simply be reset to false, because the check at the top returns when the mark is
            // already set.
            m_bUpdating = false;
            // Any record pointer or map reference from before the box may be stale, and the model
            // itself may have gone, so the material is found again by its ID.
            pMaterial = GetModel() != nullptr ? GetModel()->GetAssets()->FindMaterial(nId) : nullptr;
            if (pMaterial == nullptr)
                return;
            if (eAnswer == QMessageBox::Yes)
            {
                dvassets::ApplyCompanionRows(strBase, pMaterial, 4, 15, true);
                dvassets::ApplyCompanionColours(*pMaterial);
                pMaterial->m_aMaps[eLayer].m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_AT_ONCE;
                bCompanions = true;
            }
        }
    }
    // Skipped after companion maps were taken, since that branch has already set the bit for this
    // layer.
    if (bForceReload && !bCompanions)
        pMaterial->m_aMaps[eLayer].m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_AT_ONCE;
    // The model needs no check of its own: after the question box, a missing model has already led
    // to a return.
    if (bCompanions)
        GetModel()->MaterialAssetsChanged(true, true, true);
    RepaintPreview();
    UpdateControls();
    Redraw();
}

void CAssetMaterialPane::MapColorButton()
{
    auto* pButton = qobject_cast<CColorButton*>(sender());
    CAssets::SMaterial* pMaterial = ShownMaterial();
    if (Guarded() || pButton == nullptr || pMaterial == nullptr)
        return;
    // Comes before EditColor so that a picker still open for another slot is disconnected before
    // it is connected for this one.
    SetCurrentLayer(LayerOf(m_apValueWidgets, pButton, m_eCurrentLayer));
    if (App() == nullptr)
        return;
    App()->EditColor(std::string(), pButton->GetColor(), this, SLOT(ColorChanged(QColor)),
                     pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
    // These two values tie the picker to its slot; LetGoOfColorIfMoved compares them with the
    // shown material and the current layer.
    m_nColorMaterialId = pMaterial->m_nId;
    m_nColorLayer = m_eCurrentLayer;
    // Set on each opening, so opening the picker twice for the same slot gives two undo entries if
    // a colour is chosen each time.
    m_bUndoPending = true;
}

// Takes its label from the current layer, so a caller sets that first. A caller must go on with
// the returned pointer and drop the one it held before.
CAssets::SMaterial* CAssetMaterialPane::RecordLayerUndo()
{
    AddToUndo(LayerLabel(m_eCurrentLayer));
    return ShownMaterial();
}

void CAssetMaterialPane::ColorChanged(QColor cColor)
{
    if (Guarded())
        return;
    // A colour from the picker has no colour button as its sender and goes to the current layer,
    // which is the one the picker was opened for.
    if (auto* pSender = qobject_cast<CColorButton*>(sender()))
        SetCurrentLayer(LayerOf(m_apValueWidgets, pSender, m_eCurrentLayer));
    CAssets::SMaterial* pMaterial = ShownMaterial();
    // The cast gives null when the current layer is a number slot, and the colour is then ignored.
    auto* pButton = qobject_cast<CColorButton*>(m_apValueWidgets[static_cast<size_t>(m_eCurrentLayer)]);
    if (pMaterial == nullptr || pButton == nullptr)
        return;
    m_apTextureButtons[static_cast<size_t>(m_eCurrentLayer)]->RedrawPreview();
    pButton->SetColor(cColor);
    // A standing mark lets this change record an entry and is then cleared, so the further colours
    // sent while the user moves through the picker add no entries of their own.
    if (m_bUndoPending)
    {
        pMaterial = RecordLayerUndo();
        m_bUndoPending = false;
        if (pMaterial == nullptr)
            return;
    }
    pMaterial->m_aMaps[m_eCurrentLayer].m_vecColor =
        OrlVec3(static_cast<float>(cColor.redF()), static_cast<float>(cColor.greenF()),
                static_cast<float>(cColor.blueF()));
    AfterMapChange(*pMaterial, m_eCurrentLayer, true);
    RepaintPreview();
    Redraw();
}

void CAssetMaterialPane::MapValueStartScroll()
{
    // Only the marks are set here. The undo entry waits for the first changed value, so a spin
    // that changes nothing records nothing.
    m_bSpinActive = true;
    m_bUndoPending = true;
}

void CAssetMaterialPane::MapValueDone()
{
    // editingFinished comes on Enter or when the field loses focus, and it ends a spin as well as
    // a typed edit.
    m_bSpinActive = false;
    m_bUndoPending = false;
}

void CAssetMaterialPane::EndScroll()
{
    // Leaves m_bUndoPending alone, unlike MapValueDone.
    m_bSpinActive = false;
}

void CAssetMaterialPane::MapValueChanged(double dValue)
{
    if (Guarded())
        return;
    SetCurrentLayer(LayerOf(m_apValueWidgets, sender(), m_eCurrentLayer));
    CAssets::SMaterial* pMaterial = ShownMaterial();
    if (pMaterial == nullptr)
        return;
    m_apTextureButtons[static_cast<size_t>(m_eCurrentLayer)]->RedrawPreview();
    // Outside a spin each new value records its own entry. Within a spin, the step that finds the
    // pending mark records and clears it, and the steps after it are stored without another entry.
    if (!m_bSpinActive || m_bUndoPending)
    {
        pMaterial = RecordLayerUndo();
        m_bUndoPending = false;
        if (pMaterial == nullptr)
            return;
    }
    // Only x is written; y and z of the colour keep their values.
    pMaterial->m_aMaps[m_eCurrentLayer].m_vecColor.x = static_cast<float>(dValue);
    RepaintPreview();
    Redraw();
    AfterMapChange(*pMaterial, m_eCurrentLayer, true);
}

void CAssetMaterialPane::MapEnabledButton()
{
    auto* pButton = qobject_cast<QToolButton*>(sender());
    if (Guarded() || pButton == nullptr || ShownMaterial() == nullptr)
        return;
    SetCurrentLayer(LayerOf(m_apEnableButtons, pButton, m_eCurrentLayer));
    CAssets::SMaterial* pMaterial = RecordLayerUndo();
    if (pMaterial == nullptr)
        return;
    CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[m_eCurrentLayer];
    // Both load marks are set whether the map goes on or off, so its texture is not left in the
    // state that belonged to the old setting.
    sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_AT_ONCE | CAssets::SMaterial::SMap::LOAD_REGENERATE;
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, pButton->isChecked());
    COpenGLPushButton* pTexture = m_apTextureButtons[static_cast<size_t>(m_eCurrentLayer)];
    // The texture button is brought up to date by hand because this slot, unlike
    // TextureFileDropped, does not refresh all the controls.
    pTexture->setEnabled(pButton->isChecked());
    pTexture->SetTexture(pMaterial, m_eCurrentLayer);
    // Passes false: for the Height layer the data is marked as out of date, but the model is not
    // told from here.
    AfterMapChange(*pMaterial, m_eCurrentLayer, false);
    RepaintPreview();
    Redraw();
}

void CAssetMaterialPane::TextureFileDropped(QString strPath)
{
    auto* pButton = qobject_cast<QPushButton*>(sender());
    if (Guarded() || pButton == nullptr || ShownMaterial() == nullptr || strPath.isEmpty())
        return;
    SetCurrentLayer(LayerOf(m_apTextureButtons, pButton, m_eCurrentLayer));
    // A drop changes the user's data like any edit: it is undone as one step.
    CAssets::SMaterial* pMaterial = RecordLayerUndo();
    if (pMaterial == nullptr)
        return;
    CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[m_eCurrentLayer];
    // The name is stored as UTF-8, so characters outside the local code page survive. The map's
    // enabled flag stays as it was, and no companion maps are searched for, unlike with an image
    // chosen in the map editor.
    sMap.m_strTexFilename = strPath.toUtf8().toStdString();
    sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE | CAssets::SMaterial::SMap::LOAD_AT_ONCE;
    AfterMapChange(*pMaterial, m_eCurrentLayer, true);
    RepaintPreview();
    // Fills the controls again from the record, including the texture button of the slot that took
    // the file.
    UpdateControls();
    Redraw();
}
