/*
 * Builds the parts that the mask and displacement forms share and fills in their texts. A form
 * calls SetupDockTop first, which creates the contents widget and runs SetupListRow; it then
 * places the results of SetupFileRow and SetupChannelCombo in its own grid. The widgets are kept
 * in members, and the two Retranslate methods write through these members without checking them,
 * so they may run only after all of the setup methods. Creation leaves texts out, which lets a
 * language change reuse the same widgets.
 */
#include "ui/assets/Ui_AssetListRow.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

// The contents widget is handed back through pContents without a parent. The calling form fills it
// and then passes it to the dock's setWidget, which takes ownership.
QVBoxLayout* Ui_AssetListRow::SetupDockTop(QDockWidget* pDock, const char* pszDock, int nWidth, int nHeight,
                                           QWidget*& pContents, const char* pszLayout,
                                           const QString& strColumnName)
{
    // A name given earlier is kept, because Qt saves and restores dock positions by object name.
    if (pDock->objectName().isEmpty())
        pDock->setObjectName(QString::fromLatin1(pszDock));
    pDock->resize(nWidth, nHeight);
    pDock->setFocusPolicy(Qt::StrongFocus);
    pContents = dvforms::Named(new QWidget(), "dockWidgetContents");
    auto* pLayout = dvforms::NewNamed<QVBoxLayout>(pContents, pszLayout);
    pLayout->setContentsMargins(4, 2, 4, 4);
    SetupListRow(pContents, pLayout, strColumnName);
    return pLayout;
}

// The nesting is a row of the drag button and a column; the column holds a row with the combo and
// its three buttons, then the spacer and the line. The widgets are children of pContents, so
// pLayout has to belong to that widget too.
void Ui_AssetListRow::SetupListRow(QWidget* pContents, QBoxLayout* pLayout, const QString& strColumnName)
{
    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(4);

    m_pwDrag = dvforms::NewNamed<QPushButton>(pContents, "m_pwDrag");
    m_pwDrag->setFixedSize(42, 40);
    m_pwDrag->setCursor(Qt::OpenHandCursor);
    m_pwDrag->setIcon(QIcon(QStringLiteral(":/ASSET_DRAG")));
    horizontalLayout->addWidget(m_pwDrag);

    m_pListColumn = new QVBoxLayout();
    m_pListColumn->setObjectName(strColumnName);
    horizontalLayout_5 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(3);

    m_pwNameCombo = dvforms::NewNamed<CNoWheelComboBox>(pContents, "m_pwNameCombo");
    m_pwNameCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pwNameCombo->setMaximumHeight(21);
    // The stretch of 1 lets the combo take the spare width, while the buttons beside it keep their
    // limited sizes.
    horizontalLayout_5->addWidget(m_pwNameCombo, 1);

    m_pwAddRemove = dvforms::NewNamed<QPushButton>(pContents, "m_pwAddRemove");
    m_pwAddRemove->setMinimumSize(20, 23);
    m_pwAddRemove->setMaximumSize(25, 23);
    m_pwAddRemove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button is reached with the Tab key, but a click does not move the focus to it, so the
    // field being edited keeps the focus.
    m_pwAddRemove->setFocusPolicy(Qt::TabFocus);
    horizontalLayout_5->addWidget(m_pwAddRemove);

    m_pwAddSpecial = dvforms::NewNamed<QPushButton>(pContents, "m_pwAddSpecial");
    m_pwAddSpecial->setFixedSize(25, 23);
    m_pwAddSpecial->setLayoutDirection(Qt::RightToLeft);
    m_pwAddSpecial->setIcon(QIcon(QStringLiteral(":/ASSET_ADD_SPECIAL")));
    horizontalLayout_5->addWidget(m_pwAddSpecial);

    m_pwCopyPaste = dvforms::NewNamed<QToolButton>(pContents, "m_pwCopyPaste");
    m_pwCopyPaste->setFixedSize(25, 23);
    m_pwCopyPaste->setIcon(QIcon(QStringLiteral(":/ASSET_COPY_PASTE")));
    // A press opens the menu at once instead of triggering an action. The menu itself is not set
    // here; the button has only its icon and mode.
    m_pwCopyPaste->setPopupMode(QToolButton::InstantPopup);
    m_pwCopyPaste->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pwCopyPaste->setAutoRaise(false);
    horizontalLayout_5->addWidget(m_pwCopyPaste);

    m_pListColumn->addLayout(horizontalLayout_5);
    m_pListColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    line = dvforms::NewNamed<QFrame>(pContents, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_pListColumn->addWidget(line, 1);
    horizontalLayout->addLayout(m_pListColumn);
    // The layouts made above have no parent until they are added to another one; this last step
    // ties the whole row to pLayout, which then owns it.
    pLayout->addLayout(horizontalLayout);
}

// The returned layout has no owner until the caller adds it to one of pParent's layouts. The
// parent is the contents widget in the displacement form and the image page in the mask form, so
// there the row is hidden along with its page.
QHBoxLayout* Ui_AssetListRow::SetupFileRow(QWidget* pParent)
{
    horizontalLayout_2 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(3);
    m_pwFilename = dvforms::NewNamed<QLineEdit>(pParent, "m_pwFilename");
    m_pwFilename->setMaximumHeight(21);
    horizontalLayout_2->addWidget(m_pwFilename);
    m_pwBrowse = dvforms::NewNamed<QPushButton>(pParent, "m_pwBrowse");
    m_pwBrowse->setMinimumSize(21, 23);
    m_pwBrowse->setMaximumSize(25, 23);
    m_pwBrowse->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_2->addWidget(m_pwBrowse);
    m_pwReload = dvforms::NewNamed<QPushButton>(pParent, "m_pwReload");
    m_pwReload->setFixedSize(25, 23);
    m_pwReload->setIcon(QIcon(QStringLiteral(":/ASSET_RELOAD")));
    horizontalLayout_2->addWidget(m_pwReload);
    return horizontalLayout_2;
}

// Adds five blank entries as places for the channel names. RetranslateImageRows renames entries by
// index and adds none, so the count here must match its list.
CNoWheelComboBox* Ui_AssetListRow::SetupChannelCombo(QWidget* pParent)
{
    m_pwChannel = dvforms::NewNamed<CNoWheelComboBox>(pParent, "m_pwChannel");
    m_pwChannel->setStyleSheet(QStringLiteral("margin-top: 0;"));
    m_pwChannel->addItems({QString(), QString(), QString(), QString(), QString()});
    return m_pwChannel;
}

// Besides the list row this sets the tooltips of the file row, so SetupFileRow must have run as
// well as SetupListRow.
void Ui_AssetListRow::RetranslateListRow(const char* pszContext, const STips& sTips)
{
    m_pwDrag->setToolTip(QCoreApplication::translate(pszContext, sTips.m_pszDrag));
    m_pwNameCombo->setToolTip(QCoreApplication::translate(pszContext, sTips.m_pszCombo));
    m_pwAddRemove->setToolTip(QCoreApplication::translate(pszContext, sTips.m_pszAddRemove));
    m_pwAddRemove->setText(QCoreApplication::translate(pszContext, "+/-"));
    m_pwAddSpecial->setToolTip(QCoreApplication::translate(pszContext, sTips.m_pszAddSpecial));
    m_pwCopyPaste->setToolTip(QCoreApplication::translate(pszContext, "Copy/Paste menu."));
    m_pwFilename->setToolTip(QCoreApplication::translate(pszContext, "Select the filename for the image."));
    m_pwBrowse->setText(QCoreApplication::translate(pszContext, "..."));
    m_pwBrowse->setToolTip(QCoreApplication::translate(pszContext, "Browse to a file."));
    // A null tip skips the call, so the button keeps the tooltip it has, which is none after
    // setup.
    if (sTips.m_pszReload != nullptr)
        m_pwReload->setToolTip(QCoreApplication::translate(pszContext, sTips.m_pszReload));
}

// The labels are arguments because each form owns its own; the combo is the shared member. The
// same holds for pszChannel: the mask form passes its text with trailing blanks, the displacement
// form without.
void Ui_AssetListRow::RetranslateImageRows(const char* pszContext, QLabel* pFileLabel, QLabel* pChannelLabel,
                                           const char* pszChannel)
{
    pFileLabel->setText(QCoreApplication::translate(pszContext, "Filename"));
    pFileLabel->setToolTip(QCoreApplication::translate(pszContext, "Select the filename for the image."));
    pChannelLabel->setText(QCoreApplication::translate(pszContext, pszChannel));
    pChannelLabel->setToolTip(
        QCoreApplication::translate(pszContext, "Select which channel of the image to use."));
    // Copies the translated text from the label, so it must follow the label's setToolTip.
    m_pwChannel->setToolTip(pChannelLabel->toolTip());
    // The order fixes what a combo index means, from 0 for greyscale to 4 for alpha; reordering
    // the names would change the meaning of an index. Renaming entries leaves the current
    // selection alone.
    const char* const apszChannels[5] = {"Greyscale", "Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 5; ++i)
        m_pwChannel->setItemText(i, QCoreApplication::translate(pszContext, apszChannels[i]));
}
