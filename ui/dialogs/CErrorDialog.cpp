#include "ui/dialogs/CErrorDialog.h"

#include "ui/dialogs/MessageIcons.h"
#include "ui/widgets/FormBuilder.h"

#include "assets/CAssets.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "framework/SMessageReporterObject.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

// The form of the message list.
struct Ui_CErrorDialog
{
    QVBoxLayout* verticalLayout = nullptr;
    QListWidget* m_pwList = nullptr;
    QLabel* label_3 = nullptr;
    QTextBrowser* m_pwHint = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* m_pSelectFirst = nullptr;
    QPushButton* m_pSelectAll = nullptr;
    QPushButton* m_pSelectGenerator = nullptr;
    QGroupBox* m_pTreeWindowDisplay = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* m_pwWindowStyle = nullptr;
    QLabel* label_4 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QRadioButton* m_pwFullMessage = nullptr;
    QRadioButton* m_pwIconOnly = nullptr;

    void setupUi(QDialog* pDialog)
    {
        pDialog->setObjectName(QStringLiteral("CErrorDialog"));
        pDialog->resize(425, 417);
        verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(4, 4, 4, 4);

        m_pwList = dvforms::NewNamed<QListWidget>(pDialog, "m_pwList");
        m_pwList->setAlternatingRowColors(false);
        m_pwList->setWordWrap(true);
        m_pwList->setSelectionMode(QAbstractItemView::SingleSelection);
        verticalLayout->addWidget(m_pwList, 1);

        label_3 = dvforms::NewNamed<QLabel>(pDialog, "label_3");
        verticalLayout->addWidget(label_3, 0);

        m_pwHint = dvforms::NewNamed<QTextBrowser>(pDialog, "m_pwHint");
        m_pwHint->setAcceptRichText(true);
        m_pwHint->setOpenLinks(true);
        m_pwHint->setOpenExternalLinks(true);
        verticalLayout->addWidget(m_pwHint, 1);

        groupBox_2 = dvforms::NewNamed<QGroupBox>(pDialog, "groupBox_2");
        horizontalLayout_2 = dvforms::NewNamed<QHBoxLayout>(groupBox_2, "horizontalLayout_2");
        horizontalLayout_2->setSpacing(4);
        horizontalLayout_2->setContentsMargins(4, 4, 4, 4);
        m_pSelectFirst = dvforms::NewNamed<QPushButton>(groupBox_2, "m_pSelectFirst");
        m_pSelectAll = dvforms::NewNamed<QPushButton>(groupBox_2, "m_pSelectAll");
        m_pSelectGenerator = dvforms::NewNamed<QPushButton>(groupBox_2, "m_pSelectGenerator");
        horizontalLayout_2->addWidget(m_pSelectFirst, 3);
        horizontalLayout_2->addWidget(m_pSelectAll, 1);
        horizontalLayout_2->addWidget(m_pSelectGenerator, 1);
        verticalLayout->addWidget(groupBox_2, 0);

        m_pTreeWindowDisplay = dvforms::NewNamed<QGroupBox>(pDialog, "m_pTreeWindowDisplay");
        gridLayout = dvforms::NewNamed<QGridLayout>(m_pTreeWindowDisplay, "gridLayout");
        gridLayout->setSpacing(4);
        gridLayout->setContentsMargins(4, 4, 4, 4);
        gridLayout->setColumnStretch(1, 1);
        label_5 = dvforms::NewNamed<QLabel>(m_pTreeWindowDisplay, "label_5");
        label_5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(label_5, 0, 0);
        m_pwWindowStyle = dvforms::NewNamed<QComboBox>(m_pTreeWindowDisplay, "m_pwWindowStyle");
        for (int i = 0; i < 4; ++i)
            m_pwWindowStyle->addItem(QString());
        gridLayout->addWidget(m_pwWindowStyle, 0, 1);
        label_4 = dvforms::NewNamed<QLabel>(m_pTreeWindowDisplay, "label_4");
        label_4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(label_4, 1, 0);
        horizontalLayout_3 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_3");
        m_pwFullMessage = dvforms::NewNamed<QRadioButton>(m_pTreeWindowDisplay, "m_pwFullMessage");
        m_pwIconOnly = dvforms::NewNamed<QRadioButton>(m_pTreeWindowDisplay, "m_pwIconOnly");
        horizontalLayout_3->addWidget(m_pwFullMessage);
        horizontalLayout_3->addWidget(m_pwIconOnly);
        horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout_3, 1, 1);
        verticalLayout->addWidget(m_pTreeWindowDisplay, 0);

        retranslateUi(pDialog);
    }

    void retranslateUi(QDialog* pDialog)
    {
        pDialog->setWindowTitle(CErrorDialog::tr("Messages"));
        label_3->setText(CErrorDialog::tr("Details:"));
        groupBox_2->setTitle(CErrorDialog::tr("Select"));
        m_pSelectFirst->setText(CErrorDialog::tr("First"));
        m_pSelectAll->setText(CErrorDialog::tr("All"));
        m_pSelectGenerator->setText(CErrorDialog::tr("Generator"));
        m_pTreeWindowDisplay->setTitle(CErrorDialog::tr("Tree Window Display"));
        label_5->setText(CErrorDialog::tr("Show me:"));
        m_pwWindowStyle->setItemText(0, CErrorDialog::tr("Errors, warnings, and notes"));
        m_pwWindowStyle->setItemText(1, CErrorDialog::tr("Errors and warnings"));
        m_pwWindowStyle->setItemText(2, CErrorDialog::tr("Errors only"));
        m_pwWindowStyle->setItemText(3, CErrorDialog::tr("Nothing"));
        label_4->setText(CErrorDialog::tr("As:"));
        m_pwFullMessage->setText(CErrorDialog::tr("Full message"));
        m_pwIconOnly->setText(CErrorDialog::tr("Icon only"));
    }
};

namespace
{
constexpr std::size_t c_nGone = std::numeric_limits<std::size_t>::max();

// The model's order of every object a message can name that the window's model holds now: the
// generators in list order, then each generator's nodes (generators in list order, nodes in list order),
// the window's top-level objects, the library's materials, meshes, roughness assets and masks, and last
// what the model's own reporter names beyond them. An object it does not hold is gone. Only the objects
// asked about are ranked: the walk over a large plant's nodes then costs a look-up each, not an entry.
class CObjectOrder
{
public:
    CObjectOrder(CTreeDocument& cWindow, const std::vector<SMessageReporterObject*>& vAskedAbout)
        : m_setAskedAbout(vAskedAbout.begin(), vAskedAbout.end())
    {
        CTreeModel& cModel = cWindow.GetModel();
        const std::vector<CGenerator*>& vGenerators = cModel.GetGenerators();
        for (CGenerator* pGenerator : vGenerators)
            Add(pGenerator);
        for (CGenerator* pGenerator : vGenerators)
        {
            if (pGenerator == nullptr)
                continue;
            for (CNode* pNode : pGenerator->GetNodes())
                Add(pNode);
        }
        std::vector<OrlDisplayObject*> vObjects;
        cWindow.GetDisplayObjects(vObjects);
        for (OrlDisplayObject* pObject : vObjects)
            Add(dynamic_cast<SMessageReporterObject*>(pObject));
        if (CAssets* pAssets = cModel.GetAssets())
        {
            for (CAssets::SMaterial& sMaterial : pAssets->Materials())
                Add(&sMaterial);
            for (CAssets::SMesh& sMesh : pAssets->Meshes())
                Add(static_cast<SMessageReporterObject*>(&sMesh));
            for (CAssets::SRoughness& sRoughness : pAssets->RoughnessAssets())
                Add(&sRoughness);
            for (CAssets::SMask& sMask : pAssets->Masks())
                Add(&sMask);
        }
        for (const CMessageReporter::SNewMessage& sMessage : cModel.GetReporter()->GetNewMessages())
        {
            for (SMessageReporterObject* pObject : sMessage.m_setObjects)
                Add(pObject);
        }
    }

    // The object's place in the model's order; c_nGone when the model no longer holds it.
    std::size_t RankOf(const SMessageReporterObject* pObject) const
    {
        const auto it = m_mapRanks.find(pObject);
        return it != m_mapRanks.end() ? it->second : c_nGone;
    }

    // Sorts by the model's order; objects that are gone go last.
    void Sort(std::vector<SMessageReporterObject*>& vObjects) const
    {
        std::stable_sort(vObjects.begin(), vObjects.end(),
                         [this](const SMessageReporterObject* pA, const SMessageReporterObject* pB)
                         { return RankOf(pA) < RankOf(pB); });
    }

private:
    void Add(const SMessageReporterObject* pObject)
    {
        if (pObject != nullptr && m_setAskedAbout.count(pObject) != 0)
            m_mapRanks.emplace(pObject, m_nNext);
        ++m_nNext;
    }

    std::unordered_set<const SMessageReporterObject*> m_setAskedAbout;
    std::unordered_map<const SMessageReporterObject*, std::size_t> m_mapRanks;
    std::size_t m_nNext = 0;
};

// The kind of a live object.
CErrorDialog::EObjectKind KindOf(SMessageReporterObject* pObject)
{
    if (pObject == nullptr)
        return CErrorDialog::KIND_NONE;
    if (dynamic_cast<CNode*>(pObject) != nullptr)
        return CErrorDialog::KIND_NODE;
    if (dynamic_cast<CGenerator*>(pObject) != nullptr)
        return CErrorDialog::KIND_GENERATOR;
    if (dynamic_cast<CDravolithBaseObject*>(pObject) != nullptr)
        return CErrorDialog::KIND_MODEL_OBJECT;
    return CErrorDialog::KIND_OTHER;
}

// Shows an asset record in the main window's asset pane of its kind; nothing for any other object.
void ShowAsset(OrlSysApp& cApp, SMessageReporterObject* pObject)
{
    if (auto* pMaterial = dynamic_cast<CAssets::SMaterial*>(pObject))
        cApp.EnsureAssetShowing(1, pMaterial->m_nId, false);
    else if (auto* pMesh = dynamic_cast<CAssets::SMesh*>(pObject))
        cApp.EnsureAssetShowing(2, pMesh->m_nId, false);
    else if (auto* pRoughness = dynamic_cast<CAssets::SRoughness*>(pObject))
        cApp.EnsureAssetShowing(3, pRoughness->m_nId, false);
    else if (auto* pMask = dynamic_cast<CAssets::SMask*>(pObject))
        cApp.EnsureAssetShowing(4, pMask->m_nId, false);
}

void AddObject(CErrorDialog::SMessageObjects& sEntry, SMessageReporterObject* pObject)
{
    if (sEntry.m_setObjects.insert(pObject).second)
        sEntry.m_vObjects.push_back(pObject);
}
} // namespace

bool CErrorDialog::CMessageSortFunctor::operator()(EMessage eA, EMessage eB) const
{
    const SMessageData* pA = CMessageReporter::GetMessageData(eA);
    const SMessageData* pB = CMessageReporter::GetMessageData(eB);
    // Numbers without an entry go after every catalogue entry, by number.
    const int nA = pA != nullptr ? pA->m_nPriority : std::numeric_limits<int>::max();
    const int nB = pB != nullptr ? pB->m_nPriority : std::numeric_limits<int>::max();
    if (nA != nB)
        return nA < nB;
    return eA < eB;
}

CErrorDialog::CErrorDialog(CTreeDocument* pTreeWindow, QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_CErrorDialog), m_pTreeWindow(pTreeWindow)
{
    m_pUi->setupUi(this);
    m_pUi->m_pTreeWindowDisplay->hide();
    connect(m_pUi->m_pwList, &QListWidget::itemSelectionChanged, this, &CErrorDialog::SelectionChanged);
    connect(m_pUi->m_pwFullMessage, &QRadioButton::clicked, this, &CErrorDialog::FullMessage);
    connect(m_pUi->m_pwIconOnly, &QRadioButton::clicked, this, &CErrorDialog::IconOnly);
    connect(m_pUi->m_pwWindowStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CErrorDialog::WindowStyle);
    connect(m_pUi->m_pSelectFirst, &QPushButton::clicked, this, &CErrorDialog::SelectOne);
    connect(m_pUi->m_pSelectAll, &QPushButton::clicked, this, &CErrorDialog::SelectAll);
    connect(m_pUi->m_pSelectGenerator, &QPushButton::clicked, this, &CErrorDialog::SelectGenerator);
}

CErrorDialog::~CErrorDialog()
{
    delete m_pUi;
}

void CErrorDialog::showEvent(QShowEvent* pEvent)
{
    AdjustPosition();
    CClickAwayDialog::showEvent(pEvent);
}

const QIcon& CErrorDialog::TypeIcon(int nSeverity)
{
    static const std::array<int, 3> c_aSeverities = {c_nSeverityError, c_nSeverityWarning, c_nSeverityNote};
    if (!m_bIconsLoaded)
    {
        m_bIconsLoaded = true;
        for (std::size_t i = 0; i < c_aSeverities.size(); ++i)
            m_aIcons[i] = QIcon(QPixmap(MessageIconPath(c_aSeverities[i])));
    }
    static const QIcon cNone;
    if (nSeverity == c_nSeveritySevereError)
        nSeverity = c_nSeverityError;
    for (std::size_t i = 0; i < c_aSeverities.size(); ++i)
    {
        if (nSeverity == c_aSeverities[i])
            return m_aIcons[i];
    }
    return cNone;
}

void CErrorDialog::Update()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && pApp->IsGuiSuppressed())
        return;
    m_mapMessages.clear();
    if (m_pTreeWindow == nullptr)
        return;
    m_nSelected = 0;
    QString strTitle;
    bool bNodeMode = false;
    bool bFound = false;
    CTreeModel& cModel = m_pTreeWindow->GetModel();

    // Selected generators, or the selected nodes of generators once any generator has some.
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator == nullptr)
            continue;
        if (pGenerator->m_bHasSelectedNodes && !bNodeMode)
        {
            m_nSelected = 0;
            strTitle.clear();
            m_mapMessages.clear();
            bNodeMode = true;
        }
        if (!pGenerator->IsSelected() && !pGenerator->m_bHasSelectedNodes)
            continue;
        strTitle = strTitle.isEmpty() ? QString::fromStdString(pGenerator->GetName()) : tr("Multiple");
        if (CMessageReporter* pReporter = pGenerator->GetReporter())
        {
            for (const CMessageReporter::SNewMessage& sMessage : pReporter->GetNewMessages())
            {
                if (!bNodeMode)
                {
                    SMessageObjects& sEntry = m_mapMessages[sMessage.m_eMessage];
                    sEntry.m_nNodes += static_cast<int>(sMessage.m_setObjects.size());
                    AddObject(sEntry, pGenerator);
                    continue;
                }
                for (SMessageReporterObject* pObject : sMessage.m_setObjects)
                {
                    auto* pNode = dynamic_cast<CNode*>(pObject);
                    if (pNode != nullptr && pNode->IsSelected())
                        AddObject(m_mapMessages[sMessage.m_eMessage], pObject);
                }
            }
        }
        if (bNodeMode)
        {
            for (CNode* pNode : pGenerator->GetNodes())
                m_nSelected += pNode != nullptr && pNode->IsSelected() ? 1 : 0;
        }
        else
        {
            ++m_nSelected;
        }
        bFound = true;
    }

    // The window's other selected objects that report messages of their own.
    if (!bNodeMode)
    {
        std::vector<OrlDisplayObject*> vObjects;
        m_pTreeWindow->GetDisplayObjects(vObjects);
        for (OrlDisplayObject* pObject : vObjects)
        {
            if (pObject == nullptr || !pObject->IsSelected())
                continue;
            ++m_nSelected;
            auto* pBase = dynamic_cast<CDravolithBaseObject*>(pObject);
            if (pBase == nullptr || dynamic_cast<CGenerator*>(pObject) != nullptr ||
                dynamic_cast<CNode*>(pObject) != nullptr)
                continue;
            CMessageReporter* pReporter = pBase->GetReporter();
            if (pReporter == nullptr)
                continue;
            pReporter->ConsolidateMessages();
            for (const CMessageReporter::SNewMessage& sMessage : pReporter->GetNewMessages())
                AddObject(m_mapMessages[sMessage.m_eMessage], pBase);
            bFound = true;
        }
    }

    // The whole model's messages when nothing that reports is selected.
    if (!bFound)
    {
        CMessageReporter* pReporter = cModel.GetReporter();
        pReporter->ConsolidateMessages();
        for (const CMessageReporter::SNewMessage& sMessage : pReporter->GetNewMessages())
        {
            SMessageObjects& sEntry = m_mapMessages[sMessage.m_eMessage];
            for (SMessageReporterObject* pObject : sMessage.m_setObjects)
                AddObject(sEntry, pObject);
        }
    }

    // Generators were gathered in list order; nodes and the model's objects take the model's order.
    if (bNodeMode || !bFound)
    {
        // Only a row that names several objects has an order to find.
        std::vector<SMessageReporterObject*> vToOrder;
        for (const auto& [eMessage, sEntry] : m_mapMessages)
        {
            if (sEntry.m_vObjects.size() > 1)
                vToOrder.insert(vToOrder.end(), sEntry.m_vObjects.begin(), sEntry.m_vObjects.end());
        }
        if (!vToOrder.empty())
        {
            const CObjectOrder cOrder(*m_pTreeWindow, vToOrder);
            for (auto& [eMessage, sEntry] : m_mapMessages)
                cOrder.Sort(sEntry.m_vObjects);
        }
    }
    for (auto& [eMessage, sEntry] : m_mapMessages)
        sEntry.m_eFirstKind = sEntry.m_vObjects.empty() ? KIND_NONE : KindOf(sEntry.m_vObjects.front());

    setWindowTitle(tr("Messages for: ") + strTitle);

    QListWidget* pList = m_pUi->m_pwList;
    {
        const QSignalBlocker cBlock(pList);
        pList->clear();
    }
    m_pUi->m_pwHint->clear();
    for (const auto& [eMessage, sEntry] : m_mapMessages)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(eMessage);
        QString strText = pData != nullptr ? QString::fromUtf8(pData->m_szTitle) : QString();
        if (!bNodeMode && sEntry.m_nNodes > 1)
            strText += QString::fromStdString(OrlFormatString(" (%d nodes)", sEntry.m_nNodes));
        auto* pItem = new QListWidgetItem(strText, pList);
        pItem->setData(Qt::UserRole, static_cast<int>(eMessage));
        if (pData != nullptr)
            pItem->setIcon(TypeIcon(pData->m_nSeverity));
    }
    {
        const QSignalBlocker cBlockStyle(m_pUi->m_pwWindowStyle);
        const QSignalBlocker cBlockFull(m_pUi->m_pwFullMessage);
        const QSignalBlocker cBlockIcon(m_pUi->m_pwIconOnly);
        m_pUi->m_pwWindowStyle->setCurrentIndex(CMessageReporter::m_eWindowStyle);
        m_pUi->m_pwFullMessage->setChecked(CMessageReporter::m_bFullMessage);
        m_pUi->m_pwIconOnly->setChecked(!CMessageReporter::m_bFullMessage);
    }
    if (pList->count() > 0)
        pList->setCurrentRow(0);
    else
        SelectionChanged();
}

int CErrorDialog::GetWindowMessage(int& nObjects, int& nSelected) const
{
    if (m_mapMessages.empty())
        return -2;
    const auto& [eMessage, sEntry] = *m_mapMessages.begin();
    const SMessageData* pData = CMessageReporter::GetMessageData(eMessage);
    const int nType = pData != nullptr ? pData->m_nSeverity : c_nSeverityNote;
    int nResult = static_cast<int>(eMessage);
    const int nStyle = CMessageReporter::m_eWindowStyle;
    if ((nStyle == 1 && nType >= c_nSeverityNote) || (nStyle == 2 && nType >= c_nSeverityWarning) ||
        (nStyle != 0 && nStyle != 1 && nStyle != 2))
        nResult = -2;
    nSelected = m_nSelected;
    nObjects = static_cast<int>(sEntry.m_setObjects.size());
    return nResult;
}

void CErrorDialog::SelectionChanged()
{
    m_pUi->m_pSelectAll->setEnabled(false);
    EMessage eMessage = MESSAGE_NONE;
    const QList<QListWidgetItem*> vSelected = m_pUi->m_pwList->selectedItems();
    if (vSelected.isEmpty())
        return;
    eMessage = static_cast<EMessage>(vSelected.front()->data(Qt::UserRole).toInt());
    const SMessageData* pData = CMessageReporter::GetMessageData(eMessage);
    if (pData == nullptr)
        return;
    m_pUi->m_pwHint->setHtml(QString::fromUtf8(pData->m_szText));
    const auto it = m_mapMessages.find(eMessage);
    if (it == m_mapMessages.end() || it->second.m_vObjects.empty())
        return;
    // The kind was found while the objects were live: nothing is read through the pointers here.
    const EObjectKind eKind = it->second.m_eFirstKind;
    if (eKind == KIND_NODE)
        m_pUi->m_pSelectGenerator->setText(tr("Generator"));
    else if (eKind == KIND_GENERATOR)
        m_pUi->m_pSelectGenerator->setText(tr("Nodes"));
    m_pUi->m_pSelectAll->setEnabled(eKind == KIND_NODE || eKind == KIND_GENERATOR ||
                                    eKind == KIND_MODEL_OBJECT);
}

std::vector<SMessageReporterObject*> CErrorDialog::ClickedObjects(EMessage* pMessage)
{
    std::vector<SMessageReporterObject*> vLive;
    const QList<QListWidgetItem*> vSelected = m_pUi->m_pwList->selectedItems();
    if (vSelected.isEmpty() || m_pTreeWindow == nullptr)
        return vLive;
    const EMessage eMessage = static_cast<EMessage>(vSelected.front()->data(Qt::UserRole).toInt());
    if (pMessage != nullptr)
        *pMessage = eMessage;
    const auto it = m_mapMessages.find(eMessage);
    if (it == m_mapMessages.end() || it->second.m_vObjects.empty())
        return vLive;
    const CObjectOrder cOrder(*m_pTreeWindow, it->second.m_vObjects);
    for (SMessageReporterObject* pObject : it->second.m_vObjects)
    {
        if (cOrder.RankOf(pObject) != c_nGone)
            vLive.push_back(pObject);
    }
    // Everything the row named may be gone: then what is there now is listed.
    if (vLive.empty())
        Update();
    else
        cOrder.Sort(vLive);
    return vLive;
}

void CErrorDialog::DeselectAll()
{
    if (m_fnSelectAll)
    {
        m_fnSelectAll(false);
        return;
    }
    if (m_pTreeWindow == nullptr)
        return;
    m_pTreeWindow->GetModel().SelectAll(false, true);
    std::vector<OrlDisplayObject*> vObjects;
    m_pTreeWindow->GetDisplayObjects(vObjects);
    for (OrlDisplayObject* pObject : vObjects)
    {
        if (pObject != nullptr)
            pObject->Select(false);
    }
}

void CErrorDialog::FinishSelection()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->SelectionChanged(false);
    Update();
}

void CErrorDialog::SelectOne()
{
    SelectClicked(false);
}

void CErrorDialog::SelectAll()
{
    SelectClicked(true);
}

void CErrorDialog::SelectClicked(bool bEvery)
{
    std::vector<SMessageReporterObject*> vLive = ClickedObjects();
    if (vLive.empty())
        return;
    if (!bEvery)
        vLive.resize(1);
    DeselectAll();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    for (SMessageReporterObject* pObject : vLive)
    {
        if (auto* pDisplay = dynamic_cast<OrlDisplayObject*>(pObject))
            pDisplay->Select(true);
        else if (!bEvery && pApp != nullptr)
            ShowAsset(*pApp, pObject);
    }
    FinishSelection();
}

void CErrorDialog::SelectGenerator()
{
    EMessage eMessage = MESSAGE_NONE;
    const std::vector<SMessageReporterObject*> vLive = ClickedObjects(&eMessage);
    if (vLive.empty())
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (auto* pNode = dynamic_cast<CNode*>(vLive.front()))
    {
        if (pApp != nullptr)
            pApp->ForceEditMode(static_cast<EEditMode>(0));
        DeselectAll();
        if (CGenerator* pGenerator = pNode->GetGenerator())
            pGenerator->Select(true);
        FinishSelection();
        return;
    }
    // The nodes that report this message in each listed generator, in the model's order.
    std::vector<SMessageReporterObject*> vNodes;
    for (SMessageReporterObject* pObject : vLive)
    {
        auto* pGenerator = dynamic_cast<CGenerator*>(pObject);
        CMessageReporter* pReporter = pGenerator != nullptr ? pGenerator->GetReporter() : nullptr;
        if (pReporter == nullptr)
            continue;
        for (const CMessageReporter::SNewMessage& sMessage : pReporter->GetNewMessages())
        {
            if (sMessage.m_eMessage != eMessage)
                continue;
            for (SMessageReporterObject* pReporting : sMessage.m_setObjects)
            {
                if (dynamic_cast<CNode*>(pReporting) != nullptr)
                    vNodes.push_back(pReporting);
            }
        }
    }
    if (!vNodes.empty())
        CObjectOrder(*m_pTreeWindow, vNodes).Sort(vNodes);
    DeselectAll();
    if (pApp != nullptr)
        pApp->ForceEditMode(static_cast<EEditMode>(1));
    for (SMessageReporterObject* pObject : vNodes)
        dynamic_cast<CNode*>(pObject)->Select(true);
    FinishSelection();
}

void CErrorDialog::FullMessage()
{
    if (m_pTreeWindow == nullptr)
        return;
    CMessageReporter::m_bFullMessage = m_pUi->m_pwFullMessage->isChecked();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

void CErrorDialog::IconOnly()
{
    if (m_pTreeWindow == nullptr)
        return;
    CMessageReporter::m_bFullMessage = !m_pUi->m_pwIconOnly->isChecked();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

void CErrorDialog::WindowStyle(int nWhich)
{
    if (m_pTreeWindow == nullptr)
        return;
    CMessageReporter::m_eWindowStyle = nWhich;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}
