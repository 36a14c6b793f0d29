// The material pane's form, list, preview and season curve, and the application of the add/remove
// dialog's list.
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CMapDialog.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/COpenGLPushButton.h"
#include "ui/properties/CSplineButton.h"
#include "ui/widgets/CSplineEditorHost.h"

#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlGuidBytes.h"
#include "framework/OrlSysApp.h"

#include <QAction>
#include <QBuffer>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
std::string AssetBarPath(const char* pszFile)
{
    // Without an application object the executable's folder is left empty and the path starts at
    // "/../app_data".
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return (pApp != nullptr ? pApp->GetExePath() : std::string()) + "/../app_data/Asset Bars/" + pszFile;
}

// The library's new record list from the dialog's accepted entries (ids already given to new ones):
// the sets stay where they are, the plain materials' places take the entries in their order, and
// entries beyond those places follow at the end. Entries naming no record are left out.
std::vector<CAssets::SMaterial> ReorderedMaterials(CAssets& cAssets, const std::vector<SAssetInfo>& vEntries)
{
    // These point into the library's own list, so that list must not change until the copies below
    // are made. Comparing the pointers drops an entry that names the same record twice.
    std::vector<const CAssets::SMaterial*> vPlain;
    for (const SAssetInfo& sEntry : vEntries)
    {
        const CAssets::SMaterial* pMaterial = cAssets.FindMaterial(sEntry.m_nId);
        if (pMaterial != nullptr && !pMaterial->m_bGroup &&
            std::find(vPlain.begin(), vPlain.end(), pMaterial) == vPlain.end())
            vPlain.push_back(pMaterial);
    }
    std::vector<CAssets::SMaterial> vNew;
    vNew.reserve(cAssets.Materials().size());
    size_t uiNext = 0;
    // With the library A, set, B, D and the entries D, A, B, the result is D, set, A, B. When
    // there are fewer entries than plain places, the places left over disappear.
    for (const CAssets::SMaterial& sRecord : cAssets.Materials())
    {
        if (sRecord.m_bGroup)
            vNew.push_back(sRecord);
        else if (uiNext < vPlain.size())
            vNew.push_back(*vPlain[uiNext++]);
    }
    for (; uiNext < vPlain.size(); ++uiNext)
        vNew.push_back(*vPlain[uiNext]);
    return vNew;
}
} // namespace

CAssetMaterialPane::CAssetMaterialPane(QWidget* pParent)
    : CAssetPane("dockMaterials", tr("Materials"), pParent), m_pUi(new Ui_AssetMaterialPane)
{
    m_pUi->setupUi(this);
    // Docked beside the other panes the pane takes the width the window gives it, however narrow, as
    // the other panes do: its form is clipped then instead of pushing the views aside.
    m_pUi->dockWidgetContents->setMinimumSize(1, 1);
    SetNameCombo(m_pUi->m_pwNameCombo);
    m_pUi->m_pMeshScrollContents->layout()->setAlignment(Qt::AlignTop);
    m_pUi->m_pUVScrollContents->layout()->setAlignment(Qt::AlignTop);

    // The rows follow EMapLayer, because the loop below turns the row number into the layer.
    const struct
    {
        const char* m_pszCaption;
        bool m_bColor;
    } asSlots[MAP_COUNT] = {{"Color", true},      {"Opacity", false},     {"Normal", false},
                            {"Gloss", false},     {"Specular", true},     {"Metallic", false},
                            {"Subsurface", true}, {"Subsurface%", false}, {"AO", false},
                            {"Height", false},    {"Custom", true},       {"Custom2", true}};
    for (int i = 0; i < MAP_COUNT; ++i)
        CreateMap(tr(asSlots[i].m_pszCaption), static_cast<EMapLayer>(i), asSlots[i].m_bColor);

    const char* const apszActions[5] = {"Copy", "Paste", "Paste new", "Duplicate", "Paste map adjustments"};
    for (int i = 0; i < 5; ++i)
    {
        m_apCopyPasteActions[static_cast<size_t>(i)] = new QAction(tr(apszActions[i]), this);
        m_apCopyPasteActions[static_cast<size_t>(i)]->setData(i);
    }
    // The menu shows "Paste map adjustments" before "Duplicate", but each action keeps its array
    // index as its data. UpdateControls uses the same indices to enable them.
    for (const int i : {0, 1, 2, 4, 3})
        m_pUi->m_pwCopyPaste->addAction(m_apCopyPasteActions[static_cast<size_t>(i)]);
    m_pUi->m_pwCopyPaste->setPopupMode(QToolButton::InstantPopup);

    ConnectManagement();
    connect(m_pUi->m_pwNameCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialPane::NameComboChange);
    m_pUi->m_pwDrag->setIcon(QIcon(QString::fromStdString(AssetBarPath("drag.png"))));
    m_pUi->m_pwCopyPaste->setIcon(QIcon(QString::fromStdString(AssetBarPath("copy_paste.png"))));
    m_pUi->m_pwSeason->setObjectName("CurveButton");
    connect(m_pUi->m_pwSeason, &QPushButton::clicked, this, &CAssetMaterialPane::SlotSeasonCurve);
    ConnectSettings();
    ConnectLists();

    SetName("Material");
    // The property has to exist before the first UpdateControls, which hands it the shown
    // material's curve.
    m_pSeasonProperty = new CSplineProperty("SeasonCurve", this);
    m_pSeasonProperty->m_bProfileCurve = true;
    m_pSeasonProperty->m_bParentCurve = false;
    m_pSeasonProperty->m_bHasValue = false;
    m_pSeasonProperty->AllocateProfileSpline();
    AddProperty(m_pSeasonProperty);
    m_pSeasonProperty->MarkAsDirty();

    UpdateControls();
    ArrangeMaps();
}

CAssetMaterialPane::~CAssetMaterialPane()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->DisconnectColor(this, nullptr);
    // The map editor belongs to the pane, though it is a child of the main window.
    delete m_pMapDialog;
    delete m_pUi;
}

ORL_GUID CAssetMaterialPane::GetClassID() const
{
    // The identifier's bytes as they lie in memory.
    static constexpr unsigned char c_auBytes[sizeof(ORL_GUID)] = {
        0x63, 0x7B, 0x1F, 0xE3, 0x99, 0xE7, 0x05, 0x41, 0x9A, 0xEE, 0xEE, 0x7F, 0x8E, 0xD4, 0x22, 0x0E};
    return GuidFromBytes(c_auBytes);
}

std::string CAssetMaterialPane::GetType() const
{
    return "MaterialPane";
}

QWidget* CAssetMaterialPane::GetDragWidget() const
{
    return m_pUi->m_pwDrag;
}

// The stored index is checked against the library on each call, so a shortened list or an unbound
// model gives null, and so does an index that now names a set. The pointer goes into the record
// vector and is good only until records are added, removed or reordered.
CAssets::SMaterial* CAssetMaterialPane::ShownMaterial() const
{
    if (GetModel() == nullptr || m_nCurrentIndex < 0)
        return nullptr;
    std::vector<CAssets::SMaterial>& vRecords = GetModel()->GetAssets()->Materials();
    if (m_nCurrentIndex >= static_cast<int>(vRecords.size()))
        return nullptr;
    CAssets::SMaterial& sMaterial = vRecords[static_cast<size_t>(m_nCurrentIndex)];
    return sMaterial.m_bGroup ? nullptr : &sMaterial;
}

bool CAssetMaterialPane::Guarded() const
{
    return m_bUpdating || GetModel() == nullptr;
}

void CAssetMaterialPane::SelectionChanged(CTreeModel* pModel)
{
    // This compares with the old model, so it must come before BindModel. Emptying the combo drops
    // its position, and UpdateControls then starts a new model at its first material instead of at
    // the position used in the old one.
    if (pModel != GetModel())
        m_pUi->m_pwNameCombo->clear();
    BindModel(pModel);
    m_pUi->m_pwPreview->SetModel(pModel);
    for (COpenGLPushButton* pButton : m_apTextureButtons)
        pButton->GetPreview()->SetModel(pModel);
    if (m_pMapDialog != nullptr)
        m_pMapDialog->SetModel(pModel);
    if (m_pVariationButton != nullptr || (m_pMapDialog != nullptr && m_pMapDialog->isVisible()))
    {
        if (QWidget* pWindow = parentWidget())
            pWindow->activateWindow();
    }
    UpdateControls();
    // The material of the surface picked last in the view is shown, when the list holds it; the list
    // is filled first, so that also a model bound anew shows it.
    if (pModel != nullptr && pModel->m_nPickedBufferIndex != -1)
    {
        const std::vector<CAssets::SMaterial>& vRecords = pModel->GetAssets()->Materials();
        for (size_t i = 0; i < vRecords.size(); ++i)
        {
            if (vRecords[i].m_bGroup || vRecords[i].m_nId != pModel->m_nPickedBufferIndex)
                continue;
            // The combo leaves out the sets, so its positions differ from record indices, and the
            // item is found by the index stored as its data. Changing the selection runs
            // NameComboChange, which refreshes the pane for the picked material.
            const int nItem = m_pUi->m_pwNameCombo->findData(static_cast<int>(i));
            if (nItem >= 0 && nItem != m_pUi->m_pwNameCombo->currentIndex())
                m_pUi->m_pwNameCombo->setCurrentIndex(nItem);
            break;
        }
    }
}

void CAssetMaterialPane::UpdateControls()
{
    // The flag keeps NameComboChange from reacting while the combo is emptied and refilled; the
    // previous value is restored for nested calls.
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    Ui_AssetMaterialPane& u = *m_pUi;
    CTreeModel* pModel = GetModel();
    u.dockWidgetContents->setEnabled(pModel != nullptr);
    ArrangeMaps();

    CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    bool bListable = false;
    if (pAssets != nullptr)
    {
        for (const CAssets::SMaterial& sRecord : pAssets->Materials())
            bListable = bListable || !sRecord.m_bGroup;
        dvassets::EnableRecordControls(u.dockWidgetContents, bListable,
                                       {u.m_pwAddRemove, u.m_pwAddSpecial, u.m_pwCopyPaste});
        // "Paste new" needs only a valid copy, so it also works in a library without plain
        // materials. The other actions need a material to copy from or paste onto.
        m_apCopyPasteActions[0]->setEnabled(bListable);
        m_apCopyPasteActions[1]->setEnabled(bListable && m_bCopyValid);
        m_apCopyPasteActions[2]->setEnabled(m_bCopyValid);
        m_apCopyPasteActions[3]->setEnabled(bListable);
        m_apCopyPasteActions[4]->setEnabled(bListable && m_bCopyValid);
    }

    if (bListable)
    {
        // The position in the list is kept, not the material: after a removal the same position
        // may show another one. A caller that wants a certain material selects it afterwards, as
        // ApplyMaterialList does.
        const int nPosition = u.m_pwNameCombo->currentIndex();
        u.m_pwNameCombo->clear();
        const std::vector<CAssets::SMaterial>& vRecords = pAssets->Materials();
        for (size_t i = 0; i < vRecords.size(); ++i)
        {
            if (!vRecords[i].m_bGroup)
                u.m_pwNameCombo->addItem(QString::fromStdString(vRecords[i].m_strName), static_cast<int>(i));
        }
        // A position past the end falls back to the first item: 3 in a list that now has three
        // items becomes 0.
        u.m_pwNameCombo->setCurrentIndex(nPosition < 0 || nPosition >= u.m_pwNameCombo->count() ? 0
                                                                                                : nPosition);
        // For the records A, set, B the combo holds A with 0 and B with 2, so choosing the second
        // item gives record index 2.
        m_nCurrentIndex = u.m_pwNameCombo->currentData().toInt();
        // Not null here, since the index comes from an item made from a plain record just above.
        CAssets::SMaterial* pMaterial = ShownMaterial();
        ShowMaps(pMaterial);
        ShowSettings(*pMaterial);
        ShowLists(*pMaterial);
        u.m_pwPreview->SetMaterial(pMaterial);
        m_pSeasonProperty->SetProfileSpline(pMaterial->m_cSeasonCurve);
        u.m_pwSeason->SetSplineProperty({m_pSeasonProperty}, true, false);
        u.m_pwSeason->setEnabled(true);
        ArrangeMaps();
    }
    else
    {
        u.m_pwNameCombo->clear();
        u.m_pwNameCombo->addItem(tr("No materials"));
        u.m_pwNameCombo->setCurrentIndex(0);
        u.m_pwPreview->SetMaterial(nullptr);
        ShowMaps(nullptr);
        // With -1, ShownMaterial returns null and the slots that ask it for a record do nothing.
        m_nCurrentIndex = -1;
    }
    LetGoOfColorIfMoved();
    // The map editor holds its material by ID: it shows the record as it now is, or hides.
    if (m_pMapDialog != nullptr && m_pMapDialog->isVisible())
        m_pMapDialog->AssetsChanged();
    m_bUpdating = bWasUpdating;
}

// The "No materials" item carries no data and is ignored, as is the material already shown.
// UpdateControls reads the index again from the combo, which already stands on the new item.
void CAssetMaterialPane::NameComboChange(int nIndex)
{
    if (m_bUpdating || nIndex < 0)
        return;
    const QVariant cData = m_pUi->m_pwNameCombo->itemData(nIndex);
    if (!cData.isValid() || cData.toInt() == m_nCurrentIndex)
        return;
    m_nCurrentIndex = cData.toInt();
    UpdateControls();
}

void CAssetMaterialPane::resizeEvent(QResizeEvent* pEvent)
{
    CAssetPane::resizeEvent(pEvent);
    // The preview gets at most a fifth of the pane's height, 200 pixels of 1000.
    m_pUi->m_pwPreview->setMaximumHeight(height() / 5);
    ArrangeMaps();
}

void CAssetMaterialPane::showEvent(QShowEvent* pEvent)
{
    CAssetPane::showEvent(pEvent);
    ArrangeMaps();
}

void CAssetMaterialPane::RedrawPreview()
{
    m_pUi->m_pwPreview->update();
    for (COpenGLPushButton* pButton : m_apTextureButtons)
        pButton->RedrawPreview();
    if (m_pMapDialog != nullptr && m_pMapDialog->isVisible())
        m_pMapDialog->RedrawPreview();
}

void CAssetMaterialPane::RenderPreviewImage()
{
    CAssets::SMaterial* pMaterial = ShownMaterial();
    // A hidden preview or a material without a loaded first texture keeps the picture it already
    // has. A pane that is merely covered still passes, because isHidden reports only a widget that
    // was hidden explicitly.
    if (pMaterial == nullptr || m_pUi->m_pwPreview->isHidden() || pMaterial->m_aTextures[0].m_uiTexture == 0)
        return;
    const QPixmap cPixmap = m_pUi->m_pwPreview->RenderPreviewImage();
    if (cPixmap.isNull())
        return;
    QByteArray aBytes;
    QBuffer cBuffer(&aBytes);
    cBuffer.open(QIODevice::WriteOnly);
    // The image is encoded into memory first, so a failed encoding leaves the stored picture as it
    // was.
    if (!cPixmap.save(&cBuffer, "PNG", 10))
        return;
    pMaterial->m_vPreview.assign(aBytes.begin(), aBytes.end());
    emit PreviewPictureStored();
}

void CAssetMaterialPane::SlotSeasonCurve()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (Guarded() || pApp == nullptr || ShownMaterial() == nullptr)
        return;
    CEditSpline sEdit;
    sEdit.m_pProperty = m_pSeasonProperty;
    QWidget* pButton = m_pUi->m_pwSeason;
    // The editor is placed at the button's upper right corner in screen coordinates. It edits the
    // pane's property, not the record; Calculate copies the result into the material.
    pApp->EditSplines({sEdit}, 2, pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f, 1.0f, -1);
}

void CAssetMaterialPane::Calculate()
{
    CAssets::SMaterial* pMaterial = ShownMaterial();
    // While the controls are being filled the property may not yet hold the shown material's
    // curve, so nothing is copied back then.
    if (GetModel() == nullptr || m_bUpdating || pMaterial == nullptr)
        return;
    pMaterial->m_cSeasonCurve = *m_pSeasonProperty->AllocateProfileSpline();
    // A curve needs two points to span anything, so a record never keeps one with none or a single
    // point but gets the preset instead.
    if (pMaterial->m_cSeasonCurve.GetControlPoints().size() < 2)
        pMaterial->m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
    m_pUi->m_pwSeason->SetSplineProperty({m_pSeasonProperty}, true, false);
    // The model is redrawn only when the curve really changed.
    if (m_pSeasonProperty->HasChanged())
        GetModel()->Invalidate();
}

void CAssetMaterialPane::AddRemove()
{
    CTreeModel* pModel = GetModel();
    if (m_bUpdating || pModel == nullptr)
        return;
    CAssets& cAssets = *pModel->GetAssets();
    CAssetAddRemoveDialog cDialog(parentWidget() != nullptr ? parentWidget() : this);
    cDialog.SetAsset("Material", "Materials");
    for (const CAssets::SMaterial& sRecord : cAssets.Materials())
    {
        if (sRecord.m_bGroup)
            continue;
        SAssetInfo sEntry;
        sEntry.m_strName = sRecord.m_strName;
        sEntry.m_nId = sRecord.m_nId;
        cDialog.m_asAssets.push_back(sEntry);
    }
    const CAssets::SMaterial* pShown = ShownMaterial();
    // The id is remembered rather than the index, because applying the list can move or delete
    // records.
    const int nShownId = pShown != nullptr ? pShown->m_nId : -1;
    // The dialog runs its own event loop, so another model may have been bound meanwhile; the list
    // belongs to the old library and is then dropped.
    if (cDialog.exec() != QDialog::Accepted || GetModel() != pModel)
        return;
    ApplyMaterialList(cDialog.m_asAssets, nShownId);
}

// The entries are taken by value because new ones get their ids written into them on the way. The
// order matters: removals first, then renames and new records, then the reordering, which finds
// each record by id.
void CAssetMaterialPane::ApplyMaterialList(std::vector<SAssetInfo> vEntries, int nShownId)
{
    CTreeModel* pModel = GetModel();
    if (pModel == nullptr)
        return;
    CAssets& cAssets = *pModel->GetAssets();
    // Recorded before anything changes, so one undo step takes back the whole list.
    AddToUndo("materials change");

    int nFirstNewId = -1;
    std::set<int> vKept;
    for (const SAssetInfo& sEntry : vEntries)
        vKept.insert(sEntry.m_nId);
    // Walking from the end keeps the indices still to be visited correct, since a deletion shifts
    // only the records after it. Removing 3 and then 1 hits the intended records, while removing 1
    // first would move the other to 2.
    for (size_t i = cAssets.Materials().size(); i-- > 0;)
    {
        const CAssets::SMaterial& sRecord = cAssets.Materials()[i];
        if (!sRecord.m_bGroup && vKept.count(sRecord.m_nId) == 0)
            cAssets.DeleteMaterial(static_cast<unsigned int>(i));
    }
    for (SAssetInfo& sEntry : vEntries)
    {
        if (sEntry.m_nId != -1)
        {
            // An id the library no longer holds is skipped; an empty name keeps the old one.
            CAssets::SMaterial* pMaterial = cAssets.FindMaterial(sEntry.m_nId);
            if (pMaterial != nullptr && !pMaterial->m_bGroup && !sEntry.m_strName.empty())
                pMaterial->m_strName = sEntry.m_strName;
            continue;
        }
        const CAssets::SMaterial* pSource =
            sEntry.m_nDuplicateOf != -1 ? cAssets.FindMaterial(sEntry.m_nDuplicateOf) : nullptr;
        // A full copy is taken because making the new record can reallocate the list and leave
        // pSource dangling. After that the pointer is only compared with null.
        const CAssets::SMaterial sSettings = pSource != nullptr ? *pSource : CAssets::SMaterial();
        const unsigned int uiIndex =
            cAssets.MakeNewMaterial(sEntry.m_strName.empty() ? "Material" : sEntry.m_strName, -1);
        // Fetched by index after the record was made, for the same reason.
        CAssets::SMaterial& sNew = cAssets.Materials()[uiIndex];
        // Writing the id back lets ReorderedMaterials find the new record; an entry still at -1
        // would be left out.
        sEntry.m_nId = sNew.m_nId;
        if (nFirstNewId == -1)
            nFirstNewId = sNew.m_nId;
        if (pSource != nullptr)
        {
            dvassets::CopyKeepingIdentity(sNew, sSettings);
            // The source may have been a set, but what the dialog makes is always a plain
            // material.
            sNew.m_bGroup = false;
        }
        cAssets.ComputeMapping();
    }
    std::vector<CAssets::SMaterial> vNew = ReorderedMaterials(cAssets, vEntries);
    cAssets.Materials().swap(vNew);
    // The swap changed the positions of the records, so the mapping made in the loop above no
    // longer fits.
    cAssets.ComputeMapping();
    cAssets.SetChanged();
    pModel->MaterialAssetsChanged(true, true, true);
    UpdateControls();
    // The first new material is shown, or the one shown before when none was made (while it is kept).
    const int nShowId = nFirstNewId != -1 ? nFirstNewId : nShownId;
    // This follows UpdateControls because the combo must already hold the new record indices. If
    // the wanted id is no longer in the library, the selection stays where the refresh put it.
    for (size_t i = 0; i < cAssets.Materials().size() && nShowId != -1; ++i)
    {
        if (cAssets.Materials()[i].m_bGroup || cAssets.Materials()[i].m_nId != nShowId)
            continue;
        const int nItem = m_pUi->m_pwNameCombo->findData(static_cast<int>(i));
        if (nItem >= 0)
            m_pUi->m_pwNameCombo->setCurrentIndex(nItem);
        break;
    }
    emit RepopulateRequested();
}
