// The cutout editor: its form and wiring, the tool modes, the material list, the display switches, the
// slot previews, the paint controls, the offscreen opacity render and the rebuild of the outline mesh.

// The program switch of GL 2.0, which Qt's headers would include without its prototype.
#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/COptimalMeshDialog.h"

#include "ui/assets/COpenGLPreview.h"
#include "ui/uvtools/CAutoGenerationDialog.h"
#include "ui/uvtools/COptimalMeshWidget.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/CThumbWheel.h"

#include "geometry/CutoutGenerate.h"
#include "geometry/CutoutMesh.h"
#include "geometry/CutoutSlot.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"

#include "ui_CAutoGenerationDialog.h"
#include "ui_COptimalMeshDialog.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTimer>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace
{
// Animated clicks of the tool buttons.
constexpr int c_nClickMs = 100;
// Rebuilds after a slot was loaded that are still compared with it.
constexpr int c_nMismatchChecks = 10;
// The High slot is loaded this long after every show.
constexpr int c_nLoadHighMs = 100;
// Rows of the editor's own opacity raster.
constexpr int c_nOpacityRows = 512;
// The section colours: marking and erasing (packed, red lowest).
constexpr std::uint32_t c_uiSectionMark = 0xFF7F7FFFu;
// Opaque black: only the alpha byte is set, so erasing differs from marking in the three colour
// bytes alone.
constexpr std::uint32_t c_uiSectionErase = 0xFF000000u;

// Red goes into the lowest byte and alpha is forced to 255, whatever the colour's own alpha is.
// Red 1.0, green 0.5 and blue 0.0 give the bytes 255, 128 and 0, packed as 0xFF0080FF.
std::uint32_t PackColor(const QColor& cColor)
{
    // The cast cuts off the fraction, so the added 0.5 makes it round to nearest: 0.5 becomes
    // 128.0 and then 128. The clamp comes first to keep the result within one byte.
    auto Byte = [](qreal f) { return static_cast<std::uint32_t>(std::clamp(f, 0.0, 1.0) * 255.0 + 0.5); };
    return Byte(cColor.redF()) | (Byte(cColor.greenF()) << 8) | (Byte(cColor.blueF()) << 16) | 0xFF000000u;
}
} // namespace

bool CTopMessageBox::event(QEvent* pEvent)
{
    // Losing activation is answered by taking it back, so the question stays in front of the
    // editor until it is answered. Returning true keeps the event from QMessageBox.
    if (pEvent->type() == QEvent::WindowDeactivate)
    {
        pEvent->ignore();
        raise();
        setFocus();
        activateWindow();
        return true;
    }
    return QMessageBox::event(pEvent);
}

COptimalMeshDialog::COptimalMeshDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_OptimalMeshDialog)
{
    // The form comes first because everything below uses its widgets. The string-based connections
    // are only checked at run time: a slot renamed in the class but not here still compiles and
    // then no longer runs.
    m_pUi->setupUi(this);
    for (COpenGLPreview* pPreview :
         {m_pUi->m_pwMeshPreviewHigh, m_pUi->m_pwMeshPreviewMed, m_pUi->m_pwMeshPreviewLow})
    {
        QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        cPolicy.setHeightForWidth(true);
        pPreview->setSizePolicy(cPolicy);
    }
    // QSplitter treats these as proportions when they do not add up to its real size, so the first
    // pane gets about six sevenths.
    m_pUi->m_pSplitter->setSizes({600, 100});

    m_pUi->m_pMirror->setIcon(CAutoGenerationDialog::AssetBarIcon("Mirror.png"));
    m_pUi->m_pAutoPoints->setIcon(CAutoGenerationDialog::AssetBarIcon("AutoGenerate.png"));
    m_pUi->m_pResetColor->setIcon(CAutoGenerationDialog::AssetBarIcon("ResetColor.png"));

    m_pColorDialog = new CMiniColorDialog(this);
    m_pAutoGenerationDialog = new CAutoGenerationDialog(this);
    connect(m_pAutoGenerationDialog->m_pUi->m_pGenerateSlices, SIGNAL(clicked()), this,
            SLOT(GenerateSlices()));
    connect(m_pAutoGenerationDialog->m_pUi->m_pGenerateSlicesLR, SIGNAL(clicked()), this,
            SLOT(GenerateSlicesCenter()));
    connect(m_pAutoGenerationDialog->m_pUi->m_pGenerateAdaptive, SIGNAL(clicked()), this,
            SLOT(GenerateAdaptive()));

    // The tool buttons share one slot, which finds the pressed one through sender(). A new tool
    // has to be added both here and to the table in ModeChange.
    for (QAbstractButton* pButton :
         {static_cast<QAbstractButton*>(m_pUi->m_pStraighten),
          static_cast<QAbstractButton*>(m_pUi->m_pSelectMove),
          static_cast<QAbstractButton*>(m_pUi->m_pAddPoints),
          static_cast<QAbstractButton*>(m_pUi->m_pRemovePoints),
          static_cast<QAbstractButton*>(m_pUi->m_pAddMask),
          static_cast<QAbstractButton*>(m_pUi->m_pAddAnchors),
          static_cast<QAbstractButton*>(m_pUi->m_pRemoveAnchors),
          static_cast<QAbstractButton*>(m_pUi->m_pPaint), static_cast<QAbstractButton*>(m_pUi->m_pLayer)})
        connect(pButton, SIGNAL(clicked()), this, SLOT(ModeChange()));
    connect(m_pUi->m_pResetPoints, SIGNAL(clicked()), this, SLOT(ResetPoints()));
    connect(m_pUi->m_pMark, SIGNAL(clicked()), this, SLOT(MaskChange()));
    connect(m_pUi->m_pErase, SIGNAL(clicked()), this, SLOT(MaskChange()));
    connect(m_pUi->m_pResetAnchors, SIGNAL(clicked()), this, SLOT(ResetAnchors()));
    connect(m_pUi->m_pResetColor, SIGNAL(clicked()), this, SLOT(ResetColor()));
    connect(m_pUi->m_pPaintColor, SIGNAL(clicked()), this, SLOT(ColorClicked()));
    connect(m_pUi->m_pStraightenStraighten, SIGNAL(clicked()), this, SLOT(StraightenLinear()));
    connect(m_pUi->m_pResetStraighten, SIGNAL(clicked()), this, SLOT(StraghtenReset()));
    // The controls wired to IntChanged send values the slot ignores; it rebuilds the mesh, and
    // MakeMesh reads the widgets themselves.
    connect(m_pUi->m_pSnapThreshold, SIGNAL(valueChanged(int)), this, SLOT(IntChanged(int)));
    connect(m_pUi->m_pTessellation, SIGNAL(valueChanged(int)), this, SLOT(IntChanged(int)));
    connect(m_pUi->m_pTessellationEdge, SIGNAL(valueChanged(int)), this, SLOT(IntChanged(int)));
    connect(m_pUi->m_pwDoubleSided, SIGNAL(stateChanged(int)), this, SLOT(IntChanged(int)));
    connect(m_pUi->m_pTesselationStyle, SIGNAL(currentIndexChanged(int)), this, SLOT(IntChanged(int)));
    connect(m_pUi->m_pUVWarnings, SIGNAL(currentIndexChanged(int)), this, SLOT(IntChanged(int)));
    connect(m_pUi->m_pMaterial, SIGNAL(currentIndexChanged(int)), this, SLOT(MaterialChanged(int)));
    connect(m_pUi->m_pwPreview, SIGNAL(PivotMoved()), this, SLOT(Other()));
    // Unlike a moved pivot, which only rebuilds the mesh, a moved centre also has the opacity
    // raster rendered again.
    connect(m_pUi->m_pwPreview, SIGNAL(CenterMoved()), this, SLOT(CenterMoved()));
    for (QToolButton* pButton : {m_pUi->m_pSaveHigh, m_pUi->m_pSaveMed, m_pUi->m_pSaveLow})
        connect(pButton, SIGNAL(clicked()), this, SLOT(SaveButton()));
    for (QToolButton* pButton : {m_pUi->m_pLoadHigh, m_pUi->m_pLoadMed, m_pUi->m_pLoadLow})
        connect(pButton, SIGNAL(clicked()), this, SLOT(LoadButton()));
    for (QCheckBox* pBox : {m_pUi->m_pShowColor, m_pUi->m_pShowOpacity, m_pUi->m_pShowHeight})
        connect(pBox, SIGNAL(clicked()), this, SLOT(ColorTypeChanged()));
    connect(m_pUi->m_pDone, SIGNAL(clicked()), this, SLOT(Done()));
    connect(m_pUi->m_pMirror, SIGNAL(clicked()), this, SLOT(Other()));
    connect(m_pUi->m_pShowAllMeshes, SIGNAL(clicked()), this, SLOT(Other()));
    connect(m_pUi->m_pwThumbWheel, SIGNAL(SignalValueChanged(int)), this, SLOT(AngleChanged(int)));
    connect(m_pUi->m_pResetRotate, SIGNAL(clicked()), this, SLOT(ResetRotate()));
    connect(m_pUi->m_pPaintSize, SIGNAL(valueChanged(int)), this, SLOT(BrushChanged(int)));
    connect(m_pUi->m_pPaintFalloff, SIGNAL(valueChanged(int)), this, SLOT(BrushChanged(int)));
    connect(m_pUi->m_pPaintSizeType, SIGNAL(currentIndexChanged(int)), this, SLOT(BrushChanged(int)));
    connect(m_pUi->m_pPaintThreshold, SIGNAL(valueChanged(int)), this, SLOT(OpacityThresholdChanged(int)));
    connect(m_pUi->m_pUsePaintThreshold, SIGNAL(clicked()), this, SLOT(OpacityThresholdChanged()));
    connect(m_pUi->m_pAutoPoints, SIGNAL(clicked()), this, SLOT(AutoGeneration()));
    connect(m_pUi->m_pLayerChoice, SIGNAL(currentIndexChanged(int)), this, SLOT(LayerChoice(int)));

    m_bHideOnDeactivate = false;
    m_bForwardUndoKeys = false;
    m_pUi->m_pPaintColor->SetColor(Qt::red);
    // Hands the form's initial brush settings to the canvas. It also sets m_bChanged, which Bind
    // clears once a mesh is opened.
    BrushChanged(0);
    m_pUi->m_pwThumbWheel->Reset();
    m_pUi->m_pwThumbWheel->SetStepSize(2);
    // The starting tool is chosen by a real click, so ModeChange runs with this button as sender
    // and sets up the canvas mode and the enabled controls. The click arrives only after the
    // delay, once the event loop runs.
    m_pUi->m_pAddPoints->animateClick(c_nClickMs);
    // The dialog filters its own events, so eventFilter sees its key presses before the dialog's
    // normal handling does.
    installEventFilter(this);
}

COptimalMeshDialog::~COptimalMeshDialog()
{
    // The form object holds only pointers to the widgets; deleting it does not delete them, as
    // they belong to their parent widgets.
    delete m_pAutoGenerationDialog;
    delete m_pUi;
}

void COptimalMeshDialog::SetModel(CTreeModel* pModel)
{
    m_pModel = pModel;
    m_pUi->m_pwPreview->SetModel(pModel);
    for (COpenGLPreview* pPreview :
         {m_pUi->m_pwMeshPreviewHigh, m_pUi->m_pwMeshPreviewMed, m_pUi->m_pwMeshPreviewLow})
        pPreview->SetModel(pModel);
}

// --- Opening and closing -------------------------------------------------------------------------------

void COptimalMeshDialog::Bind(CAssets* pAssets, CAssets::SMesh* pMesh)
{
    // Both pointers are replaced before the check, so a call with null leaves the editor unbound,
    // and methods such as UpdatePreviews and SaveButton then return at once. Neither object is
    // deleted by the editor.
    m_pAssets = pAssets;
    m_pMesh = pMesh;
    if (m_pMesh == nullptr || m_pAssets == nullptr)
        return;
    m_pMesh->InitializeCutout();
    setWindowTitle(QString("Edit Mesh - ") + QString::fromStdString(m_pMesh->m_strName));
    UpdatePreviews();

    // Filling the menu emits currentIndexChanged. Without this flag, MaterialChanged would run on
    // the first entry, "None", and write -1 into m_nCutoutMaterialId before the loop below could
    // compare with it, so the mesh's material would be lost.
    m_bUpdating = true;
    m_pUi->m_pMaterial->clear();
    m_pUi->m_pMaterial->addItem("None", -1);
    int nCurrent = 0;
    const std::vector<CAssets::SMaterial>& vMaterials = m_pAssets->Materials();
    for (std::size_t i = 0; i < vMaterials.size(); ++i)
    {
        // Groups get no row, so a row number is not a material index, and each row carries the
        // index as its data. With a group at 0 and materials at 1 and 2, the rows are "None" (-1),
        // 1 and 2.
        if (vMaterials[i].m_bGroup)
            continue;
        m_pUi->m_pMaterial->addItem(QString::fromStdString(vMaterials[i].m_strName), static_cast<int>(i));
        // The mesh remembers its material by id, not by index. The row just added is the last one;
        // if no id matches, "None" stays selected.
        if (vMaterials[i].m_nId == m_pMesh->m_nCutoutMaterialId)
            nCurrent = m_pUi->m_pMaterial->count() - 1;
    }
    m_pUi->m_pMaterial->setCurrentIndex(nCurrent);
    m_bUpdating = false;

    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    pCanvas->SetMaterial(nullptr, true, true, false, -1);
    pCanvas->m_nHighMeshId = -1;
    pCanvas->ResetPanZoom();
    pCanvas->m_nHighMeshId = m_pMesh->m_nId;
    // The menu's signals were held back while it was filled, so the chosen material is applied by
    // hand. The argument is ignored.
    MaterialChanged(0);
    // A mesh whose High slot has no vertices gets a first outline from slices, with the point
    // count taken from the popup's slider. Generate needs the raster of the material set just
    // above, and leaves the outline alone if none can be rendered.
    if (m_pMesh->m_vLods.empty() || m_pMesh->m_vLods[0].m_vVertices.empty())
        Generate(true, false, -1);
    // This has to come last: Generate sets the flag, but opening a mesh is not an edit the user
    // should be asked about.
    m_bChanged = false;
}

void COptimalMeshDialog::showEvent(QShowEvent* pEvent)
{
    CClickAwayDialog::showEvent(pEvent);
    // The opacity is rendered in the canvas's context, which exists once the canvas is shown: a raster
    // that could not be made before is made then.
    QTimer::singleShot(0, this,
                       [this]()
                       {
                           // The editor may have been closed again before the timer fires, and a
                           // raster already made in Bind is not rendered twice. Passing the dialog
                           // as context cancels the call if the dialog is destroyed first.
                           if (isVisible() && m_vOpacity.empty() && CurrentMaterial() != nullptr)
                               MaterialChanged(0);
                       });
    // Every appearance starts from the High slot's stored cutout.
    QTimer::singleShot(c_nLoadHighMs, this,
                       [this]()
                       {
                           // Clicking the button, rather than calling the slot, makes it the
                           // sender, from which SlotOf gets slot 0.
                           if (isVisible())
                               m_pUi->m_pLoadHigh->click();
                       });
}

int COptimalMeshDialog::Show(CAssets* pAssets, CAssets::SMesh* pMesh)
{
    // The mesh is bound before exec(), which returns only when the editor has closed.
    Bind(pAssets, pMesh);
    setModal(true);
    return exec();
}

void COptimalMeshDialog::Done()
{
    // Both the Done button and Escape come through here. Any answer but Yes, including closing the
    // box, leaves the editor open with the changes intact.
    if (m_bChanged)
    {
        CTopMessageBox cBox(
            QMessageBox::Question, "Unsaved Changes",
            "Changes have not been assigned to High, Med, or Low slots.\n\nDiscard unsaved changes?",
            QMessageBox::Yes | QMessageBox::No, this);
        if (cBox.exec() != QMessageBox::Yes)
            return;
        m_bChanged = false;
    }
    close();
    // A modal editor is running inside the exec() of Show; done() sets Accepted as the result it
    // returns.
    if (isModal())
        done(QDialog::Accepted);
}

int COptimalMeshDialog::MeshID() const
{
    // Gives the mesh's id only when the box is both enabled and checked and the straightening is
    // at its default; otherwise -1. ApplyMaterialToCanvas passes the result to the canvas with the
    // material.
    if (m_pMesh != nullptr && m_pUi->m_pShowAllMeshes->isEnabled() && m_pUi->m_pShowAllMeshes->isChecked() &&
        m_pUi->m_pwPreview->StraightenIsDefault())
        return m_pMesh->m_nId;
    return -1;
}

// --- Material and display -------------------------------------------------------------------------------

CAssets::SMaterial* COptimalMeshDialog::CurrentMaterial() const
{
    if (m_pAssets == nullptr)
        return nullptr;
    // The row's data is the index into Materials(), checked again because the list can change
    // after the menu was filled; "None" fails the check with -1. The returned pointer points into
    // the vector, so it must not be kept across a change to the material list.
    const int nIndex = m_pUi->m_pMaterial->currentData().toInt();
    std::vector<CAssets::SMaterial>& vMaterials = m_pAssets->Materials();
    if (nIndex < 0 || nIndex >= static_cast<int>(vMaterials.size()))
        return nullptr;
    return &vMaterials[static_cast<std::size_t>(nIndex)];
}

void COptimalMeshDialog::ApplyMaterialToCanvas()
{
    m_pUi->m_pwPreview->SetMaterial(CurrentMaterial(), m_pUi->m_pShowColor->isChecked(),
                                    m_pUi->m_pShowOpacity->isChecked(), m_pUi->m_pShowHeight->isChecked(),
                                    MeshID());
}

void COptimalMeshDialog::MaterialChanged(int)
{
    // The common path for whatever alters the opacity raster: a new material, a moved centre, a
    // changed straightening or a loaded slot. While m_bUpdating is set nothing happens, so code
    // that fills widgets under the flag must call this itself afterwards.
    if (m_bUpdating || m_pMesh == nullptr)
        return;
    // The old raster is dropped before the first rebuild, so that the new material is never meshed
    // with the opacity of the previous one. With "None" it stays empty.
    m_vOpacity.clear();
    m_nOpacityWidth = 0;
    m_nOpacityHeight = 0;
    CAssets::SMaterial* pMaterial = CurrentMaterial();
    // The choice is written to the mesh at once, without waiting for a Save button.
    m_pMesh->m_nCutoutMaterialId = pMaterial != nullptr ? pMaterial->m_nId : -1;
    ApplyMaterialToCanvas();
    RecomputeGeometry();
    if (pMaterial == nullptr)
        return;
    // The raster's size and bits are written into the members, and the order after it matters: the
    // canvas gets the new raster for its brush threshold, then the second rebuild meshes with it.
    // The rebuild above ran with an empty raster.
    RenderOpacity(c_nOpacityRows, false, m_nOpacityWidth, m_nOpacityHeight, m_vOpacity);
    OpacityThresholdChanged(0);
    RecomputeGeometry();
    // MeshID also tests whether this box is enabled, so the state set here decides what the next
    // ApplyMaterialToCanvas passes.
    m_pUi->m_pShowAllMeshes->setEnabled(m_pUi->m_pwPreview->StraightenIsDefault());
}

void COptimalMeshDialog::CenterMoved()
{
    MaterialChanged(0);
}

void COptimalMeshDialog::ColorTypeChanged()
{
    // Height excludes colour and opacity. Checking height clears the other two; checking either of
    // those while height is on clears height and turns both on. The boxes are connected through
    // clicked(), which setChecked does not emit, so the changes below do not call this slot again.
    auto* pSender = qobject_cast<QCheckBox*>(sender());
    if (pSender != nullptr && pSender->isChecked())
    {
        if (pSender == m_pUi->m_pShowHeight)
        {
            m_pUi->m_pShowColor->setChecked(false);
            m_pUi->m_pShowOpacity->setChecked(false);
        }
        else if (m_pUi->m_pShowHeight->isChecked())
        {
            m_pUi->m_pShowHeight->setChecked(false);
            m_pUi->m_pShowColor->setChecked(true);
            m_pUi->m_pShowOpacity->setChecked(true);
        }
    }
    if (CurrentMaterial() != nullptr)
    {
        ApplyMaterialToCanvas();
        m_pUi->m_pwPreview->update();
    }
}

void COptimalMeshDialog::ModeChange()
{
    struct SModeButton
    {
        QToolButton* m_pButton;
        COptimalMeshWidget::EMode m_eMode;
    };
    const SModeButton aButtons[] = {{m_pUi->m_pStraighten, COptimalMeshWidget::eStraighten},
                                    {m_pUi->m_pSelectMove, COptimalMeshWidget::eSelectMove},
                                    {m_pUi->m_pAddPoints, COptimalMeshWidget::eAddPoints},
                                    {m_pUi->m_pRemovePoints, COptimalMeshWidget::eRemovePoints},
                                    {m_pUi->m_pAddMask, COptimalMeshWidget::eMarkMask},
                                    {m_pUi->m_pAddAnchors, COptimalMeshWidget::eAddAnchors},
                                    {m_pUi->m_pRemoveAnchors, COptimalMeshWidget::eRemoveAnchors},
                                    {m_pUi->m_pPaint, COptimalMeshWidget::ePaintColors},
                                    {m_pUi->m_pLayer, COptimalMeshWidget::ePaintLayers}};
    // sender() is set only while a signal is being delivered. Called directly, this method would
    // match no button, uncheck them all and leave the canvas mode as it was.
    QObject* pSender = sender();
    for (const SModeButton& s : aButtons)
    {
        const bool bThis = s.m_pButton == pSender;
        // Setting the state of each button keeps exactly one tool checked, and it re-checks the
        // active tool when a second click has toggled it off. setChecked emits no clicked(), so
        // the slot does not recurse.
        s.m_pButton->setChecked(bThis);
        if (bThis)
            m_pUi->m_pwPreview->SetMode(s.m_eMode);
    }
    // Read only after the loop, when the checked states are final. Painting shows the colour
    // button in the place of Mark and Erase.
    const bool bPaint = m_pUi->m_pPaint->isChecked();
    const bool bMask = m_pUi->m_pAddMask->isChecked();
    const bool bLayer = m_pUi->m_pLayer->isChecked();
    m_pUi->m_pPaintColor->setVisible(bPaint);
    m_pUi->m_pMark->setVisible(!bPaint);
    m_pUi->m_pErase->setVisible(!bPaint);
    const bool bColorControls = bPaint || bMask || bLayer;
    for (QWidget* p : {static_cast<QWidget*>(m_pUi->m_pPaintColor), static_cast<QWidget*>(m_pUi->m_pMark),
                       static_cast<QWidget*>(m_pUi->m_pErase), static_cast<QWidget*>(m_pUi->m_pResetColor)})
        p->setEnabled(bColorControls);
    // The two remove tools also work with a brush size, but not with colours, falloff or
    // threshold. With Remove Points active, only the three size controls of these groups are
    // enabled.
    const bool bSize =
        bColorControls || m_pUi->m_pRemovePoints->isChecked() || m_pUi->m_pRemoveAnchors->isChecked();
    for (QWidget* p :
         {static_cast<QWidget*>(m_pUi->m_pPaintSize), static_cast<QWidget*>(m_pUi->m_pPaintSizeLabel),
          static_cast<QWidget*>(m_pUi->m_pPaintSizeType)})
        p->setEnabled(bSize);
    // The mask tool is left out here: it has colour and size controls, but neither falloff nor
    // threshold.
    for (QWidget* p :
         {static_cast<QWidget*>(m_pUi->m_pPaintFalloff), static_cast<QWidget*>(m_pUi->m_pPaintFalloffLabel),
          static_cast<QWidget*>(m_pUi->m_pPaintThreshold),
          static_cast<QWidget*>(m_pUi->m_pUsePaintThreshold)})
        p->setEnabled(bPaint || bLayer);
    // Has to follow SetMode above: the mask tool always starts there as marking, and MaskChange
    // switches it to erasing when Mark is not checked. For painting and sections it sends the
    // current colour.
    MaskChange();
    UpdatePreviews();
}

void COptimalMeshDialog::UpdatePreviews()
{
    if (m_pMesh == nullptr)
        return;
    const bool bPaint = m_pUi->m_pPaint->isChecked();
    const bool bColors = bPaint || m_pUi->m_pLayer->isChecked();
    // While painting colours the layer is -1; otherwise it is the section chosen in the menu,
    // whose data counts from 0.
    const int nLayer = bPaint ? -1 : m_pUi->m_pLayerChoice->currentData().toInt();
    COpenGLPreview* const aPreviews[3] = {m_pUi->m_pwMeshPreviewHigh, m_pUi->m_pwMeshPreviewMed,
                                          m_pUi->m_pwMeshPreviewLow};
    QLabel* const aLabels[3] = {m_pUi->m_pLabelHigh, m_pUi->m_pLabelMed, m_pUi->m_pLabelLow};
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        // After a save the mesh pointer is the same although its contents differ. Passing null in
        // between makes the next call a change of mesh in any case.
        aPreviews[nLod]->SetMesh(nullptr, false, -1);
        aPreviews[nLod]->SetMesh(m_pMesh, bColors, nLayer);
        aPreviews[nLod]->SetLodIndex(nLod);
        std::size_t uiVertices = 0;
        std::size_t uiFaces = 0;
        // A mesh can have fewer than three slots; a missing one shows V:0 F:0. Faces are counted
        // as three indices each, so 36 indices read as F:12.
        if (nLod < static_cast<int>(m_pMesh->m_vLods.size()))
        {
            uiVertices = m_pMesh->m_vLods[static_cast<std::size_t>(nLod)].m_vVertices.size();
            uiFaces = m_pMesh->m_vLods[static_cast<std::size_t>(nLod)].m_vTriangles.size() / 3;
        }
        aLabels[nLod]->setText(QString("V:%1  F:%2").arg(uiVertices).arg(uiFaces));
    }
}

// --- Keys -----------------------------------------------------------------------------------------------

bool COptimalMeshDialog::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // Only key presses delivered to the dialog itself are handled; everything else goes to the
    // base class.
    if (pObject != this || pEvent->type() != QEvent::KeyPress)
        return CClickAwayDialog::eventFilter(pObject, pEvent);
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey == Qt::Key_Tab || nKey == Qt::Key_Space)
    {
        // The point tools go round as add, select, remove and back to add, and the two anchor
        // tools alternate. The next button is clicked rather than set, so the change takes the
        // normal way through ModeChange.
        const std::pair<QToolButton*, QToolButton*> aCycle[] = {
            {m_pUi->m_pAddPoints, m_pUi->m_pSelectMove},
            {m_pUi->m_pSelectMove, m_pUi->m_pRemovePoints},
            {m_pUi->m_pRemovePoints, m_pUi->m_pAddPoints},
            {m_pUi->m_pAddAnchors, m_pUi->m_pRemoveAnchors},
            {m_pUi->m_pRemoveAnchors, m_pUi->m_pAddAnchors}};
        for (const auto& c : aCycle)
            if (c.first->isChecked())
            {
                c.second->animateClick(c_nClickMs);
                break;
            }
        // The key is consumed in the other tools too, where it changes nothing, so Tab does not
        // move the focus and Space does not press a button through the dialog.
        return true;
    }
    if (nKey == Qt::Key_Escape)
    {
        // Escape takes the route of the Done button and so asks about unsaved changes, where a
        // plain dialog would simply reject.
        Done();
        return true;
    }
    return false;
}

// --- Points, anchors and the slots of later steps ------------------------------------------------------

void COptimalMeshDialog::IntChanged(int)
{
    // While LoadButton sets the widgets, the rebuild returns at once, but m_bChanged is still set;
    // LoadButton clears it at its end.
    RecomputeGeometry();
    m_bChanged = true;
}

void COptimalMeshDialog::Other()
{
    RecomputeGeometry();
    m_bChanged = true;
}

void COptimalMeshDialog::ResetPoints()
{
    m_pUi->m_pwPreview->ResetPoints();
    // After a reset the editor goes back to the adding tool, since there are points to place
    // again.
    m_pUi->m_pAddPoints->animateClick(c_nClickMs);
}

void COptimalMeshDialog::ResetMask()
{
    m_pUi->m_pwPreview->ResetMask();
}

void COptimalMeshDialog::ResetAnchors()
{
    m_pUi->m_pwPreview->ResetAnchors();
    m_pUi->m_pAddAnchors->animateClick(c_nClickMs);
    m_bChanged = true;
}

int COptimalMeshDialog::SlotOf(const QObject* pSender) const
{
    // Slots are indices into m_vLods: 0 for High, 1 for Med and 2 for Low. Any other sender, a
    // null one included, counts as High.
    if (pSender == m_pUi->m_pSaveMed || pSender == m_pUi->m_pLoadMed)
        return 1;
    if (pSender == m_pUi->m_pSaveLow || pSender == m_pUi->m_pLoadLow)
        return 2;
    return 0;
}

void COptimalMeshDialog::SaveButton()
{
    if (m_pAssets == nullptr || m_pMesh == nullptr)
        return;
    // The undo entry has to be made before the first write to the mesh, or it would hold the
    // edited state.
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp; pApp != nullptr)
        pApp->AddToUndoBuffer(m_pAssets, "edit mesh", false);

    CutoutSlot::SSlotInput sInput;
    // Rebuilds the mesh from the present controls, so what is stored matches them, and refreshes
    // the canvas's own meshes on the way.
    MakeMesh(sInput.m_vVertices, sInput.m_vIndices);
    m_pMesh->m_bEmbedded = true;
    m_pMesh->m_bFixWinding = false;
    m_pMesh->m_bFlipNormals = false;
    // SlotOf gives up to 2, so there must be three slots before one is indexed. The resize may
    // move the slots in memory, which is why the reference to the chosen slot is taken only after
    // it.
    if (m_pMesh->m_vLods.size() < 3)
    {
        m_pMesh->m_vLods.resize(3);
        m_pMesh->InitializeCutout();
    }
    // The file names of all the slots are cleared, not just that of the slot being saved.
    for (SMeshInfo::SLod& sLod : m_pMesh->m_vLods)
        sLod.m_strFilename.clear();
    const int nLod = SlotOf(sender());
    SMeshInfo::SLod& sLod = m_pMesh->m_vLods[static_cast<std::size_t>(nLod)];

    // The cutout record: the editor's state as it is.
    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    pCanvas->CalculateCenterCurve();
    // The first canvas point is the pivot, and GetPoints below returns the outline without it. A
    // canvas with no points falls back to (0.5, 0.25).
    sInput.m_vecPivot = pCanvas->Points().empty() ? OrlVec3(0.5f, 0.25f, 0.0f) : pCanvas->Points()[0];
    sLod.m_vecPivot = OrlVec2(sInput.m_vecPivot.x, sInput.m_vecPivot.y);
    // Sliders hold ten-thousandths: 2500 is stored as 0.25. LoadButton multiplies by the same
    // 10000, so a change of scale must be made in both places.
    sLod.m_fTessellation = m_pUi->m_pTessellation->value() / 10000.0f;
    sLod.m_fEdgeTessellation = m_pUi->m_pTessellationEdge->value() / 10000.0f;
    sLod.m_nCutoutStyle = m_pUi->m_pTesselationStyle->currentIndex();
    sLod.m_vCutoutMask = pCanvas->GetMask();
    pCanvas->GetPoints(sInput.m_vOutline);
    sLod.m_vCutoutPoints.clear();
    for (const OrlVec3& p : sInput.m_vOutline)
        sLod.m_vCutoutPoints.emplace_back(p.x, p.y);
    // The five straightening points are stored flat as x, y pairs; point 3 goes to values 6 and 7.
    // LoadButton reads them back in the same layout.
    for (int i = 0; i < 5; ++i)
    {
        sLod.m_sStraighten.m_afValues[2 * i] = pCanvas->m_aStraighten[i].x;
        sLod.m_sStraighten.m_afValues[2 * i + 1] = pCanvas->m_aStraighten[i].y;
    }
    sLod.m_fSnapTolerance = m_pUi->m_pSnapThreshold->value() / 10000.0f;
    sLod.m_vCutoutColors = pCanvas->GetColor();
    sLod.m_vCutoutLayers = pCanvas->GetLayers();
    // The angle as the canvas shows it (the wheel's movement is already in it).
    sLod.m_fCutoutAngle = pCanvas->m_fAngle;
    sLod.m_bCutoutTwoSided = m_pUi->m_pwDoubleSided->isChecked();

    std::vector<COptimalMeshWidget::EAnchorSide> vSides;
    pCanvas->GetAnchors(sInput.m_vAnchors, sInput.m_vAnchorIds, vSides);
    sInput.m_vAnchorSides.assign(vSides.begin(), vSides.end());
    sLod.m_vCutoutAnchors.clear();
    for (const OrlVec3& p : sInput.m_vAnchors)
        sLod.m_vCutoutAnchors.emplace_back(p.x, p.y);
    sLod.m_vAnchorIds.assign(sInput.m_vAnchorIds.begin(), sInput.m_vAnchorIds.end());
    sLod.m_vAnchorSides.assign(sInput.m_vAnchorSides.begin(), sInput.m_vAnchorSides.end());

    sInput.m_fStraightenAspect = pCanvas->m_fStraightenAspect;
    sInput.m_fAngle = sLod.m_fCutoutAngle;
    sInput.m_vColors = sLod.m_vCutoutColors;
    sInput.m_vLayers = sLod.m_vCutoutLayers;
    sInput.m_bTwoSided = sLod.m_bCutoutTwoSided;
    // Lets StoreGeometry turn a point of the straightened view into texture coordinates of the
    // original image. The lambda holds a bare canvas pointer, which is enough because the input
    // lives only in this call.
    sInput.m_fnToTexture = [pCanvas](const OrlVec3& v) { return pCanvas->DeformToOriginalUV(v); };
    sInput.m_bHigh = nLod == 0;
    // The scale comes from the High slot whichever slot is saved, and it is read before
    // StoreGeometry writes, as the target may be that same slot.
    sInput.m_fHighScale = m_pMesh->m_vLods[0].m_fOrigScale;
    CutoutSlot::StoreGeometry(sInput, sLod);

    // The assets are brought up to date before the tree model and the program's preview are told
    // to redraw from them.
    m_pAssets->LoadMesh(m_pMesh, -1);
    m_pAssets->ComputeMapping();
    m_pAssets->SetChanged();
    if (m_pModel != nullptr)
        m_pModel->MeshAssetsChanged(true, true, true);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp; pApp != nullptr)
        pApp->RedrawMeshPreview(true);

    UpdatePreviews();
    // With the slot just written, nothing is unsaved and the comparison with a loaded slot is
    // over. The state is cleared before the rebuild so that the label is made without the old
    // mismatch.
    m_bChanged = false;
    m_nMismatchChecks = 0;
    m_bMismatch = false;
    RecomputeGeometry();
}

void COptimalMeshDialog::LoadButton()
{
    if (m_pMesh == nullptr)
        return;
    const int nLod = SlotOf(sender());
    // A slot the mesh does not have is ignored, and the canvas keeps what it shows.
    if (nLod >= static_cast<int>(m_pMesh->m_vLods.size()))
        return;
    const SMeshInfo::SLod& sLod = m_pMesh->m_vLods[static_cast<std::size_t>(nLod)];
    // Each setter below can emit a signal that rebuilds the mesh. Without the flag, meshes would
    // be built from the new sliders with the old outline.
    m_bUpdating = true;
    // The next rebuilds are compared with this slot, to find out whether the stored cutout still
    // yields the stored geometry. It is armed before the rebuilds that MaterialChanged starts
    // below.
    ArmMismatchCheck(nLod, c_nMismatchChecks);
    m_bMismatch = false;

    // Turns a stored fraction into slider units: 0.25 gives 2500, and 7.0 is held to 10000. NaN
    // and infinity give 0, since converting NaN to int is undefined.
    auto fnSlider = [](float f)
    { return std::isfinite(f) ? static_cast<int>(std::clamp(f, -1.0f, 1.0f) * 10000.0f) : 0; };
    m_pUi->m_pSnapThreshold->setValue(fnSlider(sLod.m_fSnapTolerance));
    m_pUi->m_pTessellation->setValue(fnSlider(sLod.m_fTessellation));
    m_pUi->m_pTessellationEdge->setValue(fnSlider(sLod.m_fEdgeTessellation));
    // A stored style beyond the menu is held to its last entry: 7 with three entries gives 2. The
    // inner max keeps the upper bound from falling below 0 for an empty menu, which std::clamp
    // does not allow.
    m_pUi->m_pTesselationStyle->setCurrentIndex(
        std::clamp(sLod.m_nCutoutStyle, 0, std::max(m_pUi->m_pTesselationStyle->count() - 1, 0)));
    m_pUi->m_pwDoubleSided->setChecked(sLod.m_bCutoutTwoSided);

    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    pCanvas->SetPivot(OrlVec3(sLod.m_vecPivot.x, sLod.m_vecPivot.y, 0.0f));
    pCanvas->SetMask(sLod.m_vCutoutMask);
    pCanvas->SetColor(sLod.m_vCutoutColors);
    pCanvas->SetLayers(sLod.m_vCutoutLayers);
    pCanvas->m_fAngle = sLod.m_fCutoutAngle;
    std::vector<OrlVec3> vPoints;
    for (const OrlVec2& p : sLod.m_vCutoutPoints)
        vPoints.emplace_back(p.x, p.y, 0.0f);
    pCanvas->SetPoints(vPoints);
    std::vector<OrlVec3> vAnchors;
    for (const OrlVec2& p : sLod.m_vCutoutAnchors)
        vAnchors.emplace_back(p.x, p.y, 0.0f);
    std::vector<COptimalMeshWidget::EAnchorSide> vSides;
    // The stored side is a plain number, so it is held to 0 to 2 before it becomes an enum value.
    for (const std::int32_t n : sLod.m_vAnchorSides)
        vSides.push_back(static_cast<COptimalMeshWidget::EAnchorSide>(std::clamp(n, 0, 2)));
    pCanvas->SetAnchors(vAnchors, std::vector<int>(sLod.m_vAnchorIds.begin(), sLod.m_vAnchorIds.end()),
                        vSides);
    for (int i = 0; i < 5; ++i)
        pCanvas->m_aStraighten[i] =
            OrlVec3(sLod.m_sStraighten.m_afValues[2 * i], sLod.m_sStraighten.m_afValues[2 * i + 1], 0.0f);

    // Has to be released before MaterialChanged, which would otherwise return without doing
    // anything. That one call then applies the material, renders the raster for the loaded
    // straightening and rebuilds the mesh.
    m_bUpdating = false;
    UpdateLayerMenu(static_cast<int>(sLod.m_vLayers.size()), 0);
    MaterialChanged(0);
    pCanvas->ResetPanZoom();
    // Cleared last, because the setters above marked the cutout as changed through their signals.
    m_bChanged = false;
}

void COptimalMeshDialog::Generate(bool bSlices, bool bCenter, int nPoints)
{
    // The new outline starts without mirroring. The button is connected through clicked(), so
    // unchecking it here starts no rebuild.
    m_pUi->m_pMirror->setChecked(false);
    CutoutGenerate::SInput sInput;
    sInput.m_bSlices = bSlices;
    sInput.m_bCenter = bCenter;
    // A count of 1 or more is used as it is; the callers here pass -1, which takes the count from
    // the popup's slider.
    sInput.m_nPoints =
        nPoints >= 1
            ? nPoints
            : CutoutGenerate::PointCount(m_pAutoGenerationDialog->m_pUi->m_pGenerateVertices->value());

    std::vector<bool> vCoarse, vFine;
    RenderOpacity(CutoutGenerate::c_nCoarseRows, true, sInput.m_sCoarse.m_nWidth, sInput.m_sCoarse.m_nHeight,
                  vCoarse);
    // An empty raster means there is no opacity to trace; the present outline, pivot and mask
    // stay.
    if (vCoarse.empty())
        return;
    RenderOpacity(CutoutGenerate::c_nFineRows, true, sInput.m_sFine.m_nWidth, sInput.m_sFine.m_nHeight,
                  vFine);
    // The input holds only pointers to the local rasters and to m_vOpacity, so these must outlive
    // the Generate call and must not be resized before it.
    sInput.m_sCoarse.m_pBits = &vCoarse;
    sInput.m_sFine.m_pBits = &vFine;
    sInput.m_sOpacity = CutoutMesh::SRasterView{&m_vOpacity, m_nOpacityWidth, m_nOpacityHeight};

    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    // The search starts from the present pivot, and the value left in this variable is set on the
    // canvas together with the new points.
    OrlVec3 vecPivot = pCanvas->Points().empty() ? OrlVec3(0.5f, 0.25f, 0.0f) : pCanvas->Points()[0];
    std::vector<OrlVec3> vPoints;
    // On failure nothing on the canvas is replaced.
    if (!CutoutGenerate::Generate(sInput, vecPivot, vPoints))
        return;
    pCanvas->SetPivot(vecPivot);
    pCanvas->SetPoints(vPoints);
    // The mask was marked for the previous outline, so it is dropped before the mesh is rebuilt.
    pCanvas->ResetMask();
    RecomputeGeometry();
    m_bChanged = true;
}

void COptimalMeshDialog::GenerateSlices()
{
    Generate(true, false, -1);
}

void COptimalMeshDialog::GenerateSlicesCenter()
{
    Generate(true, true, -1);
}

void COptimalMeshDialog::GenerateAdaptive()
{
    Generate(false, false, -1);
}

void COptimalMeshDialog::AutoGeneration()
{
    CAutoGenerationDialog* pPopup = m_pAutoGenerationDialog;
    // Moved before it is shown, so that it appears at the pointer at once.
    pPopup->move(QCursor::pos());
    pPopup->showNormal();
    pPopup->raise();
    pPopup->activateWindow();
    pPopup->setFocus(Qt::OtherFocusReason);
    pPopup->show();
}

// --- Paint controls -------------------------------------------------------------------------------------

void COptimalMeshDialog::MaskChange()
{
    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    // Mark and Erase act differently by tool: for the mask they select one of two canvas modes,
    // for a section they select one of two fixed colours. Painting uses the colour button instead,
    // and the other tools are not affected.
    const bool bMark = m_pUi->m_pMark->isChecked();
    if (m_pUi->m_pAddMask->isChecked())
        pCanvas->SetMode(bMark ? COptimalMeshWidget::eMarkMask : COptimalMeshWidget::eEraseMask);
    else if (m_pUi->m_pLayer->isChecked())
    {
        pCanvas->SetPaintColor(bMark ? c_uiSectionMark : c_uiSectionErase);
        pCanvas->SetLayerIndex(m_pUi->m_pLayerChoice->currentData().toInt());
    }
    else if (m_pUi->m_pPaint->isChecked())
        pCanvas->SetPaintColor(m_pUi->m_pPaintColor->GetColorABGR());
}

void COptimalMeshDialog::ColorClicked()
{
    CColorButton* pButton = m_pUi->m_pPaintColor;
    // The dialog reports the chosen colour through the ColorChanged slot. It is placed at the
    // button's lower left corner, on its last pixel row.
    m_pColorDialog->EditColor(std::string(), pButton->GetColor(), this, SLOT(ColorChanged(QColor)),
                              pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
}

void COptimalMeshDialog::ColorChanged(QColor cColor)
{
    m_pUi->m_pPaintColor->SetColor(cColor);
    m_pUi->m_pwPreview->SetPaintColor(PackColor(cColor));
    m_bChanged = true;
}

void COptimalMeshDialog::BrushChanged(int)
{
    // Slider 200 gives a brush size of 1.0 (200 * 50 / 10000), and a falloff of 5000 gives 0.5.
    // The size type is recognised by its visible text, so renaming the "Screen" entry in the form
    // would make this test fail.
    m_pUi->m_pwPreview->SetPaintBrush(m_pUi->m_pPaintSize->value() * 50.0f / 10000.0f,
                                      m_pUi->m_pPaintFalloff->value() / 10000.0f,
                                      m_pUi->m_pPaintSizeType->currentText() == "Screen");
    m_bChanged = true;
}

void COptimalMeshDialog::OpacityThresholdChanged(int)
{
    // A negative margin stands for a threshold that is switched off. When on, slider 1000 gives
    // 0.5 (1000 * 5 / 10000).
    const float fMargin = m_pUi->m_pUsePaintThreshold->isChecked()
                              ? m_pUi->m_pPaintThreshold->value() * 5.0f / 10000.0f
                              : -1.0f;
    // The raster goes along with every change of the margin, so MaterialChanged can use this same
    // call to hand over a new one.
    m_pUi->m_pwPreview->SetOpacityMask(m_vOpacity, m_nOpacityWidth, m_nOpacityHeight, fMargin);
}

void COptimalMeshDialog::OpacityThresholdChanged()
{
    OpacityThresholdChanged(0);
}

void COptimalMeshDialog::UpdateLayerMenu(int nCount, int nCurrent)
{
    // Keeps LayerChoice from reacting while the menu is rebuilt. The flag is simply cleared at the
    // end, not restored, so a caller that still needs it must set it again.
    m_bUpdating = true;
    QComboBox* pMenu = m_pUi->m_pLayerChoice;
    pMenu->clear();
    // Names count from 1 and the data from 0: "Section 3" carries 2. An empty list still offers
    // "Section 1", so there is always a section to paint on.
    for (int i = 1; i <= nCount; ++i)
        pMenu->addItem(QString("Section %1").arg(i), i - 1);
    if (pMenu->count() == 0)
        pMenu->addItem("Section 1", 0);
    // The separator counts as a row, and LayerChoice works out the number of sections from that:
    // two sections make four rows.
    pMenu->insertSeparator(pMenu->count());
    pMenu->addItem("New section", -1);
    pMenu->setCurrentIndex(nCurrent);
    m_bUpdating = false;
}

void COptimalMeshDialog::LayerChoice(int)
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    QComboBox* pMenu = m_pUi->m_pLayerChoice;
    const int d = pMenu->currentData().toInt();
    if (d == -1)
    {
        const int n = pMenu->count();
        // With two sections n is 4: the menu is rebuilt with 3 sections and row 2, "Section 3", is
        // selected. The canvas then gets the same index, 2.
        UpdateLayerMenu(n - 1, n - 2);
        // UpdateLayerMenu has cleared the flag, so it is set again for the rest of this method.
        m_bUpdating = true;
        m_pUi->m_pwPreview->SetLayerIndex(n - 2);
    }
    else if (d >= 0)
        m_pUi->m_pwPreview->SetLayerIndex(d);
    // Choosing a section also switches to the section tool if another one is active.
    if (!m_pUi->m_pLayer->isChecked())
        m_pUi->m_pLayer->animateClick(c_nClickMs);
    m_bUpdating = false;
    UpdatePreviews();
}

void COptimalMeshDialog::ResetColor()
{
    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    QMenu cMenu;
    if (m_pUi->m_pAddMask->isChecked())
    {
        QAction* pClear = cMenu.addAction("Clear");
        // exec() returns null when the menu is dismissed, which never equals the action, so the
        // mask is kept.
        if (cMenu.exec(QCursor::pos()) == pClear)
            pCanvas->ResetMask();
    }
    else if (m_pUi->m_pPaint->isChecked())
    {
        cMenu.addAction("Fill with black")->setData(COptimalMeshWidget::eFillBlack);
        cMenu.addAction("Fill with white")->setData(COptimalMeshWidget::eFillWhite);
        cMenu.addAction("Fill with current color")->setData(COptimalMeshWidget::eFillPaintColor);
        if (QAction* pChoice = cMenu.exec(QCursor::pos()))
            pCanvas->ResetColor(static_cast<COptimalMeshWidget::EResetColor>(pChoice->data().toInt()));
    }
    else
    {
        cMenu.addAction("Clear")->setData(0);
        cMenu.addAction("Fill")->setData(1);
        cMenu.addSeparator();
        cMenu.addAction("Delete current layer")->setData(2);
        QAction* pChoice = cMenu.exec(QCursor::pos());
        // A dismissed menu gives -1 and matches no branch. The numbers 0 and 1 are cast straight
        // to EResetColor, so they have to agree with that enum; 2 is used only here.
        const int nChoice = pChoice != nullptr ? pChoice->data().toInt() : -1;
        if (nChoice == 0 || nChoice == 1)
            pCanvas->ResetColor(static_cast<COptimalMeshWidget::EResetColor>(nChoice));
        else if (nChoice == 2)
            DeleteCurrentLayer();
    }
    m_bChanged = true;
}

void COptimalMeshDialog::DeleteCurrentLayer()
{
    // A section without a raster yet (the only entry of an empty list, or a new one not painted) has
    // nothing to remove: the menu and the canvas stay on the rasters that exist.
    std::vector<std::vector<std::uint8_t>> vLayers = m_pUi->m_pwPreview->GetLayers();
    // The "New section" entry carries -1 and is turned away by the same check. The erase works on
    // a copy of the rasters, which SetLayers then puts back.
    const int k = m_pUi->m_pLayerChoice->currentData().toInt();
    if (k < 0 || k >= static_cast<int>(vLayers.size()))
        return;
    vLayers.erase(vLayers.begin() + k);
    m_pUi->m_pwPreview->SetLayers(vLayers);
    // The section before the deleted one becomes current: deleting "Section 2" (k = 1) selects row
    // 0, and deleting the first stays on row 0.
    UpdateLayerMenu(static_cast<int>(vLayers.size()), std::max(k - 1, 0));
    // The rebuilt menu emitted its signal under the flag, so the canvas's index and the previews
    // are updated by calling the slot directly.
    LayerChoice(0);
}

// --- The opacity raster ---------------------------------------------------------------------------------

// --- The mesh -------------------------------------------------------------------------------------------

void COptimalMeshDialog::MakeMesh(std::vector<OrlVec3>& vPoints, std::vector<int>& vIndices)
{
    // Gathers the outline, the mask, the opacity raster and the form's settings for the mesher. It
    // changes the canvas as well as filling the two outputs, and both RecomputeGeometry and
    // SaveButton rely on it.
    vPoints.clear();
    vIndices.clear();
    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    pCanvas->CalculateCenterCurve();
    std::vector<OrlVec3> vOutline;
    pCanvas->GetPoints(vOutline); // the outline without the pivot

    CutoutMesh::SMeshOptions sOptions;
    sOptions.m_bMirror = m_pUi->m_pMirror->isChecked();
    sOptions.m_fSnap = m_pUi->m_pSnapThreshold->value() * 0.0001f;
    sOptions.m_fAmount = m_pUi->m_pTessellation->value() * 0.0001f;
    sOptions.m_fRefine = m_pUi->m_pTessellationEdge->value() * 0.0001f;
    sOptions.m_nMethod = m_pUi->m_pTesselationStyle->currentIndex();
    // A view that points at the members without owning them. With no material the raster is empty
    // and its size is 0 by 0.
    const CutoutMesh::SRasterView sOpacity{&m_vOpacity, m_nOpacityWidth, m_nOpacityHeight};
    CutoutMesh::SMeshResult sResult;
    CutoutMesh::MakeMesh(vOutline, pCanvas->m_fStraightenAspect, sOptions, pCanvas->GetMask(), sOpacity,
                         sResult);
    // The canvas receives both the base mesh and the tessellated one, while the caller gets the
    // result's own choice of points and indices, which is what the label counts and a save stores.
    pCanvas->SetMesh(sResult.m_vBasePoints, sResult.m_vBaseIndices);
    pCanvas->SetTessellatedMesh(sResult.m_vTessPoints, sResult.m_vTessIndices);
    vPoints = sResult.Points();
    vIndices = sResult.Indices();
}

void COptimalMeshDialog::RecomputeGeometry()
{
    // Lets a method change many widgets and rebuild once at the end. MaterialChanged has the same
    // guard.
    if (m_bUpdating)
        return;
    std::vector<OrlVec3> vPoints;
    std::vector<int> vIndices;
    MakeMesh(vPoints, vIndices);

    // The loaded slot is kept as an index, so it is checked against the mesh now bound, which may
    // have fewer slots. The comparison uses the stored vertex count and whether the slot is
    // two-sided.
    if (m_pMesh != nullptr && m_nLoadedSlot >= 0 && m_nLoadedSlot < static_cast<int>(m_pMesh->m_vLods.size()))
    {
        const auto& sLod = m_pMesh->m_vLods[static_cast<std::size_t>(m_nLoadedSlot)];
        CutoutMesh::CheckMismatch(m_nMismatchChecks, m_bMismatch, static_cast<int>(sLod.m_vVertices.size()),
                                  !sLod.m_vTriangles.empty(), sLod.m_bCutoutTwoSided,
                                  static_cast<int>(vPoints.size()));
    }
    else
        m_bMismatch = false;

    QString strText = QString("V:%1  F:%2").arg(vPoints.size()).arg(vIndices.size() / 3);
    // The mismatch notice takes precedence over the one about straightening. When neither applies
    // the style is emptied, or the label would keep its warning colour.
    if (m_bMismatch)
    {
        strText += "   Cutout data has been updated and may not match saved";
        m_pUi->m_pMainLabel->setStyleSheet("color:#DA0;");
    }
    else if (m_pUi->m_pwPreview->HasBadUVInterpolation(nullptr))
    {
        strText += "   More points may be needed to represent straightened texture";
        m_pUi->m_pMainLabel->setStyleSheet("color:#DA0;");
    }
    else
        m_pUi->m_pMainLabel->setStyleSheet(QString());
    // Set before update(), which only schedules the repaint that will use it.
    m_pUi->m_pwPreview->m_nUVWarnings = m_pUi->m_pUVWarnings->currentIndex();
    m_pUi->m_pMainLabel->setText(strText);
    m_pUi->m_pwPreview->update();
}

void COptimalMeshDialog::ArmMismatchCheck(int nSlot, int nChecks)
{
    m_nLoadedSlot = nSlot;
    m_nMismatchChecks = nChecks;
}

void COptimalMeshDialog::AngleChanged(int)
{
    // A reference to the canvas's own angle, changed in place. A NaN is replaced first, since
    // subtracting from it would leave it NaN for good.
    float& fAngle = m_pUi->m_pwPreview->m_fAngle;
    if (std::isnan(fAngle))
        fAngle = 0.0f;
    // Turning forward lowers the angle: ten steps take off 0.05. The signal's value is ignored and
    // the steps are read from the wheel.
    fAngle -= 0.005f * static_cast<float>(m_pUi->m_pwThumbWheel->GetSteps());
    RecomputeGeometry();
    m_bChanged = true;
}

void COptimalMeshDialog::ResetRotate()
{
    // The wheel is reset before the angle is zeroed, so even if the reset signals a change through
    // AngleChanged, the angle still ends at 0.
    m_pUi->m_pwThumbWheel->Reset();
    m_pUi->m_pwPreview->m_fAngle = 0.0f;
    RecomputeGeometry();
    m_bChanged = true;
}

void COptimalMeshDialog::StraightenLinear()
{
    // A band whose end lies on its start has no direction: it stays as it was.
    if (!CutoutMesh::MakeStraightenLinear(m_pUi->m_pwPreview->m_aStraighten, m_pUi->m_pwPreview->GetAspect()))
        return;
    m_pUi->m_pStraighten->animateClick(c_nClickMs);
    m_bChanged = true;
    // The straightening has changed, so the raster has to be rendered again, not just the mesh
    // rebuilt.
    MaterialChanged(0);
}

void COptimalMeshDialog::StraghtenReset()
{
    // Points at the canvas's own array, so these writes take effect directly. The first four
    // points lie on the vertical centre line at heights 0, 0.25, 0.75 and 1; the fifth is at the
    // lower right corner, (1, 0).
    OrlVec3* a = m_pUi->m_pwPreview->m_aStraighten;
    a[0] = OrlVec3(0.5f, 0.0f, 0.0f);
    a[1] = OrlVec3(0.5f, 0.25f, 0.0f);
    a[2] = OrlVec3(0.5f, 0.75f, 0.0f);
    a[3] = OrlVec3(0.5f, 1.0f, 0.0f);
    a[4] = OrlVec3(1.0f, 0.0f, 0.0f);
    m_pUi->m_pStraighten->animateClick(c_nClickMs);
    m_bChanged = true;
    MaterialChanged(0);
}
