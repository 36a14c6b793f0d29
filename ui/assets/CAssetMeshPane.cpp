// The mesh pane's form, its following of the model, the filling of its controls and the slots that
// edit one setting of the shown mesh.
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/AssetMeshPaneForm.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QAction>
#include <QIcon>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSettings>

#include <cmath>
#include <vector>

namespace
{
// One key serves the read in the constructor and the write in SlotAlignmentHelp, so both must keep
// using it.
const char* const c_pszAlignmentHelpKey = "preferences/meshpane/showalignmenthelp";

QIcon AssetBarIcon(const char* pszFile)
{
    return QIcon(QString::fromStdString(dvassets::AssetBarPath(pszFile)));
}

// A level counts as filled by its triangle indices alone; one that holds just vertices or anchors
// is treated as empty by the texts, the export buttons and ComputeScale.
bool HasGeometry(const SMeshInfo::SLod& sLod)
{
    return !sLod.m_vTriangles.empty();
}
} // namespace

// The orientation items are added before the combo's signal is connected, so filling them cannot
// reach OrientChange. The closing UpdateControls runs with every connection in place and relies on
// m_bUpdating to keep the edit slots still.
CAssetMeshPane::CAssetMeshPane(QWidget* pParent)
    : CAssetPane("dockMeshes", tr("Meshes"), pParent), m_pUi(new Ui_AssetMeshPane)
{
    Ui_AssetMeshPane& u = *m_pUi;
    u.setupUi(this);
    // Docked beside the other panes the pane takes the width the window gives it, as they do.
    u.dockWidgetContents->setMinimumSize(1, 1);
    SetNameCombo(u.m_pwNameCombo);
    u.m_pwCollectionGroupBox->hide();
    u.m_pwProxyGroupBox->hide();
    u.m_pwOrient->clear();
    // The order here must match OrientIndexOfCode: positions 0 to 3 hold codes 6 to 9 and
    // positions 4 to 9 hold codes 0 to 5. OrientChange takes the code from the item data, so
    // moving a row without changing that function would show a wrong orientation.
    const struct
    {
        const char* m_pszText;
        int m_nCode;
    } asOrients[10] = {{"Z-Up Right-handed", 6},
                       {"Y-Up Right-handed", 7},
                       {"Z-Up Left-handed", 8},
                       {"Y-Up Left-handed", 9},
                       {"XYZ", 0},
                       {"XZY", 1},
                       {"YXZ", 2},
                       {"YZX", 3},
                       {"ZXY", 4},
                       {"ZYX", 5}};
    for (const auto& sOrient : asOrients)
        u.m_pwOrient->addItem(tr(sOrient.m_pszText), sOrient.m_nCode);

    connect(u.m_pwCollectionGroupBox, &QGroupBox::toggled, this, &CAssetMeshPane::SlotCollection);
    connect(u.m_pwSpineCollectionStyle, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::SlotSpineStyle);
    connect(u.m_pwPivotStyle, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::SlotPivotStyle);
    setAcceptDrops(true);
    u.m_pwPreview->show();
    m_apCopyPasteActions = dvassets::MakeCopyPasteMenu(u.m_pwCopyPaste, this);
    for (QAction* pAction : m_apCopyPasteActions)
        connect(pAction, &QAction::triggered, this, &CAssetMeshPane::slotCopyPaste);

    connect(u.m_pwAddSpecial, &QPushButton::clicked, this, &CAssetMeshPane::AddSpecial);
    connect(u.m_pwAddRemove, &QPushButton::clicked, this, &CAssetMeshPane::AddRemove);
    connect(u.m_pwNameCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::NameComboChange);
    // The three rows share the same slots. A slot finds its level through SenderLod, so a widget
    // added to a row must be entered in that function's table too.
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        QPushButton* apRow[3] = {u.m_pwBrowse, u.m_pwReload, u.m_pwExport};
        if (nLod == 1)
        {
            apRow[0] = u.m_pwBrowseLevel1;
            apRow[1] = u.m_pwReloadLevel1;
            apRow[2] = u.m_pwExportLevel1;
        }
        else if (nLod == 2)
        {
            apRow[0] = u.m_pwBrowseLevel2;
            apRow[1] = u.m_pwReloadLevel2;
            apRow[2] = u.m_pwExportLevel2;
        }
        connect(apRow[0], &QPushButton::clicked, this, &CAssetMeshPane::Browse);
        connect(apRow[1], &QPushButton::clicked, this, &CAssetMeshPane::Reload);
        connect(apRow[2], &QPushButton::clicked, this, &CAssetMeshPane::Export);
        apRow[1]->setIcon(AssetBarIcon("reload.png"));
        apRow[2]->setIcon(AssetBarIcon("export.png"));
        CMyLineEdit* pField = FileField(nLod);
        connect(pField, &QLineEdit::editingFinished, this, &CAssetMeshPane::Filename);
        pField->m_pBuddy = this;
        pField->installEventFilter(this);
    }
    u.m_pwPreview->setAcceptDrops(true);
    u.m_pwPreview->installEventFilter(this);
    connect(u.m_pwFixWinding, &QCheckBox::toggled, this, &CAssetMeshPane::FixWinding);
    connect(u.m_pwFlipNormals, &QCheckBox::toggled, this, &CAssetMeshPane::FlipNormals);
    connect(u.m_pSimpleAtDraft, &QCheckBox::toggled, this, &CAssetMeshPane::DraftIsSimple);
    connect(u.m_pwFlip, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAssetMeshPane::FlipChange);
    connect(u.m_pwOrient, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::OrientChange);
    connect(u.m_pwWind, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAssetMeshPane::WindChange);
    connect(u.m_pwRipple, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::RippleChange);
    connect(u.m_pwDrag, &QPushButton::pressed, this, &CAssetMeshPane::Drag);
    // The lambda drops the bool that clicked carries. Connected directly, the false would convert
    // to material ID 0 instead of the -1 that means no material.
    connect(u.m_pMakeCutout, &QPushButton::clicked, this, [this]() { EditCutout(-1); });
    connect(u.m_pwLodCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::LodIndexChanged);
    connect(u.m_pMoreLods, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMeshPane::MoreChanged);
    // Each row ties a box to its changed, done and start slots; the end of a drag needs no field
    // and is shared by all three.
    const struct
    {
        CDoubleSpinBox* m_pSpin;
        void (CAssetMeshPane::*m_fnChanged)(double);
        void (CAssetMeshPane::*m_fnDone)();
        void (CAssetMeshPane::*m_fnStart)();
    } asSpins[3] = {{u.m_pwCollisionScale, &CAssetMeshPane::CollisionScaleChanged,
                     &CAssetMeshPane::CollisionScaleDone, &CAssetMeshPane::CollisionScaleStartScroll},
                    {u.m_pwWeight, &CAssetMeshPane::WeightChanged, &CAssetMeshPane::WeightDone,
                     &CAssetMeshPane::WeightStartScroll},
                    {u.m_pwScale, &CAssetMeshPane::ScaleChanged, &CAssetMeshPane::ScaleDone,
                     &CAssetMeshPane::ScaleStartScroll}};
    for (const auto& sSpin : asSpins)
        dvforms::ConnectSpinField(sSpin.m_pSpin, this, sSpin.m_fnChanged, sSpin.m_fnDone, sSpin.m_fnStart,
                                  &CAssetMeshPane::EndScroll);

    // The form's own icon names point at no picture: every button gets the one of the Asset Bars folder
    // that the other asset panes show for the same function.
    u.m_pwDrag->setIcon(AssetBarIcon("drag.png"));
    u.m_pwCopyPaste->setIcon(AssetBarIcon("copy_paste.png"));
    u.m_pwAddSpecial->setIcon(AssetBarIcon("add_from_file.png"));

    // The stored choice is put into the check box before its toggled signal is connected, so
    // restoring it does not write the setting again. Without a stored value the form's own state
    // stands. The flag is static and therefore common to every COpenGLPreview.
    const QSettings cSettings;
    if (cSettings.contains(c_pszAlignmentHelpKey))
        u.m_pwShowAlignmentHelp->setChecked(cSettings.value(c_pszAlignmentHelpKey).toBool());
    COpenGLPreview::m_bShowAlignmentHelp = u.m_pwShowAlignmentHelp->isChecked();
    u.m_pwPreview->update();

    connect(u.m_pwShowAlignmentHelp, &QCheckBox::toggled, this, &CAssetMeshPane::SlotAlignmentHelp);
    connect(u.m_pwComputeScale, &QPushButton::clicked, this, &CAssetMeshPane::ComputeScale);
    u.m_pDraft->hide();
    u.m_pDraftLabel->hide();
    UpdateControls();
}

CAssetMeshPane::~CAssetMeshPane()
{
    delete m_pUi;
}

// The pointer leads into the library's mesh vector and holds only until that vector changes its
// size or is replaced. Fetch it again after such a step instead of keeping it.
CAssets::SMesh* CAssetMeshPane::CurrentMesh() const
{
    CAssets* pAssets = Assets();
    if (pAssets == nullptr || m_nCurrentMesh < 0 ||
        m_nCurrentMesh >= static_cast<int>(pAssets->Meshes().size()))
        return nullptr;
    return &pAssets->Meshes()[static_cast<size_t>(m_nCurrentMesh)];
}

CMyLineEdit* CAssetMeshPane::FileField(int nLod) const
{
    CMyLineEdit* const apFields[3] = {m_pUi->m_pwFilename, m_pUi->m_pwFilenameLevel1,
                                      m_pUi->m_pwFilenameLevel2};
    return nLod >= 0 && nLod < 3 ? apFields[nLod] : nullptr;
}

// The result depends on QObject::sender(), which is set only while a slot runs from a signal. A
// slot called directly as a function gets -1 here.
int CAssetMeshPane::SenderLod() const
{
    const Ui_AssetMeshPane& u = *m_pUi;
    const QObject* pSender = sender();
    const QObject* const apRows[3][4] = {
        {u.m_pwFilename, u.m_pwBrowse, u.m_pwReload, u.m_pwExport},
        {u.m_pwFilenameLevel1, u.m_pwBrowseLevel1, u.m_pwReloadLevel1, u.m_pwExportLevel1},
        {u.m_pwFilenameLevel2, u.m_pwBrowseLevel2, u.m_pwReloadLevel2, u.m_pwExportLevel2}};
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        for (const QObject* pWidget : apRows[nLod])
        {
            if (pSender != nullptr && pSender == pWidget)
                return nLod;
        }
    }
    return -1;
}

// Code 7 gives item 1, code 0 gives item 4 and code 5 gives item 9. A code outside 0 to 9 falls
// back to item 0, which displays as code 6 without changing the record.
int CAssetMeshPane::OrientIndexOfCode(int nCode)
{
    if (nCode < 0 || nCode > 9)
        return 0;
    return nCode < 6 ? nCode + 4 : nCode - 6;
}

// WindChange is the inverse. The vector (0, 0, -1) gives axis 2 plus 3, item 5, and a zero vector
// gives item 1, positive Y. Just one axis is looked at, so a slanted vector is shown by the first
// match in the order Z, X, Y.
int CAssetMeshPane::WindIndexOf(const OrlVec3& vecWind)
{
    const int nAxis = vecWind.z != 0.0f ? 2 : (vecWind.x != 0.0f ? 0 : 1);
    return nAxis + (vecWind[nAxis] < 0.0f ? 3 : 0);
}

// The inverse is RippleChange. A direction with both x and y shows as y, item 2, and a zero vector
// that is not along the normal shows as item 3.
int CAssetMeshPane::RippleIndexOf(bool bAlongNormal, const OrlVec3& vecDirection)
{
    if (bAlongNormal)
        return 0;
    if (vecDirection.y != 0.0f)
        return 2;
    return vecDirection.x != 0.0f ? 1 : 3;
}

// Each triangle adds half the absolute cross product of two texture edges, so mirrored triangles
// add area instead of cancelling it. Two triangles covering a 2 by 2 texture square add 2 + 2 = 4,
// and the result is 2. Indices left over after the last full triple are ignored, and a level
// without triangles gives 0.
float CAssetMeshPane::TextureScale(const SMeshInfo::SLod& sLod)
{
    const size_t uiVertices = sLod.m_vVertices.size();
    double dArea = 0.0;
    for (size_t i = 0; i + 2 < sLod.m_vTriangles.size(); i += 3)
    {
        // The negative test has to come before the casts, because a negative index cast to size_t
        // would turn into a huge number.
        const int a = sLod.m_vTriangles[i], b = sLod.m_vTriangles[i + 1], c = sLod.m_vTriangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= uiVertices ||
            static_cast<size_t>(b) >= uiVertices || static_cast<size_t>(c) >= uiVertices)
            continue;
        const OrlVec2& vA = sLod.m_vVertices[static_cast<size_t>(a)].m_vecTexCoords;
        const OrlVec2& vB = sLod.m_vVertices[static_cast<size_t>(b)].m_vecTexCoords;
        const OrlVec2& vC = sLod.m_vVertices[static_cast<size_t>(c)].m_vecTexCoords;
        dArea +=
            0.5 *
            std::fabs(static_cast<double>((vA.x - vB.x) * (vC.y - vB.y) - (vC.x - vB.x) * (vA.y - vB.y)));
    }
    return static_cast<float>(std::sqrt(dArea));
}

// A quad takes four indices and a triangle three: a cube with 8 vertices, 24 quad indices and 36
// triangle indices reads F:6 with bQuads and F:12 without. Both anchor lists go into one count.
QString CAssetMeshPane::StatsText(const SMeshInfo::SLod& sLod, bool bQuads)
{
    const size_t uiFaces = bQuads ? sLod.m_vQuads.size() / 4 : sLod.m_vTriangles.size() / 3;
    QString strText = QString("V:%1  F:%2").arg(sLod.m_vVertices.size()).arg(uiFaces);
    const size_t uiAnchors = sLod.m_vAnchors.size() + sLod.m_v3dAnchors.size();
    if (uiAnchors > 0)
        strText += QString("  A:%1").arg(uiAnchors);
    return strText;
}

void CAssetMeshPane::SelectionChanged(CTreeModel* pModel)
{
    // For another model the combo is emptied, because UpdateControls takes the shown mesh from the
    // combo's index and would otherwise carry the old model's position over. An empty combo has
    // index -1, which leads to the first mesh. The flag keeps the clearing from reaching
    // NameComboChange, and its former value is put back so that an outer guard stays in force.
    if (pModel != GetModel())
    {
        const bool bWasUpdating = m_bUpdating;
        m_bUpdating = true;
        m_pUi->m_pwNameCombo->clear();
        m_bUpdating = bWasUpdating;
        m_nCurrentMesh = -1;
    }
    BindModel(pModel);
    m_pUi->m_pwPreview->SetModel(pModel);
    UpdateControls();
    // The picked material's cutout mesh is shown.
    if (CAssets* pAssets = Assets())
    {
        // The picked buffer index leads to a material position, that material's cutout mesh ID to
        // a mesh position. The position can be used as a combo index because UpdateControls, which
        // must have run before, adds the meshes in record order. A negative position at either
        // step leaves the shown mesh as it is.
        const int nMaterial = pAssets->MaterialPosition(pModel->m_nPickedBufferIndex);
        if (nMaterial >= 0)
        {
            const int nMesh =
                pAssets->MeshPosition(pAssets->Materials()[static_cast<size_t>(nMaterial)].m_nCutoutMeshId);
            if (nMesh >= 0 && nMesh < m_pUi->m_pwNameCombo->count())
                m_pUi->m_pwNameCombo->setCurrentIndex(nMesh);
        }
    }
    UpdateControls();
}

// Filling the controls sends the same signals as a user's edit, so m_bUpdating must be set
// throughout, or a refresh would record undo entries and write back into the mesh. Each way out
// restores the value found on entry, since calls can be nested.
void CAssetMeshPane::UpdateControls()
{
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    Ui_AssetMeshPane& u = *m_pUi;
    CAssets* pAssets = Assets();
    u.dockWidgetContents->setEnabled(pAssets != nullptr);
    const bool bMeshes = pAssets != nullptr && !pAssets->Meshes().empty();
    if (pAssets != nullptr)
    {
        dvassets::EnableRecordControls(u.dockWidgetContents, bMeshes,
                                       {u.m_pwAddRemove, u.m_pwAddSpecial, u.m_pwCopyPaste});
        dvassets::EnableCopyPasteMenu(m_apCopyPasteActions, bMeshes, m_bClipboardFull);
    }
    // The placeholder takes index 0, so once a mesh exists the next refill reads that index and
    // shows the first record.
    if (!bMeshes)
    {
        u.m_pwNameCombo->clear();
        u.m_pwNameCombo->addItem(tr("No meshes"));
        u.m_pwNameCombo->setCurrentIndex(0);
        u.m_pwPreview->SetMesh(nullptr, false, -1);
        m_nCurrentMesh = -1;
        m_bUpdating = bWasUpdating;
        return;
    }

    std::vector<CAssets::SMesh>& vMeshes = pAssets->Meshes();
    // The combo, not m_nCurrentMesh, decides which mesh stays shown, and its index must be read
    // before the clearing. An index past the records falls back to 0: with item 4 shown and three
    // meshes left after an undo, the first one appears.
    const int nNoted = u.m_pwNameCombo->currentIndex();
    u.m_pwNameCombo->clear();
    for (size_t i = 0; i < vMeshes.size(); ++i)
        u.m_pwNameCombo->addItem(QString::fromStdString(vMeshes[i].m_strName), static_cast<int>(i));
    m_nCurrentMesh = nNoted >= 0 && nNoted < static_cast<int>(vMeshes.size()) ? nNoted : 0;
    u.m_pwNameCombo->setCurrentIndex(m_nCurrentMesh);
    CAssets::SMesh& sMesh = vMeshes[static_cast<size_t>(m_nCurrentMesh)];

    // An embedded mesh or a collection is not edited through a file, so its file fields and load
    // options are shown neutral and disabled. The stored options in the record stay untouched,
    // because the slots are held off.
    const bool bHeld = sMesh.m_bEmbedded || sMesh.m_bCollection;
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        const SMeshInfo::SLod* pLod =
            nLod < static_cast<int>(sMesh.m_vLods.size()) ? &sMesh.m_vLods[nLod] : nullptr;
        QString strText;
        if (pLod != nullptr)
            strText = bHeld ? (HasGeometry(*pLod) ? QStringLiteral("<Embedded>") : QString())
                            : QString::fromStdString(pLod->m_strFilename);
        FileField(nLod)->setText(strText);
        FileField(nLod)->setEnabled(!bHeld);
    }
    u.m_pwFixWinding->setChecked(!bHeld && sMesh.m_bFixWinding);
    u.m_pwFlipNormals->setChecked(!bHeld && sMesh.m_bFlipNormals);
    u.m_pwFlip->setCurrentIndex(bHeld ? 0 : sMesh.m_nFlip);
    u.m_pwOrient->setCurrentIndex(bHeld ? 0 : OrientIndexOfCode(sMesh.m_nOrient));
    for (QWidget* pWidget :
         {static_cast<QWidget*>(u.m_pwReload), static_cast<QWidget*>(u.m_pwReloadLevel1),
          static_cast<QWidget*>(u.m_pwReloadLevel2), static_cast<QWidget*>(u.m_pwFixWinding),
          static_cast<QWidget*>(u.m_pwFlipNormals), static_cast<QWidget*>(u.m_pwFlip),
          static_cast<QWidget*>(u.m_pwOrient)})
        pWidget->setEnabled(!bHeld);
    QPushButton* const apExports[3] = {u.m_pwExport, u.m_pwExportLevel1, u.m_pwExportLevel2};
    // Browse stays open for an embedded mesh, unlike reload, as a chosen file can replace the
    // embedded data; a collection is refused.
    for (QPushButton* pBrowse : {u.m_pwBrowse, u.m_pwBrowseLevel1, u.m_pwBrowseLevel2})
        pBrowse->setEnabled(!sMesh.m_bCollection);
    for (int nLod = 0; nLod < 3; ++nLod)
        apExports[nLod]->setEnabled(nLod < static_cast<int>(sMesh.m_vLods.size()) &&
                                    HasGeometry(sMesh.m_vLods[nLod]));

    // LodIndexChanged does nothing while the flag is set, so the flag is lowered for this one
    // call, which renews the counts and gives the preview its level after SetMesh. It must go up
    // again before the next control is filled.
    const int nShownLod = u.m_pwLodCombo->currentIndex();
    u.m_pwPreview->SetMesh(&sMesh, false, -1);
    m_bUpdating = false;
    LodIndexChanged(nShownLod);
    m_bUpdating = true;

    u.m_pwCollectionGroupBox->setChecked(sMesh.m_bCollection);
    u.m_pwSpineCollectionStyle->setCurrentIndex(sMesh.m_nSpineStyle);
    u.m_pwPivotStyle->setCurrentIndex(sMesh.m_nPivotStyle);
    u.m_pwSpineCollectionStyle->setEnabled(sMesh.m_bCollection);
    u.m_pwPivotStyle->setEnabled(sMesh.m_bCollection);
    u.m_pwWind->setCurrentIndex(WindIndexOf(sMesh.m_vecWind));
    u.m_pwRipple->setCurrentIndex(RippleIndexOf(sMesh.m_bRippleDirectionIsNormal, sMesh.m_vecRippleDir));
    u.m_pwCollisionScale->setValue(sMesh.m_fCollisionScale);
    u.m_pwWeight->setValue(sMesh.m_fWeight);
    u.m_pSimpleAtDraft->setChecked(sMesh.m_bSimpleMesh);
    u.m_pMakeCutout->setEnabled(!sMesh.m_bCollection);
    // This replaces the texts set above, also for levels without geometry. The bracketed text
    // therefore remains only for a collection that is not embedded.
    if (sMesh.m_bEmbedded)
    {
        for (int nLod = 0; nLod < 3; ++nLod)
            FileField(nLod)->setText(tr("Embedded"));
    }

    // The shown mesh is left out, so it cannot be chosen as its own source of further levels. Item
    // positions thus differ from record positions, and the item data carries the mesh ID instead.
    u.m_pMoreLods->clear();
    u.m_pMoreLods->addItem(tr("None"), -1);
    for (size_t i = 0; i < vMeshes.size(); ++i)
    {
        if (static_cast<int>(i) != m_nCurrentMesh)
            u.m_pMoreLods->addItem(QString::fromStdString(vMeshes[i].m_strName), vMeshes[i].m_nId);
    }
    // With meshes of ID 10, 20 and 30 and 20 shown, the items are None, 10 and 30, so a stored 30
    // gives index 2. An ID that is not in the list gives -1 from findData and shows as None, while
    // the record keeps its ID.
    const int nMore = sMesh.m_nMoreLodsMeshId != -1 ? u.m_pMoreLods->findData(sMesh.m_nMoreLodsMeshId) : 0;
    u.m_pMoreLods->setCurrentIndex(nMore > 0 ? nMore : 0);
    u.m_pwScale->setValue(sMesh.m_fScale);
    m_bUpdating = bWasUpdating;
}

void CAssetMeshPane::RedrawPreview(bool bForce)
{
    ++m_nPreviewRedraws;
    if (bForce)
        m_pUi->m_pwPreview->ForceDataReload();
    m_pUi->m_pwPreview->update();
    UpdateControls();
}

// UpdateControls ends with the combo already at the new mesh and the old level still chosen; the
// level goes back to 0 afterwards, which reaches LodIndexChanged only if it was another one.
void CAssetMeshPane::NameComboChange(int iCurrentIndex)
{
    if (m_bUpdating || iCurrentIndex == m_nCurrentMesh)
        return;
    m_nCurrentMesh = iCurrentIndex;
    UpdateControls();
    m_pUi->m_pwLodCombo->setCurrentIndex(0);
}

void CAssetMeshPane::LodIndexChanged(int nIndex)
{
    if (m_bUpdating)
        return;
    const CAssets::SMesh* pMesh = CurrentMesh();
    if (pMesh != nullptr && nIndex >= 0 && nIndex < static_cast<int>(pMesh->m_vLods.size()))
        m_pUi->m_pwStats->setText(
            StatsText(pMesh->m_vLods[static_cast<size_t>(nIndex)], GetModel()->UseQuadsOnFrondsAndMeshes()));
    m_pUi->m_pwPreview->SetLodIndex(nIndex);
}

// A combo sends no signal when its index stays the same, so the direct call makes sure that the
// counts and the preview are renewed even then.
void CAssetMeshPane::ShowLod(int nLod)
{
    m_pUi->m_pwLodCombo->setCurrentIndex(nLod);
    LodIndexChanged(nLod);
}

void CAssetMeshPane::CMyLineEditFocusIn(CMyLineEdit* pEdit)
{
    const CAssets::SMesh* pMesh = CurrentMesh();
    for (int nLod = 0; nLod < 3 && pMesh != nullptr; ++nLod)
    {
        if (pEdit != FileField(nLod) || nLod >= static_cast<int>(pMesh->m_vLods.size()))
            continue;
        // Entering an empty field of a level without vertices does not switch the preview, so the
        // picture stays while the user types a first file name.
        if (!pMesh->m_vLods[static_cast<size_t>(nLod)].m_vVertices.empty() || !pEdit->text().isEmpty())
            m_pUi->m_pwLodCombo->setCurrentIndex(nLod);
    }
}

void CAssetMeshPane::SlotAlignmentHelp(bool bState)
{
    if (m_bUpdating)
        return;
    COpenGLPreview::m_bShowAlignmentHelp = bState;
    m_pUi->m_pwPreview->update();
    QSettings().setValue(c_pszAlignmentHelpKey, bState);
}

void CAssetMeshPane::resizeEvent(QResizeEvent* pEvent)
{
    CAssetPane::resizeEvent(pEvent);
    m_pUi->m_pwPreview->setMinimumHeight(height() / 5);
}

// The question box runs its own event loop and takes the focus, which makes a file field send
// editingFinished. The raised flag keeps that and other signals from starting an edit in the
// middle of the question. Any answer but Yes, closing the box included, counts as no.
bool CAssetMeshPane::Ask(const QString& strQuestion)
{
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    QWidget* pParent = window() != this ? window() : (parentWidget() != nullptr ? parentWidget() : this);
    const QMessageBox::StandardButton eAnswer = QMessageBox::question(
        pParent, QString(), strQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    m_bUpdating = bWasUpdating;
    return eAnswer == QMessageBox::Yes;
}

// --- Editing one setting -----------------------------------------------------------------------------

CAssets::SMesh* CAssetMeshPane::BeginEdit(const char* pszLabel)
{
    if (m_bUpdating || CurrentMesh() == nullptr)
        return nullptr;
    // The entry has to be recorded before the caller writes, so that it holds the old state. The
    // mesh is looked up again afterwards instead of reusing a pointer from before the call.
    AddToUndo(pszLabel);
    return CurrentMesh();
}

void CAssetMeshPane::EndEdit()
{
    if (CTreeModel* pModel = GetModel())
        pModel->MeshAssetsChanged(true, true, true);
}

void CAssetMeshPane::ReloadAll(CAssets::SMesh& sMesh)
{
    // The preview lets go of the mesh after the reading, and UpdateControls hands it the same
    // record again. That refill also runs guarded, so the options it sets do not start another
    // edit.
    Assets()->LoadMesh(&sMesh, -1);
    m_pUi->m_pwPreview->SetMesh(nullptr, false, -1);
    UpdateControls();
}

// TRecord is deduced apart from SMesh because a pointer to an inherited member has the base
// record's type. The order is fixed: undo entry, new value, reading of the levels, then the notice
// to the model, which thus finds the new geometry.
template <class TValue, class TRecord>
void CAssetMeshPane::SetMeshField(const char* pszLabel, TValue TRecord::*pField, TValue value, bool bReload)
{
    if (CAssets::SMesh* pMesh = BeginEdit(pszLabel))
    {
        pMesh->*pField = value;
        if (bReload)
            ReloadAll(*pMesh);
        EndEdit();
    }
}

void CAssetMeshPane::OrientChange(int iCurrentIndex)
{
    SetMeshField("orient change", &CAssets::SMesh::m_nOrient,
                 m_pUi->m_pwOrient->itemData(iCurrentIndex).toInt(), true);
}

void CAssetMeshPane::FlipChange(int iCurrentIndex)
{
    SetMeshField("flip change", &CAssets::SMesh::m_nFlip, iCurrentIndex, true);
}

void CAssetMeshPane::FlipNormals(bool bState)
{
    SetMeshField("flip normals change", &CAssets::SMesh::m_bFlipNormals, bState, true);
}

void CAssetMeshPane::FixWinding(bool bState)
{
    SetMeshField("winding fix change", &CAssets::SMesh::m_bFixWinding, bState, true);
}

void CAssetMeshPane::WindChange(int iCurrentIndex)
{
    // An emptied combo reports -1, and -1 % 3 is -1, which would index in front of the vector.
    if (iCurrentIndex < 0)
        return;
    if (CAssets::SMesh* pMesh = BeginEdit("wind direction change"))
    {
        // All components are cleared first so that exactly one axis remains. Item 4 gives axis 1
        // with -1, the vector (0, -1, 0), which WindIndexOf turns back into 4.
        pMesh->m_vecWind = OrlVec3(0.0f, 0.0f, 0.0f);
        pMesh->m_vecWind[iCurrentIndex % 3] = iCurrentIndex < 3 ? 1.0f : -1.0f;
        EndEdit();
    }
}

void CAssetMeshPane::RippleChange(int iCurrentIndex)
{
    if (iCurrentIndex < 0)
        return;
    if (CAssets::SMesh* pMesh = BeginEdit("ripple direction change"))
    {
        // Items 1 to 3 give x, y and z. Item 0 sets the normal flag and still stores a unit z, so
        // the direction is never a zero vector after an edit here.
        pMesh->m_bRippleDirectionIsNormal = iCurrentIndex == 0;
        pMesh->m_vecRippleDir = OrlVec3(0.0f, 0.0f, 0.0f);
        pMesh->m_vecRippleDir[iCurrentIndex == 0 ? 2 : (iCurrentIndex - 1) % 3] = 1.0f;
        EndEdit();
    }
}

void CAssetMeshPane::SlotCollection(bool bState)
{
    if (CAssets::SMesh* pMesh = BeginEdit("toggle collection"))
    {
        // The library call makes the switch, and the controls follow because a collection locks
        // the file fields and opens the two style combos. The property bars are redrawn last,
        // after the model has been told.
        Assets()->SetCollectionOnMesh(pMesh, bState);
        UpdateControls();
        EndEdit();
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->RedrawPropertyBars(true, false);
    }
}

void CAssetMeshPane::SlotSpineStyle(int iCurrentIndex)
{
    SetMeshField("spine collection change", &CAssets::SMesh::m_nSpineStyle, iCurrentIndex, false);
}

void CAssetMeshPane::SlotPivotStyle(int iCurrentIndex)
{
    SetMeshField("pivot style change", &CAssets::SMesh::m_nPivotStyle, iCurrentIndex, false);
}

void CAssetMeshPane::MoreChanged(int /*nIndex*/)
{
    // The value is the item's mesh ID, not its position; None carries -1, the record's mark for no
    // such mesh.
    SetMeshField("mesh lod change", &CAssets::SMesh::m_nMoreLodsMeshId,
                 m_pUi->m_pMoreLods->currentData().toInt(), false);
}

void CAssetMeshPane::DraftIsSimple(bool bState)
{
    if (CAssets::SMesh* pMesh = BeginEdit("draft mesh change"))
    {
        pMesh->m_bSimpleMesh = bState;
        UpdateControls();
        EndEdit();
    }
}

void CAssetMeshPane::ComputeScale()
{
    CAssets::SMesh* pMesh = BeginEdit("scale change");
    if (pMesh == nullptr)
        return;
    // The first level with triangles decides and later ones are not looked at. If none has any,
    // the scale stays as it was, though the undo entry has already been recorded.
    for (const SMeshInfo::SLod& sLod : pMesh->m_vLods)
    {
        if (HasGeometry(sLod))
        {
            pMesh->m_fScale = TextureScale(sLod);
            break;
        }
    }
    UpdateControls();
    EndEdit();
}

// --- Scroll editing of the spin boxes: a drag is one undo entry with live updates -----------------------

void CAssetMeshPane::StartScroll(const char* pszLabel)
{
    if (m_bUpdating || CurrentMesh() == nullptr)
        return;
    // The entry is taken once, before the first value of the drag is stored. While m_bScrolling is
    // set, SpinDone adds none, so one undo takes back the whole drag.
    AddToUndo(pszLabel);
    m_bScrolling = true;
}

// Typed values and drag steps both end here. The comparison goes by the displayed text: if a box
// shows two decimals, a field of 0.3333 and a box value of 0.33 read alike, so merely leaving the
// box neither rounds the field nor records an entry.
void CAssetMeshPane::SpinDone(const char* pszLabel, float& fField, CDoubleSpinBox& cSpin)
{
    // Leaving the box after a drag finishes its editing once more, with the value as the box shows it
    // (snapped to its step): a value shown as the field's is no new step.
    if (!m_bScrolling && cSpin.textFromValue(cSpin.value()) == cSpin.textFromValue(fField))
        return;
    if (!m_bScrolling)
        AddToUndo(pszLabel);
    fField = static_cast<float>(cSpin.value());
    EndEdit();
}

void CAssetMeshPane::EndScroll()
{

    // From here on a value counts as typed again and gets its own undo entry.
    m_bScrolling = false;
}

void CAssetMeshPane::ScaleStartScroll()
{
    StartScroll("scale change");
}

void CAssetMeshPane::CollisionScaleStartScroll()
{
    StartScroll("collision scale change");
}

void CAssetMeshPane::WeightStartScroll()
{
    StartScroll("weight change");
}

// Outside a drag the value waits for the done slot, so the intermediate numbers of typing 1.25 are
// not stored one by one. The other two boxes work the same way.
void CAssetMeshPane::ScaleChanged(double /*dValue*/)
{
    if (m_bScrolling)
        ScaleDone();
}

void CAssetMeshPane::CollisionScaleChanged(double /*dValue*/)
{
    if (m_bScrolling)
        CollisionScaleDone();
}

void CAssetMeshPane::WeightChanged(double /*dValue*/)
{
    if (m_bScrolling)
        WeightDone();
}

// The guard matters because UpdateControls sets the box by program. The field is passed by
// reference, so SpinDone writes straight into the mesh record.
void CAssetMeshPane::ScaleDone()
{
    if (CAssets::SMesh* pMesh = m_bUpdating ? nullptr : CurrentMesh())
        SpinDone("scale change", pMesh->m_fScale, *m_pUi->m_pwScale);
}

void CAssetMeshPane::CollisionScaleDone()
{
    if (CAssets::SMesh* pMesh = m_bUpdating ? nullptr : CurrentMesh())
        SpinDone("collision scale change", pMesh->m_fCollisionScale, *m_pUi->m_pwCollisionScale);
}

void CAssetMeshPane::WeightDone()
{
    if (CAssets::SMesh* pMesh = m_bUpdating ? nullptr : CurrentMesh())
        SpinDone("weight change", pMesh->m_fWeight, *m_pUi->m_pwWeight);
}
