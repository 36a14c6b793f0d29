/*
 * Edits a tree's descriptive key and value pairs in a form and moves them between documents by
 * copy and paste. ToGUI spreads a map over the fields and FromGUI gathers it again; keys outside
 * c_aKnownKeys go to custom rows, which grow on demand. The form structure builds the widgets,
 * while the dialog connects them, since the slots are its own. Copy fills m_mapCopyBuffer, a
 * static map shared by all dialogs of the process, and Paste reads that map, not the system
 * clipboard. HandleMenu offers ready-made values from a settings file.
 */
#include "ui/dialogs/CTreeInfoDialog.h"
#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/FormBuilder.h"

#include "framework/OrlSysApp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
// The keys the form knows, in the order of Copy and of FromGUI.
const std::array<const char*, 9> c_aKnownKeys = {
    "Names", "ScientificNames", "SpeciesCategories", "ModelCategories", "Biome", "Height",
    "Tags",  "Author",          "Description"};
// The form starts with this many custom rows, and GrowCustomRows relies on there being at least
// one.
constexpr int c_nFixedCustomRows = 5;
// The form row of the first custom row.
constexpr int c_nFirstCustomRow = 11;

bool IsKnownKey(const std::string& strKey)
{
    for (const char* pKey : c_aKnownKeys)
    {
        if (strKey == pKey)
            return true;
    }
    return false;
}

// The result ends in a slash because callers append a file name directly. Without an application
// object the path starts at "/../app_data/".
QString DataFolder()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return QString::fromStdString(pApp != nullptr ? pApp->GetExePath() : std::string()) +
           QStringLiteral("/../app_data/");
}
} // namespace

// The form of the tree information dialog.
struct Ui_CTreeInfoDialog
{
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLineEdit* m_pNames = nullptr;
    QLineEdit* m_pScientific = nullptr;
    QLineEdit* m_pSpecies = nullptr;
    QToolButton* m_pSpeciesChoice = nullptr;
    QLineEdit* m_pModels = nullptr;
    QToolButton* m_pModelChoice = nullptr;
    QLineEdit* m_pBiome = nullptr;
    QToolButton* m_pBiomeChoice = nullptr;
    QLineEdit* m_pHeight = nullptr;
    QToolButton* m_pHeightChoice = nullptr;
    QLineEdit* m_pTags = nullptr;
    QToolButton* m_pTagChoice = nullptr;
    QLabel* m_pAu = nullptr;
    QLineEdit* m_pAuthor = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_8 = nullptr;
    // The custom rows: m_pCustom1 to m_pCustom5 and their value edits, then any rows added.
    std::vector<QLineEdit*> m_vCustomNames;
    std::vector<QLineEdit*> m_vCustomValues;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QToolButton* m_pCopyPaste = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The line edit of a known key; null for the description and any other key.
    QLineEdit* EditOf(const std::string& strKey) const
    {
        // Paired by index with the first eight entries of c_aKnownKeys, so both lists have to
        // change together. "Description" stays last there because it has no line edit; for
        // example, "Height" is entry 5 in both.
        const std::array<QLineEdit*, 8> aEdits = {m_pNames, m_pScientific, m_pSpecies, m_pModels,
                                                  m_pBiome, m_pHeight,     m_pTags,    m_pAuthor};
        for (std::size_t i = 0; i < aEdits.size(); ++i)
        {
            if (strKey == c_aKnownKeys[i])
                return aEdits[i];
        }
        return nullptr;
    }

    // The widgets are children of the dialog and are deleted with it; this structure only points
    // at them. The form's rows are numbered by hand: 0 to 8 for the known keys, 9 for the
    // separating line, 10 for the heading, and the custom rows from c_nFirstCustomRow on.
    void setupUi(QDialog* pDialog)
    {
        pDialog->setObjectName(QStringLiteral("CTreeInfoDialog"));
        pDialog->resize(473, 534);
        verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(4, 4, 4, 4);
        // Created without a parent; addLayout below hands it to the vertical layout. The
        // horizontal layouts are passed on in the same way.
        formLayout = dvforms::Named(new QFormLayout(), "formLayout");
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        formLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
        formLayout->setHorizontalSpacing(5);
        formLayout->setVerticalSpacing(5);

        auto fnLabel = [pDialog](const char* pName, const QString& strText)
        {
            auto* pLabel = dvforms::Named(new QLabel(strText, pDialog), pName);
            return pLabel;
        };
        auto fnEdit = [pDialog](const char* pName)
        {
            auto* pEdit = dvforms::NewNamed<QLineEdit>(pDialog, pName);
            return pEdit;
        };
        // A line edit with its choice button beside it.
        auto fnChoiceRow = [&](int nRow, const char* pLabel, const QString& strText, const char* pLayout,
                               const char* pEditName, const char* pButtonName, QLineEdit*& pEdit,
                               QToolButton*& pButton)
        {
            auto* pBox = dvforms::Named(new QHBoxLayout(), pLayout);
            pBox->setSpacing(2);
            pEdit = fnEdit(pEditName);
            pButton = dvforms::NewNamed<QToolButton>(pDialog, pButtonName);
            // No text: the arrow tells that it opens a list.
            pButton->setArrowType(Qt::DownArrow);
            pBox->addWidget(pEdit);
            pBox->addWidget(pButton);
            formLayout->setWidget(nRow, QFormLayout::LabelRole, fnLabel(pLabel, strText));
            formLayout->setLayout(nRow, QFormLayout::FieldRole, pBox);
        };

        m_pNames = fnEdit("m_pNames");
        dvforms::SetFormRow(formLayout, 0, fnLabel("label", CTreeInfoDialog::tr("Common name(s)")), m_pNames);
        m_pScientific = fnEdit("m_pScientific");
        dvforms::SetFormRow(formLayout, 1, fnLabel("label_2", CTreeInfoDialog::tr("Scientific name(s)")),
                            m_pScientific);
        fnChoiceRow(2, "label_4", CTreeInfoDialog::tr("Species categories"), "horizontalLayout_2",
                    "m_pSpecies", "m_pSpeciesChoice", m_pSpecies, m_pSpeciesChoice);
        fnChoiceRow(3, "label_6", CTreeInfoDialog::tr("Model categories"), "horizontalLayout", "m_pModels",
                    "m_pModelChoice", m_pModels, m_pModelChoice);
        fnChoiceRow(4, "label_10", CTreeInfoDialog::tr("Biome"), "horizontalLayout_5", "m_pBiome",
                    "m_pBiomeChoice", m_pBiome, m_pBiomeChoice);
        fnChoiceRow(5, "label_9", CTreeInfoDialog::tr("Height"), "horizontalLayout_6", "m_pHeight",
                    "m_pHeightChoice", m_pHeight, m_pHeightChoice);
        fnChoiceRow(6, "label_5", CTreeInfoDialog::tr("Tags"), "horizontalLayout_3", "m_pTags",
                    "m_pTagChoice", m_pTags, m_pTagChoice);
        m_pAu = fnLabel("m_pAu", CTreeInfoDialog::tr("Author"));
        m_pAuthor = fnEdit("m_pAuthor");
        dvforms::SetFormRow(formLayout, 7, m_pAu, m_pAuthor);
        m_pDescription = dvforms::NewNamed<QPlainTextEdit>(pDialog, "m_pDescription");
        dvforms::SetFormRow(formLayout, 8, fnLabel("label_7", CTreeInfoDialog::tr("Description")),
                            m_pDescription);
        auto* pLine = dvforms::NewNamed<QFrame>(pDialog, "line");
        pLine->setFrameShape(QFrame::HLine);
        pLine->setFrameShadow(QFrame::Sunken);
        formLayout->setWidget(9, QFormLayout::SpanningRole, pLine);
        label_3 = fnLabel("label_3", CTreeInfoDialog::tr("Custom file info"));
        label_8 = fnLabel("label_8", QString());
        dvforms::SetFormRow(formLayout, 10, label_3, label_8);
        // Comes after rows 0 to 10 are filled, because AddCustomRow inserts at fixed row numbers
        // that count on them.
        for (int i = 0; i < c_nFixedCustomRows; ++i)
            AddCustomRow(pDialog);
        // The stretch of 1 gives spare height to the form; the button row below has 0 and keeps
        // its own.
        verticalLayout->addLayout(formLayout, 1);

        horizontalLayout_4 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_4");
        horizontalLayout_4->setSpacing(4);
        m_pCopyPaste = dvforms::NewNamed<QToolButton>(pDialog, "m_pCopyPaste");
        horizontalLayout_4->addWidget(m_pCopyPaste);
        horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // Item 1 is the spacer: it takes the spare width, so copy and paste stays at the left and
        // the button box at the right.
        horizontalLayout_4->setStretch(1, 1);
        buttonBox = dvforms::NewOkCancelBox(pDialog, "buttonBox");
        horizontalLayout_4->addWidget(buttonBox);
        verticalLayout->addLayout(horizontalLayout_4, 0);

        pDialog->setWindowTitle(CTreeInfoDialog::tr("Tree Info"));
    }

    // Appends a custom row: a name edit and its value edit.
    void AddCustomRow(QDialog* pDialog)
    {
        // Numbers start at 1, so with five rows present the next one is number 6, its edits are
        // m_pCustom6 and m_pCustom6Value, and it goes to form row 11 + 6 - 1 = 16.
        const int nNumber = static_cast<int>(m_vCustomNames.size()) + 1;
        auto* pName = new QLineEdit(pDialog);
        pName->setObjectName(QStringLiteral("m_pCustom%1").arg(nNumber));
        pName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* pValue = new QLineEdit(pDialog);
        pValue->setObjectName(QStringLiteral("m_pCustom%1Value").arg(nNumber));
        formLayout->insertRow(c_nFirstCustomRow + nNumber - 1, pName, pValue);
        // Both vectors grow together, so one index names the two halves of a row everywhere in the
        // dialog.
        m_vCustomNames.push_back(pName);
        m_vCustomValues.push_back(pValue);
    }
};

CTreeInfoDialog::TTreeInfo CTreeInfoDialog::m_mapCopyBuffer;

CTreeInfoDialog::CTreeInfoDialog(QWidget* pParent, const TTreeInfo& mapInfo)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_CTreeInfoDialog)
{
    m_pUi->setupUi(this);
    m_pUi->m_pCopyPaste->setIcon(QIcon(DataFolder() + QStringLiteral("Asset Bars/copy_paste.png")));
    for (QToolButton* pButton : {m_pUi->m_pSpeciesChoice, m_pUi->m_pModelChoice, m_pUi->m_pBiomeChoice,
                                 m_pUi->m_pHeightChoice, m_pUi->m_pTagChoice})
        connect(pButton, &QToolButton::clicked, this, &CTreeInfoDialog::ChoiceButton);
    connect(m_pUi->m_pCopyPaste, &QToolButton::clicked, this, &CTreeInfoDialog::CopyPaste);
    // setupUi made these rows without connections. They are connected before ToGUI runs, because
    // rows that ToGUI adds are connected by EnsureCustomRows, and a loop after it would connect
    // those twice.
    for (std::size_t i = 0; i < m_pUi->m_vCustomNames.size(); ++i)
        ConnectCustomRow(i);
    ToGUI(mapInfo);
}

CTreeInfoDialog::~CTreeInfoDialog()
{
    // Frees the structure only; the widgets go afterwards as children of the dialog.
    delete m_pUi;
}

CTreeInfoDialog::TTreeInfo CTreeInfoDialog::GetTreeInfo() const
{
    // Starts from an empty map, so a field left blank has no key in the result.
    TTreeInfo mapInfo;
    FromGUI(mapInfo);
    return mapInfo;
}

// Only adds rows and does not remove any: a smaller number than present does nothing, and rows
// left over after a paste or a clear stay, emptied.
void CTreeInfoDialog::EnsureCustomRows(int nRows)
{
    while (static_cast<int>(m_pUi->m_vCustomNames.size()) < nRows)
    {
        m_pUi->AddCustomRow(this);
        ConnectCustomRow(m_pUi->m_vCustomNames.size() - 1);
    }
}

// textEdited fires for the user's typing but not for setText or clear, so filling the form from a
// map does not add rows by itself.
void CTreeInfoDialog::ConnectCustomRow(std::size_t nRow)
{
    connect(m_pUi->m_vCustomNames[nRow], &QLineEdit::textEdited, this, &CTreeInfoDialog::GrowCustomRows);
    connect(m_pUi->m_vCustomValues[nRow], &QLineEdit::textEdited, this, &CTreeInfoDialog::GrowCustomRows);
}

// Keeps a free row at the end while the user types in the custom rows. With five rows nLast is 4;
// once either edit of that row has text, 4 + 2 = 6 rows are asked for, which adds one. If the last
// row is still empty, nothing happens.
void CTreeInfoDialog::GrowCustomRows()
{
    const std::size_t nLast = m_pUi->m_vCustomNames.size() - 1;
    if (!m_pUi->m_vCustomNames[nLast]->text().isEmpty() || !m_pUi->m_vCustomValues[nLast]->text().isEmpty())
        EnsureCustomRows(static_cast<int>(nLast) + 2);
}

// Replaces the whole content of the form: fields whose key is not in the map end up empty. The
// rows are counted and created before the second pass, since that pass indexes them without a
// check.
void CTreeInfoDialog::ToGUI(const TTreeInfo& mapInfo)
{
    for (const char* pKey : c_aKnownKeys)
    {
        if (QLineEdit* pEdit = m_pUi->EditOf(pKey))
            pEdit->clear();
    }
    m_pUi->m_pDescription->clear();
    for (std::size_t i = 0; i < m_pUi->m_vCustomNames.size(); ++i)
    {
        m_pUi->m_vCustomNames[i]->clear();
        m_pUi->m_vCustomValues[i]->clear();
    }
    // Seven custom keys give seven rows, two still give the fixed five.
    int nCustom = 0;
    for (const auto& [strKey, strValue] : mapInfo)
        nCustom += IsKnownKey(strKey) ? 0 : 1;
    EnsureCustomRows(std::max(c_nFixedCustomRows, nCustom));

    std::size_t nRow = 0;
    for (const auto& [strKey, strValue] : mapInfo)
    {
        const QString strText = QString::fromStdString(strValue);
        // These tests have to sort keys just as IsKnownKey does above. A key counted there as
        // known but without a field here would take a custom row that was not reserved.
        if (strKey == "Description")
            m_pUi->m_pDescription->setPlainText(strText);
        else if (QLineEdit* pEdit = m_pUi->EditOf(strKey))
            pEdit->setText(strText);
        else
        {
            m_pUi->m_vCustomNames[nRow]->setText(QString::fromStdString(strKey));
            m_pUi->m_vCustomValues[nRow]->setText(strText);
            ++nRow;
        }
    }
}

// Gathers the fields that have text; an empty one adds no key. The known keys are read first and
// the custom rows after them.
void CTreeInfoDialog::FromGUI(TTreeInfo& mapInfo) const
{
    for (const char* pKey : c_aKnownKeys)
    {
        QLineEdit* pEdit = m_pUi->EditOf(pKey);
        // The description is the one known key without a line edit, so null stands for it here. A
        // further key without an edit in EditOf would wrongly read the description's text.
        const QString strText = pEdit != nullptr ? pEdit->text() : m_pUi->m_pDescription->toPlainText();
        if (!strText.isEmpty())
            mapInfo[pKey] = strText.toStdString();
    }
    // A name without a value is dropped. Rows are read from the top, so of two rows with the same
    // name the lower one's value stays.
    for (std::size_t i = 0; i < m_pUi->m_vCustomNames.size(); ++i)
    {
        const QString strValue = m_pUi->m_vCustomValues[i]->text();
        if (!strValue.isEmpty())
            mapInfo[m_pUi->m_vCustomNames[i]->text().toStdString()] = strValue.toStdString();
    }
}

// Writes one "key:value" entry after another, the known keys first in their fixed order, then the
// rest in the map's order. Names "Oak", Author "A" and a custom Age "9" give "Names:Oak",
// "Author:A" and "Age:9". Values are not escaped, so a description of several lines spans several
// lines of the text.
QString CTreeInfoDialog::ClipboardText(const TTreeInfo& mapInfo)
{
    TTreeInfo mapLeft = mapInfo;
    std::string strText;
    auto fnLine = [&strText](const std::string& strKey, const std::string& strValue)
    { strText += strKey + ":" + strValue + "\n"; };
    for (const char* pKey : c_aKnownKeys)
    {
        const auto it = mapLeft.find(pKey);
        if (it == mapLeft.end())
            continue;
        // Written before the erase, which ends the life of the key and value that the iterator
        // refers to.
        fnLine(it->first, it->second);
        mapLeft.erase(it);
    }
    for (const auto& [strKey, strValue] : mapLeft)
        fnLine(strKey, strValue);
    return QString::fromStdString(strText);
}

// Copy serves two targets: the shared buffer for Paste in this or another tree's dialog, and the
// system clipboard as text for other programs. Clear empties the form but leaves the buffer, so
// Paste still works after it.
void CTreeInfoDialog::CopyPaste()
{
    QMenu cMenu(this);
    QAction* pCopy = cMenu.addAction(tr("Copy"));
    QAction* pPaste = cMenu.addAction(tr("Paste"));
    pPaste->setEnabled(!m_mapCopyBuffer.empty());
    cMenu.addSeparator();
    QAction* pClear = cMenu.addAction(tr("Clear"));
    QToolButton* pButton = m_pUi->m_pCopyPaste;
    // Opens at the button's lower edge and waits. A dismissed menu returns null, which matches
    // none of the actions below.
    QAction* pChosen = cMenu.exec(pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
    if (pChosen == pCopy)
    {
        FromGUI(m_mapCopyBuffer);
        const QString strText = ClipboardText(m_mapCopyBuffer);
        // With nothing to copy, the system clipboard keeps what it holds.
        if (!strText.isEmpty())
            QApplication::clipboard()->setText(strText);
    }
    else if (pChosen == pPaste)
    {
        ToGUI(m_mapCopyBuffer);
    }
    else if (pChosen == pClear)
    {
        ToGUI(TTreeInfo());
    }
}

// One slot serves all five buttons and tells them apart by sender(), so it works only when a
// signal calls it; a direct call has no sender and finds no row. A new choice button needs a row
// in this table and a connection in the constructor.
void CTreeInfoDialog::ChoiceButton()
{
    const QObject* pSender = sender();
    const struct
    {
        QToolButton* pButton;
        QLineEdit* pEdit;
        const char* pKey;
    } aChoices[] = {{m_pUi->m_pSpeciesChoice, m_pUi->m_pSpecies, "SpeciesChoices"},
                    {m_pUi->m_pModelChoice, m_pUi->m_pModels, "ModelChoices"},
                    {m_pUi->m_pBiomeChoice, m_pUi->m_pBiome, "BiomeChoices"},
                    {m_pUi->m_pHeightChoice, m_pUi->m_pHeight, "HeightChoices"},
                    {m_pUi->m_pTagChoice, m_pUi->m_pTags, "TagChoices"}};
    for (const auto& sChoice : aChoices)
    {
        if (pSender == sChoice.pButton)
        {
            HandleMenu(QString::fromLatin1(sChoice.pKey), sChoice.pButton, sChoice.pEdit);
            return;
        }
    }
}

// Lets the user pick one value and appends it to the edit's text. The settings file is opened anew
// on each call, so changes to it show up the next time a menu is opened.
void HandleMenu(const QString& strKey, QToolButton* pButton, QLineEdit* pEdit)
{
    const QSettings cChoices(DataFolder() + QStringLiteral("TreeInfoChoices.ini"), QSettings::IniFormat);
    // The file is read at the first look-up; a file that cannot be read or parsed offers no menu at all.
    const QStringList vChoices = cChoices.value(strKey).toStringList();
    if (cChoices.status() != QSettings::NoError)
        return;
    QMenu cMenu(pButton);
    for (const QString& strChoice : vChoices)
    {
        // replace changes the string in place, so the label is a copy. A menu takes a single "&"
        // as a shortcut mark: "Oak & Ash" is shown through "Oak && Ash", while the action's data
        // keeps the plain text for the field.
        QString strLabel = strChoice;
        QAction* pAction = cMenu.addAction(strLabel.replace(QLatin1Char('&'), QStringLiteral("&&")));
        pAction->setData(strChoice);
    }
    const QAction* pChosen = cMenu.exec(pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
    if (pChosen == nullptr)
        return;
    QString strText = pEdit->text();
    // A first choice stands alone and later ones follow a comma: "Oak" and then "Elm" give "Oak,
    // Elm". Values already present are not looked for, so choosing one twice lists it twice.
    if (!strText.isEmpty())
        strText += QStringLiteral(", ");
    strText += pChosen->data().toString();
    pEdit->setText(strText);
}
