// The material-set pane: the set list, the member rows, the curves, copy and paste, the add/remove walk
// and the drag of the shown set.
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/assets/AssetMaterialSetPaneForm.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSplineEditorHost.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlGuidBytes.h"
#include "framework/OrlSysApp.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace
{
// Preview pictures larger than this on either side are not decoded: a member row shows 50 pixels.
constexpr int c_nMaxPreviewSide = 1024;

// Without an application object the path has no executable folder in front and starts at
// "/../app_data/", so the result is always a string but need not name an existing file.
std::string AppDataPath(const char* pszFile)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return (pApp != nullptr ? pApp->GetExePath() : std::string()) + "/../app_data/" + pszFile;
}

// A season curve property as the pane's curve buttons show it: a profile curve, no parent curves.
CSplineProperty* MakeSeasonProperty(OrlPropertyContainer* pContainer)
{
    // The caller owns the result: a member row deletes its property in its destructor, and the
    // pane keeps its own in a smart pointer. Neither leaves the deletion to the container passed
    // in here.
    CSplineProperty* pProperty = new CSplineProperty("SeasonCurve", pContainer);
    pProperty->m_bProfileCurve = true;
    pProperty->m_bParentCurve = false;
    pProperty->m_bHasValue = false;
    pProperty->AllocateProfileSpline();
    pProperty->MarkAsDirty();
    return pProperty;
}

// The property's profile curve copied into a material's season curve; Max when it has fewer than two
// points.
void StoreSeasonCurve(CSplineProperty& cProperty, OrlBezierSpline& cCurve)
{
    // The whole curve is copied first and judged afterwards, so a property curve with one point or
    // none ends up as the Max preset in the material, while the property itself keeps its short
    // curve.
    cCurve = *cProperty.AllocateProfileSpline();
    if (cCurve.GetControlPoints().size() < 2)
        cCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
}
} // namespace

// The row starts without a useful parent; CreateChild puts it into the scroll area's layout, which
// reparents it. The container serves the season property and is the pane itself, so a row must be
// deleted before the pane is gone.
CMaterialGroupChildWidget::CMaterialGroupChildWidget(OrlPropertyContainer* pContainer, QWidget* pParent)
    : QWidget(pParent), m_pUi(std::make_unique<Ui_MaterialGroupChild>())
{
    m_pUi->setupUi(this);
    m_pUi->m_pSeason->setObjectName("CurveButton");
    m_pSeasonCurve = MakeSeasonProperty(pContainer);
}

CMaterialGroupChildWidget::~CMaterialGroupChildWidget()
{
    delete m_pSeasonCurve;
}

CAssetMaterialSetPane::CAssetMaterialSetPane(QWidget* pParent)
    : CAssetPane("dockMaterialSets", tr("Material Sets"), pParent), m_pUi(new Ui_AssetMaterialSetPane)
{
    m_pUi->setupUi(this);
    // The main window knows the dock by this name (its saved layout and its menu).
    setObjectName("dockMaterialSets");
    // Docked beside the other panes the pane takes the width the window gives it, as the other panes do.
    m_pUi->dockWidgetContents->setMinimumSize(1, 1);
    SetNameCombo(m_pUi->m_pwNameCombo);

    const char* const apszActions[4] = {"Copy", "Paste", "Paste new", "Duplicate"};
    for (int i = 0; i < 4; ++i)
    {
        // The position in the name array is the action's identity. It is stored as the action's
        // data, which slotCopyPaste branches on, and it is also the slot in m_apCopyPaste that
        // UpdateControls enables. Reordering the names means changing both of those places.
        QAction* pAction = new QAction(tr(apszActions[i]), this);
        pAction->setData(i);
        m_pUi->m_pwCopyPaste->addAction(pAction);
        connect(pAction, &QAction::triggered, this, &CAssetMaterialSetPane::slotCopyPaste);
        m_apCopyPaste[static_cast<size_t>(i)] = pAction;
    }
    connect(m_pUi->m_pwAddRemove, &QPushButton::clicked, this, &CAssetMaterialSetPane::AddRemove);
    connect(m_pUi->m_pwNameCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialSetPane::NameComboChange);
    // The drag hangs on pressed, not clicked, because it has to begin while the mouse button is
    // still held down.
    connect(m_pUi->m_pwDrag, &QPushButton::pressed, this, &CAssetMaterialSetPane::Drag);
    connect(m_pUi->m_pAddChild, &QPushButton::clicked, this, &CAssetMaterialSetPane::AddChild);
    // The toggled signal also fires when UpdateControls sets the box from the document;
    // m_bUpdating keeps that from being taken as an edit.
    connect(m_pUi->m_pOverrideSeason, &QCheckBox::toggled, this, &CAssetMaterialSetPane::OverrideChanged);
    m_pUi->m_pwDrag->setIcon(QIcon(QString::fromStdString(AppDataPath("Asset Bars/drag.png"))));
    m_pUi->m_pwCopyPaste->setIcon(QIcon(QString::fromStdString(AppDataPath("Asset Bars/copy_paste.png"))));

    SetName("MaterialSet");
    // Held by the pane, not by the container's list: the pane deletes it with itself.
    m_pSeasonCurve.reset(MakeSeasonProperty(this));
    m_pUi->m_pwSeason_2->setObjectName("CurveButton");
    connect(m_pUi->m_pwSeason_2, &QPushButton::clicked, this, &CAssetMaterialSetPane::SlotSeasonCurve);

    // This runs last because a refresh uses the copy actions and the pane's season property, which
    // must exist by then.
    UpdateControls();
}

CAssetMaterialSetPane::~CAssetMaterialSetPane()
{
    // The rows' properties name the pane as their container: they go while it is whole.
    for (CMaterialGroupChildWidget* pRow : m_vChildren)
        delete pRow;
    for (CMaterialGroupChildWidget* pRow : m_vHeldRows)
        delete pRow;
    delete m_pUi;
}

ORL_GUID CAssetMaterialSetPane::GetClassID() const
{
    // The words 0x4105E796E31F7B63 and 0x0E22D48E8FEEEE9A as they lie in memory.
    static constexpr unsigned char c_auBytes[sizeof(ORL_GUID)] = {
        0x63, 0x7B, 0x1F, 0xE3, 0x96, 0xE7, 0x05, 0x41, 0x9A, 0xEE, 0xEE, 0x8F, 0x8E, 0xD4, 0x22, 0x0E};
    return GuidFromBytes(c_auBytes);
}

std::string CAssetMaterialSetPane::GetType() const
{
    return "MaterialSetPane";
}

QWidget* CAssetMaterialSetPane::GetDragWidget() const
{
    return m_pUi->m_pwDrag;
}

// m_nCurrentSet is an index into the full material list, where plain materials and sets are mixed,
// not a position in the name combo. With the records plain, set, plain, set, the second set has
// combo position 1 but index 3. An index that has come to rest on a plain material gives null. The
// pointer leads into the vector, so fetch it again after anything that may grow or reorder the
// list.
CAssets::SMaterial* CAssetMaterialSetPane::ShownSet() const
{
    CAssets* pAssets = Assets();
    if (pAssets == nullptr || m_nCurrentSet < 0 ||
        m_nCurrentSet >= static_cast<int>(pAssets->Materials().size()))
        return nullptr;
    CAssets::SMaterial& sSet = pAssets->Materials()[static_cast<size_t>(m_nCurrentSet)];
    return sSet.m_bGroup ? &sSet : nullptr;
}

void CAssetMaterialSetPane::Redraw()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

// The model comparison must come before BindModel, because GetModel still returns the old model at
// that point. Clearing the combo makes its current index -1, which UpdateControls later turns into
// the first set.
void CAssetMaterialSetPane::SelectionChanged(CTreeModel* pModel)
{
    // Another model's list starts at its first set.
    if (pModel != GetModel())
        m_pUi->m_pwNameCombo->clear();
    BindModel(pModel);
    if (pModel != nullptr && pModel->m_nPickedBufferIndex != -1)
    {
        // The first set in list order that has the picked material as a member.
        int nPosition = 0;
        // nPosition counts sets alone, so it matches the combo's order rather than the record
        // index.
        for (const CAssets::SMaterial& sRecord : pModel->GetAssets()->Materials())
        {
            if (!sRecord.m_bGroup)
                continue;
            const bool bMember = std::any_of(sRecord.m_vChildren.begin(), sRecord.m_vChildren.end(),
                                             [&](const CAssets::SMaterial::SChild& sChild) {
                                                 return sChild.m_nMaterialId == pModel->m_nPickedBufferIndex;
                                             });
            if (bMember)
            {
                // Moving the combo is enough to switch sets: its signal reaches NameComboChange,
                // which stores the new record index and refreshes. If the combo already stands
                // there, no signal comes and the UpdateControls call at the end does the work.
                if (nPosition < m_pUi->m_pwNameCombo->count())
                    m_pUi->m_pwNameCombo->setCurrentIndex(nPosition);
                else
                {
                    // The list still holds another model's sets: the refresh below shows this entry.
                    m_pUi->m_pwNameCombo->clear();
                    // The blank entries exist to make the position selectable. For a set at
                    // position 2, three blanks are added and index 2 is chosen; UpdateControls
                    // reads that 2, then refills the list with real names. The blanks carry no
                    // data, so NameComboChange ignores the signals they cause.
                    for (int i = 0; i <= nPosition; ++i)
                        m_pUi->m_pwNameCombo->addItem(QString());
                    m_pUi->m_pwNameCombo->setCurrentIndex(nPosition);
                }
                break;
            }
            ++nPosition;
        }
    }
    UpdateControls();
}

// Lists the plain materials, with the material id as entry data, and selects the first one that
// has the wanted id. When none matches, the combo is left with no selection and null is returned;
// UpdateControls uses that to show the invalid entry. The returned pointer leads into the material
// list and holds until that list changes. Clearing and filling emit index signals, so call this
// before the combo is connected or while m_bUpdating is set.
const CAssets::SMaterial* CAssetMaterialSetPane::FillMaterialCombo(CMaterialGroupChildWidget& cRow,
                                                                   int nMaterialId) const
{
    QComboBox* pCombo = cRow.Form().m_pMaterial;
    pCombo->clear();
    const CAssets::SMaterial* pFound = nullptr;
    if (CAssets* pAssets = Assets())
    {
        for (const CAssets::SMaterial& sRecord : pAssets->Materials())
        {
            if (sRecord.m_bGroup)
                continue;
            pCombo->addItem(QString::fromStdString(sRecord.m_strName), sRecord.m_nId);
            if (pFound == nullptr && sRecord.m_nId == nMaterialId)
            {
                pFound = &sRecord;
                pCombo->setCurrentIndex(pCombo->count() - 1);
            }
        }
    }
    if (pFound == nullptr)
        pCombo->setCurrentIndex(-1);
    return pFound;
}

void CAssetMaterialSetPane::SetPreviewIcon(CMaterialGroupChildWidget& cRow,
                                           const CAssets::SMaterial* pMaterial) const
{
    QPushButton* pPreview = cRow.Form().m_pPreview;
    if (pMaterial == nullptr || pMaterial->m_vPreview.empty())
    {
        pPreview->setIcon(QIcon());
        return;
    }
    // The size is read before the picture: a document's bytes may claim a picture far too large to decode.
    QByteArray aBytes(reinterpret_cast<const char*>(pMaterial->m_vPreview.data()),
                      static_cast<int>(pMaterial->m_vPreview.size()));
    QBuffer cBuffer(&aBytes);
    cBuffer.open(QIODevice::ReadOnly);
    QImageReader cReader(&cBuffer, "PNG");
    // Asking for the size reads the picture's header without decoding the pixels. A side of 1024
    // still passes and 1025 is refused, as is data whose size cannot be read.
    const QSize cSize = cReader.size();
    if (!cSize.isValid() || cSize.width() > c_nMaxPreviewSide || cSize.height() > c_nMaxPreviewSide)
        return;
    const QImage cImage = cReader.read();
    if (cImage.isNull())
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fScaling = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    // Adding 0.5 before the cast rounds to the nearest pixel: a scaling of 1.25 gives 62.5, then
    // 63. The lower bound of 1 matters because scaling to a width of zero would yield a null
    // image. The height follows from the picture's proportions.
    const int nWidth = std::max(1, static_cast<int>(50.0f * fScaling + 0.5f));
    pPreview->setIcon(QIcon(QPixmap::fromImage(cImage.scaledToWidth(nWidth, Qt::SmoothTransformation))));
}

// Rebuilds the pane from the document. The combo's position decides which set is shown, and
// m_nCurrentSet is derived from it here, so a caller that wants another set must move the combo;
// assigning m_nCurrentSet alone does not last. The updating flag silences the slots that the
// widget changes trigger, and its earlier value is restored so that a nested call does not lift
// the guard of an outer one.
void CAssetMaterialSetPane::UpdateControls()
{
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    Ui_AssetMaterialSetPane& u = *m_pUi;
    CAssets* pAssets = Assets();
    u.dockWidgetContents->setEnabled(pAssets != nullptr);

    bool bAnySet = false;
    bool bAnyPlain = false;
    if (pAssets != nullptr)
    {
        for (const CAssets::SMaterial& sRecord : pAssets->Materials())
        {
            bAnySet = bAnySet || sRecord.m_bGroup;
            bAnyPlain = bAnyPlain || !sRecord.m_bGroup;
        }
        dvassets::EnableRecordControls(u.dockWidgetContents, bAnySet, {u.m_pwAddRemove, u.m_pwCopyPaste});
        // Copy and Duplicate need a set to read from, Paste needs both a target set and a stored
        // copy, and Paste new needs the copy alone, so it works in a document that has no set yet.
        m_apCopyPaste[0]->setEnabled(bAnySet);
        m_apCopyPaste[1]->setEnabled(bAnySet && m_bCopyValid);
        m_apCopyPaste[2]->setEnabled(m_bCopyValid);
        m_apCopyPaste[3]->setEnabled(bAnySet);
    }

    if (!bAnySet)
    {
        // The placeholder entry has no data, so choosing it does nothing in NameComboChange. With
        // m_nCurrentSet at -1, ShownSet returns null and the slots of rows still present do
        // nothing.
        u.m_pwNameCombo->clear();
        u.m_pwNameCombo->addItem(tr("No material sets"));
        u.m_pwNameCombo->setCurrentIndex(0);
        m_nCurrentSet = -1;
        m_bUpdating = bWasUpdating;
        return;
    }

    // The position has to be read before the clear, which would reset it to -1. Names are then
    // reloaded in record order, so after a rename the same position still shows the same set.
    const int nPosition = u.m_pwNameCombo->currentIndex();
    u.m_pwNameCombo->clear();
    const std::vector<CAssets::SMaterial>& vRecords = pAssets->Materials();
    for (size_t i = 0; i < vRecords.size(); ++i)
    {
        if (vRecords[i].m_bGroup)
            u.m_pwNameCombo->addItem(QString::fromStdString(vRecords[i].m_strName), static_cast<int>(i));
    }
    // A position beyond the new list falls back to the first set. If position 3 was shown and
    // three sets remain, positions 0 to 2 exist and 0 is chosen.
    u.m_pwNameCombo->setCurrentIndex(nPosition < 0 || nPosition >= u.m_pwNameCombo->count() ? 0 : nPosition);
    m_nCurrentSet = u.m_pwNameCombo->currentData().toInt();
    // This cannot be null here: at least one set exists, and the chosen entry's data is the index
    // of a record with the group flag.
    CAssets::SMaterial& sSet = *ShownSet();

    // Rows are reused rather than rebuilt, so a curve editor that is open on a row's season
    // property keeps a valid pointer across refreshes. Row i stands for member i, and surplus rows
    // go from the end. New rows are created with id -1 because the loop below fills them.
    while (m_vChildren.size() > sSet.m_vChildren.size())
        DropLastRow();
    while (m_vChildren.size() < sSet.m_vChildren.size())
        CreateChild(-1);
    for (size_t i = 0; i < sSet.m_vChildren.size(); ++i)
    {
        CMaterialGroupChildWidget& cRow = *m_vChildren[i];
        Ui_MaterialGroupChild& r = cRow.Form();
        const CAssets::SMaterial::SChild& sChild = sSet.m_vChildren[i];
        r.m_pWeight->setValue(static_cast<double>(sChild.m_fWeight));
        r.m_pSeason->SetSplineProperty({cRow.GetSeasonProperty()}, true, false);
        if (const CAssets::SMaterial* pMaterial = FillMaterialCombo(cRow, sChild.m_nMaterialId))
        {
            SetPreviewIcon(cRow, pMaterial);
            // The season curve belongs to the plain material, not to the membership. Editing it
            // from this row therefore changes the material for every set that contains it.
            cRow.GetSeasonProperty()->SetProfileSpline(pMaterial->m_cSeasonCurve);
            r.m_pSeason->setEnabled(!sSet.m_bOverrideSeason);
        }
        else
        {
            // The extra entry stands for a member id that matches no plain material. Its data is
            // -1, and it disappears at the next refill once the member names an existing material.
            r.m_pMaterial->addItem(tr("<INVALID>"), -1);
            r.m_pMaterial->setCurrentIndex(r.m_pMaterial->count() - 1);
            r.m_pPreview->setIcon(QIcon());
            r.m_pSeason->setEnabled(false);
        }
    }

    m_pSeasonCurve->SetProfileSpline(sSet.m_cSeasonCurve);
    u.m_pwSeason_2->SetSplineProperty({m_pSeasonCurve.get()}, true, false);
    // The override decides which side is editable: with it on, the set's own curve button is
    // enabled and the members' buttons are disabled; with it off, the reverse holds.
    u.m_pwSeason_2->setEnabled(sSet.m_bOverrideSeason);
    u.m_pOverrideSeason->setChecked(sSet.m_bOverrideSeason);
    // A set takes plain materials as members, so adding is pointless when the document has none.
    // AddChild relies on this, as it creates a row just when it finds a plain material.
    u.m_pAddChild->setEnabled(bAnyPlain);
    m_bUpdating = bWasUpdating;
}

// A curve editor keeps raw property pointers, and a row's property dies with the row. This search
// through the open editors tells whether deleting a row now would leave one of them with a
// dangling pointer.
bool CAssetMaterialSetPane::PopupHolds(const CSplineProperty* pProperty) const
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
    {
        const CSplineEditorDialog* pPopup = qobject_cast<const CSplineEditorDialog*>(pWidget);
        if (pPopup == nullptr)
            continue;
        for (const CEditSpline& sEdit : pPopup->Splines())
        {
            if (sEdit.m_pProperty == pProperty)
                return true;
        }
    }
    return false;
}

// Removes the last row; the row list must not be empty. Deleting a row also takes it out of the
// scroll area's layout, so the spacer stays the last item there.
void CAssetMaterialSetPane::DropLastRow()
{
    // Rows kept for the popup earlier are deleted once it has let go of them.
    for (size_t i = m_vHeldRows.size(); i-- > 0;)
    {
        if (!PopupHolds(m_vHeldRows[i]->GetSeasonProperty()))
        {
            delete m_vHeldRows[i];
            m_vHeldRows.erase(m_vHeldRows.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    CMaterialGroupChildWidget* pRow = m_vChildren.back();
    m_vChildren.pop_back();
    if (PopupHolds(pRow->GetSeasonProperty()))
    {
        // A held row stays alive, hidden, for the sake of its property. Since it is no longer in
        // m_vChildren, FindChildEditing does not find it and Calculate no longer stores its curve.
        pRow->hide();
        m_vHeldRows.push_back(pRow);
    }
    else
        delete pRow;
}

// Appends one row at the end and leaves the set itself alone. The caller must see to it that the
// set has a member at the same index, since the slots match rows and members by position.
void CAssetMaterialSetPane::CreateChild(int nMaterialId)
{
    auto* pRow = new CMaterialGroupChildWidget(this);
    Ui_MaterialGroupChild& r = pRow->Form();
    // The combo is filled before its signal is connected below; otherwise the filling could run
    // ChildMaterialChanged for a row that is still being built.
    const CAssets::SMaterial* pMaterial = FillMaterialCombo(*pRow, nMaterialId);
    r.m_pPreview->setIcon(QIcon());
    if (pMaterial != nullptr)
    {
        SetPreviewIcon(*pRow, pMaterial);
        pRow->GetSeasonProperty()->SetProfileSpline(pMaterial->m_cSeasonCurve);
    }
    r.m_pPreview->show();
    r.m_pSeason->SetSplineProperty({pRow->GetSeasonProperty()}, true, false);
    r.m_pSeason->setEnabled(!m_pUi->m_pOverrideSeason->isChecked());

    connect(r.m_pMaterial, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialSetPane::ChildMaterialChanged);
    connect(r.m_pDelete, &QToolButton::clicked, this, &CAssetMaterialSetPane::ChildMaterialDelete);
    connect(r.m_pSeason, &QPushButton::clicked, this, &CAssetMaterialSetPane::ChildMaterialSeasonCurve);
    dvforms::ConnectSpinField(r.m_pWeight, this, &CAssetMaterialSetPane::ChildMaterialWeightChanged,
                              &CAssetMaterialSetPane::ChildMaterialWeightDone,
                              &CAssetMaterialSetPane::ChildMaterialWeightStartScroll,
                              &CAssetMaterialSetPane::EndScroll);
    connect(r.m_pPreview, &QPushButton::clicked, this, &CAssetMaterialSetPane::ChildMaterialPreviewClicked);

    QScrollArea* pScroll = m_pUi->m_pChildrenScroll;
    QWidget* pContents = pScroll->widget();
    if (pContents == nullptr)
    {
        pContents = new QWidget(this);
        pScroll->setContentsMargins(0, 0, 0, 0);
        pScroll->setWidget(pContents);
    }
    auto* pLayout = qobject_cast<QBoxLayout*>(pContents->layout());
    if (pLayout == nullptr)
    {
        // A widget can hold one layout at a time, so one that is not a box layout must be deleted
        // before the new one can be installed.
        delete pContents->layout();
        pLayout = new QVBoxLayout(pContents);
        pLayout->setContentsMargins(0, 0, 0, 0);
    }
    // The closing spacer goes, the row follows the others, and a new spacer closes the list again.
    if (pLayout->count() > 0)
    {
        // The last item must be the spacer. With three rows the layout holds items 0 to 3; item 3
        // loses its stretch and is removed, the new row becomes item 3 and a fresh spacer becomes
        // item 4. Its stretch of 10 against 0 for the rows gives it the spare height and keeps the
        // rows at the top.
        pLayout->setStretch(pLayout->count() - 1, 0);
        delete pLayout->takeAt(pLayout->count() - 1);
    }
    pLayout->addWidget(pRow, 0);
    pLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pLayout->setStretch(pLayout->count() - 1, 10);
    m_vChildren.push_back(pRow);
}

// A sender is matched through its direct parent, so the row's controls must be immediate children
// of the row widget. Nesting one in a further container would make this return -1 and its slot
// would do nothing. A null sender and a row no longer in the list give -1 too.
int CAssetMaterialSetPane::FindChildEditing(QObject* pSender) const
{
    QWidget* pWidget = qobject_cast<QWidget*>(pSender);
    if (pWidget == nullptr)
        return -1;
    const auto it = std::find(m_vChildren.begin(), m_vChildren.end(), pWidget->parentWidget());
    return it != m_vChildren.end() ? static_cast<int>(it - m_vChildren.begin()) : -1;
}

void CAssetMaterialSetPane::NameComboChange(int iCurrentIndex)
{
    if (m_bUpdating || iCurrentIndex < 0)
        return;
    const QVariant cData = m_pUi->m_pwNameCombo->itemData(iCurrentIndex);
    // Blank and placeholder entries have no data and are passed over. The comparison is by record
    // index, so a signal for the set already shown causes no second refresh.
    if (!cData.isValid() || cData.toInt() == m_nCurrentSet)
        return;
    m_nCurrentSet = cData.toInt();
    UpdateControls();
}

void CAssetMaterialSetPane::OverrideChanged(bool /*bChecked*/)
{
    CAssets::SMaterial* pSet = ShownSet();
    if (m_bUpdating || pSet == nullptr)
        return;
    pSet->m_bOverrideSeason = m_pUi->m_pOverrideSeason->isChecked();
    GetModel()->Invalidate();
    UpdateControls();
}

void CAssetMaterialSetPane::OpenCurveEditor(CSplineProperty* pProperty, QPushButton* pButton)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    CEditSpline sEdit;
    sEdit.m_pProperty = pProperty;
    // The editor is anchored at the button's upper right corner. It works on the property itself,
    // not on a copy, which is why rows have to outlive it; Calculate carries the result into the
    // materials.
    pApp->EditSplines({sEdit}, 2, pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f, 1.0f, -1);
}

void CAssetMaterialSetPane::SlotSeasonCurve()
{
    if (m_bUpdating || Assets() == nullptr)
        return;
    OpenCurveEditor(m_pSeasonCurve.get(), m_pUi->m_pwSeason_2);
}

// Carries the curves from the properties into the document: the pane's own into the shown set, and
// each row's into its member material. The curves are stored whether or not a change is reported;
// that report just decides whether the model is invalidated.
void CAssetMaterialSetPane::Calculate()
{
    CAssets* pAssets = Assets();
    CAssets::SMaterial* pSet = ShownSet();
    if (pAssets == nullptr || m_bUpdating || pSet == nullptr)
        return;
    StoreSeasonCurve(*m_pSeasonCurve, pSet->m_cSeasonCurve);
    m_pUi->m_pwSeason_2->SetSplineProperty({m_pSeasonCurve.get()}, true, false);
    bool bChanged = m_pSeasonCurve->HasChanged();
    // Both lengths bound the loop, so a row without a member or a member without a row is left
    // out.
    for (size_t i = 0; i < m_vChildren.size() && i < pSet->m_vChildren.size(); ++i)
    {
        CMaterialGroupChildWidget& cRow = *m_vChildren[i];
        cRow.Form().m_pSeason->SetSplineProperty({cRow.GetSeasonProperty()}, true, false);
        bChanged = bChanged || cRow.GetSeasonProperty()->HasChanged();
        CAssets::SMaterial* pMember = pAssets->FindMaterial(pSet->m_vChildren[i].m_nMaterialId);
        // A member id may name no material, or a set; neither receives a curve.
        if (pMember != nullptr && !pMember->m_bGroup)
            StoreSeasonCurve(*cRow.GetSeasonProperty(), pMember->m_cSeasonCurve);
    }
    if (bChanged)
        GetModel()->Invalidate();
    emit RepopulateRequested();
}

// Relies on sender(), so it must run within a slot called by a signal. ChildMaterialWeightChanged
// may still call ChildMaterialWeightDone directly, because the sender stays the same during that
// call. Null means there is nothing to edit: an unknown row, a refresh in progress, no shown set,
// or a row index beyond the members.
CAssets::SMaterial* CAssetMaterialSetPane::SenderChildSet(int& nRow) const
{
    nRow = FindChildEditing(sender());
    CAssets::SMaterial* pSet = ShownSet();
    if (nRow < 0 || m_bUpdating || pSet == nullptr || nRow >= static_cast<int>(pSet->m_vChildren.size()))
        return nullptr;
    return pSet;
}

void CAssetMaterialSetPane::ChildMaterialChanged(int /*nEntry*/)
{
    int nRow = -1;
    CAssets::SMaterial* pSet = SenderChildSet(nRow);
    if (pSet == nullptr)
        return;
    // The undo step is recorded before the member is touched, so that it holds the old state.
    AddToUndo("child material change");
    CMaterialGroupChildWidget& cRow = *m_vChildren[static_cast<size_t>(nRow)];
    const QVariant cData = cRow.Form().m_pMaterial->currentData();
    const int nId = cData.isValid() ? cData.toInt() : -1;
    pSet->m_vChildren[static_cast<size_t>(nRow)].m_nMaterialId = nId;
    const CAssets::SMaterial* pMaterial = Assets()->FindMaterial(nId);
    SetPreviewIcon(cRow, pMaterial != nullptr && !pMaterial->m_bGroup ? pMaterial : nullptr);
    // The refresh reloads the row's season curve from the newly chosen material and drops an
    // invalid entry left in the combo.
    UpdateControls();
    GetModel()->Invalidate();
    Redraw();
}

void CAssetMaterialSetPane::ChildMaterialDelete()
{
    int nRow = -1;
    CAssets::SMaterial* pSet = SenderChildSet(nRow);
    if (pSet == nullptr)
        return;
    AddToUndo("child material change");
    // The row is the sender of the click that runs here: it goes once the click is done.
    CMaterialGroupChildWidget* pRow = m_vChildren[static_cast<size_t>(nRow)];
    m_vChildren.erase(m_vChildren.begin() + nRow);
    pRow->hide();
    if (PopupHolds(pRow->GetSeasonProperty()))
        m_vHeldRows.push_back(pRow);
    else
        pRow->deleteLater();
    // The row and the member are erased at the same index. Erasing just one of them would shift
    // every later row onto the wrong member.
    pSet->m_vChildren.erase(pSet->m_vChildren.begin() + nRow);
    GetModel()->Invalidate();
    Redraw();
}

void CAssetMaterialSetPane::ChildMaterialWeightStartScroll()
{
    if (FindChildEditing(sender()) < 0 || m_bUpdating || ShownSet() == nullptr)
        return;
    // One undo step is taken at the start and covers the whole drag. While m_bSpinning is set,
    // ChildMaterialWeightDone adds none, so dragging from 0.2 to 0.8 through many values is undone
    // at once.
    AddToUndo("child material change");
    m_bSpinning = true;
}

void CAssetMaterialSetPane::ChildMaterialWeightChanged(double /*dValue*/)
{
    // A typed value is taken when its editing finishes; a dragged one at once.
    if (m_bSpinning)
        ChildMaterialWeightDone();
}

void CAssetMaterialSetPane::ChildMaterialWeightDone()
{
    int nRow = -1;
    CAssets::SMaterial* pSet = SenderChildSet(nRow);
    if (pSet == nullptr)
        return;
    const float fWeight =
        static_cast<float>(m_vChildren[static_cast<size_t>(nRow)]->Form().m_pWeight->value());
    CAssets::SMaterial::SChild& sChild = pSet->m_vChildren[static_cast<size_t>(nRow)];
    if (!m_bSpinning)
    {
        // Leaving the box without a change is no edit.
        if (sChild.m_fWeight == fWeight)
            return;
        AddToUndo("child material change");
    }
    sChild.m_fWeight = fWeight;
    GetModel()->Invalidate();
    Redraw();
}

void CAssetMaterialSetPane::EndScroll()
{
    // From here on a weight change counts as typed again and records its own undo step. The weight
    // needs no storing here, as the drag has written each value on the way.
    m_bSpinning = false;
}

void CAssetMaterialSetPane::ChildMaterialSeasonCurve()
{
    const int nRow = FindChildEditing(sender());
    if (nRow < 0 || m_bUpdating || ShownSet() == nullptr)
        return;
    // The step is recorded before the editor opens, because the edits arrive later through
    // Calculate, which records none itself.
    AddToUndo("child material change");
    CMaterialGroupChildWidget& cRow = *m_vChildren[static_cast<size_t>(nRow)];
    OpenCurveEditor(cRow.GetSeasonProperty(), cRow.Form().m_pSeason);
}

void CAssetMaterialSetPane::ChildMaterialPreviewClicked()
{
    int nRow = -1;
    CAssets::SMaterial* pSet = SenderChildSet(nRow);
    if (pSet == nullptr)
        return;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->EnsureAssetShowing(1, pSet->m_vChildren[static_cast<size_t>(nRow)].m_nMaterialId, false);
}

void CAssetMaterialSetPane::AddChild()
{
    // Without a shown set there is nothing to add to.
    CAssets::SMaterial* pSet = ShownSet();
    if (m_bUpdating || pSet == nullptr)
        return;
    AddToUndo("child material change");
    GetModel()->MaterialAssetsChanged(true, true, true);
    GetModel()->Invalidate();
    // The set is looked up again because the calls above may have changed the material list and
    // left the earlier pointer stale.
    pSet = ShownSet();
    if (pSet == nullptr)
        return;
    // The member starts with id -1 and full weight, then takes the first plain material in list
    // order, even if the set already contains it. Its row is appended to match, so both share the
    // last index.
    pSet->m_vChildren.push_back(CAssets::SMaterial::SChild{-1, 1.0f});
    for (const CAssets::SMaterial& sRecord : Assets()->Materials())
    {
        if (!sRecord.m_bGroup)
        {
            pSet->m_vChildren.back().m_nMaterialId = sRecord.m_nId;
            CreateChild(sRecord.m_nId);
            break;
        }
    }
    GetModel()->Invalidate();
    Redraw();
}

void CAssetMaterialSetPane::slotCopyPaste(bool /*bChecked*/)
{
    QAction* pAction = qobject_cast<QAction*>(sender());
    CAssets* pAssets = Assets();
    if (pAction == nullptr || m_bUpdating || pAssets == nullptr)
        return;
    CAssets::SMaterial* pSet = ShownSet();
    const int nAction = pAction->data().toInt();
    if (nAction == 0 || nAction == 1 || nAction == 3)
    {
        if (pSet == nullptr)
            return;
    }
    else if (!m_bCopyValid)
        return;

    if (nAction == 0)
    {
        // The copy is a full record held by the pane, not a reference, so later edits to the set,
        // or its deletion, do not affect it. The refresh that follows enables the paste actions.
        m_sCopy = *pSet;
        m_bCopyValid = true;
        UpdateControls();
        return;
    }
    if (nAction == 1)
    {
        AddToUndo("paste material set");
        // Pasting replaces the contents but keeps the target's id and name, so it remains the same
        // set to anything that refers to it by id.
        const int nId = pSet->m_nId;
        const std::string strName = pSet->m_strName;
        *pSet = m_sCopy;
        pSet->m_nId = nId;
        pSet->m_strName = strName;
        pSet->m_bGroup = true;
        GetModel()->MaterialAssetsChanged(true, true, true);
        emit RepopulateRequested();
        return;
    }
    AddToUndo(nAction == 2 ? "paste material set" : "duplicate material set");
    // The source is copied before the list grows and moves its records.
    CAssets::SMaterial sSource = nAction == 2 ? m_sCopy : *pSet;
    // The return value is used as the new record's index. The new id and the name the record
    // actually received are written into the source before it replaces the record, so the copy
    // does not bring along the identity of the original.
    const unsigned int uiNew = pAssets->MakeNewMaterial(sSource.m_strName, -1);
    CAssets::SMaterial& sNew = pAssets->Materials()[uiNew];
    sSource.m_nId = sNew.m_nId;
    sSource.m_strName = sNew.m_strName;
    sSource.m_bGroup = true;
    sNew = std::move(sSource);
    pAssets->ComputeMapping();
    pAssets->SetChanged();
    UpdateControls();
    // The new set is expected at the end of the list, hence the last entry. The refresh before
    // this is needed for that entry to exist in the combo.
    m_pUi->m_pwNameCombo->setCurrentIndex(m_pUi->m_pwNameCombo->count() - 1);
    QApplication::processEvents();
    UpdateControls();
    // Processing events can run other handlers, including one that binds another model, so the
    // model is asked for anew instead of being assumed.
    if (GetModel() != nullptr)
    {
        GetModel()->MaterialAssetsChanged(true, true, true);
        emit RepopulateRequested();
    }
}

void CAssetMaterialSetPane::AddRemove()
{
    CTreeModel* pModel = GetModel();
    if (m_bUpdating || pModel == nullptr)
        return;
    m_pUi->m_pwAddRemove->setDown(false);
    CAssets& cAssets = *pModel->GetAssets();
    CAssetAddRemoveDialog cDialog(parentWidget() != nullptr ? parentWidget() : this);
    cDialog.SetAsset("Material Set", "Material Sets");
    cDialog.m_asAssets.clear();
    for (const CAssets::SMaterial& sRecord : cAssets.Materials())
    {
        if (!sRecord.m_bGroup)
            continue;
        SAssetInfo sEntry;
        sEntry.m_strName = sRecord.m_strName;
        sEntry.m_nId = sRecord.m_nId;
        cDialog.m_asAssets.push_back(sEntry);
    }
    const CAssets::SMaterial* pShown = ShownSet();
    // The shown set is remembered by id, because additions, deletions and reordering below change
    // record indices.
    const int nShownId = pShown != nullptr ? pShown->m_nId : -1;
    // The dialog runs its own event loop, during which the pane may be bound to another model. The
    // reference to the assets belongs to the old one, so the result is dropped in that case.
    if (cDialog.exec() != QDialog::Accepted || GetModel() != pModel)
        return;
    std::vector<SAssetInfo> vEntries = cDialog.m_asAssets;
    AddToUndo("material sets change");

    int nFirstNew = -1;
    std::set<int> setKept;
    for (SAssetInfo& sEntry : vEntries)
    {
        // An id of -1 marks an entry added in the dialog. It gets its real id here, before it goes
        // into setKept; otherwise the deletion pass below would remove the set just created.
        if (sEntry.m_nId == -1)
        {
            // A duplicate's source is copied before the list grows and moves its records.
            const CAssets::SMaterial* pSource =
                sEntry.m_nDuplicateOf != -1 ? cAssets.FindMaterial(sEntry.m_nDuplicateOf) : nullptr;
            const bool bCopy = pSource != nullptr && pSource->m_bGroup;
            const CAssets::SMaterial sSource = bCopy ? *pSource : CAssets::SMaterial();
            const unsigned int uiNew =
                cAssets.MakeNewMaterial(sEntry.m_strName.empty() ? "Material Set" : sEntry.m_strName, -1);
            CAssets::SMaterial& sNew = cAssets.Materials()[uiNew];
            sEntry.m_nId = sNew.m_nId;
            if (bCopy)
                dvassets::CopyKeepingIdentity(sNew, sSource);
            sNew.m_bGroup = true;
            if (nFirstNew == -1)
                nFirstNew = sEntry.m_nId;
            cAssets.ComputeMapping();
        }
        setKept.insert(sEntry.m_nId);
    }
    // The index stays put after a deletion because the next record moves into the freed slot;
    // advancing would skip it.
    for (size_t i = 0; i < cAssets.Materials().size();)
    {
        const CAssets::SMaterial& sRecord = cAssets.Materials()[i];
        if (sRecord.m_bGroup && setKept.count(sRecord.m_nId) == 0)
            cAssets.DeleteMaterial(static_cast<unsigned int>(i));
        else
            ++i;
    }
    // The k-th set of the list becomes entry k; plain materials keep their places.
    std::vector<CAssets::SMaterial>& vRecords = cAssets.Materials();
    // Take the records P, A, B, Q, C, with P and Q plain, and the wanted order C, A, B. The first
    // set slot swaps A with C, giving P, C, B, Q, A; the second swaps B with A, giving P, C, A, Q,
    // B; the third already fits. The search starts behind the current slot because the earlier
    // ones are settled.
    size_t uiEntry = 0;
    for (size_t i = 0; i < vRecords.size() && uiEntry < vEntries.size(); ++i)
    {
        if (!vRecords[i].m_bGroup)
            continue;
        const SAssetInfo& sEntry = vEntries[uiEntry++];
        if (vRecords[i].m_nId != sEntry.m_nId)
        {
            for (size_t j = i + 1; j < vRecords.size(); ++j)
            {
                if (vRecords[j].m_bGroup && vRecords[j].m_nId == sEntry.m_nId)
                {
                    std::swap(vRecords[i], vRecords[j]);
                    break;
                }
            }
        }
        // An emptied name keeps the old one.
        if (vRecords[i].m_nId == sEntry.m_nId && !sEntry.m_strName.empty())
            vRecords[i].m_strName = sEntry.m_strName;
    }
    // Record indices have moved through additions, deletions and swaps, so the mapping is computed
    // again before anything is refreshed.
    cAssets.ComputeMapping();
    cAssets.SetChanged();

    // The first newly added set is shown if there is one, otherwise the set shown before. If that
    // one was deleted, nPosition ends up as the number of sets, beyond the combo's entries, and
    // the refresh keeps its own choice.
    const int nShow = nFirstNew != -1 ? nFirstNew : nShownId;
    int nPosition = 0;
    for (size_t i = 0; i < vRecords.size(); ++i)
    {
        if (!vRecords[i].m_bGroup)
            continue;
        if (vRecords[i].m_nId == nShow)
        {
            m_nCurrentSet = static_cast<int>(i);
            break;
        }
        ++nPosition;
    }
    UpdateControls();
    // The refresh goes first so that the combo holds the new list. Moving it afterwards then
    // selects the wanted set through NameComboChange.
    if (nPosition < m_pUi->m_pwNameCombo->count())
        m_pUi->m_pwNameCombo->setCurrentIndex(nPosition);
    pModel->MaterialAssetsChanged(true, true, true);
    emit RepopulateRequested();
}

QMimeData* CAssetMaterialSetPane::CreateDragData() const
{
    const CAssets::SMaterial* pSet = ShownSet();
    if (pSet == nullptr)
        return nullptr;
    // The data carries both the record index and the id of the shown set.
    return dvassets::NewAssetDragData("DV_Material", dvassets::AssetDragBytes(1, m_nCurrentSet, pSet->m_nId));
}

void CAssetMaterialSetPane::Drag()
{
    if (m_bUpdating || Assets() == nullptr)
        return;
    // The drag takes over the mouse, so the button would not see its release; it is raised by hand
    // to keep it from staying pressed.
    m_pUi->m_pwDrag->setDown(false);
    QMimeData* pData = CreateDragData();
    if (pData == nullptr)
        return;
    dvassets::RunAssetDrag(this, pData);
}
