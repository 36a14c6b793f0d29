/*
 * Builds the dialog that warns about replacing generators with newer versions and asks how to do
 * it. setupUi nests two columns: the inner one holds the warning, the spine and leaf options and
 * the advice, the outer one adds the row of buttons below it. The options are laid out in grids,
 * with a label in column 0 and its control in column 1. retranslateUi supplies the texts,
 * including those of the combo box entries, which setupUi creates blank. Only then are the buttons
 * connected to accept and reject.
 */
#include "ui/dialogs/Ui_UpgradeDialog.h"

#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// A label in column 0 of a group's grid, right-aligned against its control in column 1.
QLabel* MakeRowLabel(QGroupBox* pGroup, QGridLayout* pGrid, int nRow, const char* pszName)
{
    // The group is the parent and the grid only places the label, so the grid passed in must be
    // the one installed on that group.
    QLabel* pLabel = dvforms::NewNamed<QLabel>(pGroup, pszName);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pGrid->addWidget(pLabel, nRow, 0);
    return pLabel;
}

// The box carries no text of its own; its caption is the separate label in column 0 of the same
// row, so both calls must pass the same nRow. The two are not linked as buddies, so a click on the
// caption does not toggle the box.
QCheckBox* MakeRowCheckBox(QGroupBox* pGroup, QGridLayout* pGrid, int nRow, const char* pszName)
{
    auto* pBox = dvforms::NewNamed<QCheckBox>(pGroup, pszName);
    pGrid->addWidget(pBox, nRow, 1);
    return pBox;
}

// Returns a new item on each call because the layout that receives it takes ownership and deletes
// it; one item added in two places would be deleted twice.
QSpacerItem* MakeVerticalSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}
} // namespace

void Ui_UpgradeDialog::setupUi(QDialog* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("UpgradeDialog"));
    pDialog->resize(378, 526);
    verticalLayout_2 = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout_2");
    // Made without a parent; it joins the dialog when verticalLayout_2 takes it in below.
    verticalLayout = dvforms::Named(new QVBoxLayout(), "verticalLayout");

    label = dvforms::NewNamed<QLabel>(pDialog, "label");
    // Lets the long warning break to the dialog's width instead of forcing the window wide.
    label->setWordWrap(true);
    verticalLayout->addWidget(label);
    verticalLayout->addItem(MakeVerticalSpacer());

    m_pwSpinesGroup = dvforms::NewNamed<QGroupBox>(pDialog, "m_pwSpinesGroup");
    gridLayout = dvforms::NewNamed<QGridLayout>(m_pwSpinesGroup, "gridLayout");
    // Rows follow the order on screen, not the label numbers: 0 is caps, 1 is fronds, 2 is
    // extensions, labelled by label_4, label_5 and label_3.
    label_4 = MakeRowLabel(m_pwSpinesGroup, gridLayout, 0, "label_4");
    m_pwCaps = MakeRowCheckBox(m_pwSpinesGroup, gridLayout, 0, "m_pwCaps");
    label_5 = MakeRowLabel(m_pwSpinesGroup, gridLayout, 1, "label_5");
    m_pwFronds = MakeRowCheckBox(m_pwSpinesGroup, gridLayout, 1, "m_pwFronds");
    label_3 = MakeRowLabel(m_pwSpinesGroup, gridLayout, 2, "label_3");
    m_pwExtensions = MakeRowCheckBox(m_pwSpinesGroup, gridLayout, 2, "m_pwExtensions");
    verticalLayout->addWidget(m_pwSpinesGroup);

    m_pwLeavesGroup = dvforms::NewNamed<QGroupBox>(pDialog, "m_pwLeavesGroup");
    gridLayout_2 = dvforms::NewNamed<QGridLayout>(m_pwLeavesGroup, "gridLayout_2");
    label_6 = MakeRowLabel(m_pwLeavesGroup, gridLayout_2, 0, "label_6");
    m_pwLeaves = dvforms::NewNamed<QComboBox>(m_pwLeavesGroup, "m_pwLeaves");
    // Blank entries that fix the count; retranslateUi writes their texts by index. The first one
    // added becomes the current entry, so index 0 is preselected.
    m_pwLeaves->addItem(QString());
    m_pwLeaves->addItem(QString());
    gridLayout_2->addWidget(m_pwLeaves, 0, 1);
    verticalLayout->addWidget(m_pwLeavesGroup);

    // Shares the spare height with the spacer above the groups, which keeps the options midway
    // between the two texts.
    verticalLayout->addItem(MakeVerticalSpacer());
    label_2 = dvforms::NewNamed<QLabel>(pDialog, "label_2");
    label_2->setWordWrap(true);
    verticalLayout->addWidget(label_2);
    // Stretch 1 gives added height to this column, so the button row stays at its own height at
    // the bottom.
    verticalLayout_2->addLayout(verticalLayout, 1);

    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    // The only expanding item in the row, so it pushes both buttons to the right.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pwUpgradeNow = dvforms::NewNamed<QPushButton>(pDialog, "m_pwUpgradeNow");
    horizontalLayout->addWidget(m_pwUpgradeNow);
    m_pwCancel = dvforms::NewNamed<QPushButton>(pDialog, "m_pwCancel");
    horizontalLayout->addWidget(m_pwCancel);
    verticalLayout_2->addLayout(horizontalLayout);

    retranslateUi(pDialog);
    // The dialog's result tells the caller which button was pressed; the options are then read
    // from the widgets.
    QObject::connect(m_pwUpgradeNow, &QPushButton::clicked, pDialog, &QDialog::accept);
    QObject::connect(m_pwCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
    // Runs last, since it finds children by object name. A slot matched to a button here would run
    // after the accept or reject connected above.
    QMetaObject::connectSlotsByName(pDialog);
}

// Rewrites texts without adding entries, so a later call keeps the ticks and the chosen combo box
// entry.
void Ui_UpgradeDialog::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("UpgradeDialog");
    pDialog->setWindowTitle(Tr("Upgrade"));
    // QLabel detects the tags and shows the text as rich text, so a translation has to keep the
    // markup.
    label->setText(Tr("<html><head/><body>"
                      "<p>Selected generators will be replaced with their equivalent, newer versions.</p>"
                      "<p><br/><span style=\" font-weight:600;\">WARNING</span>: This action will provide "
                      "access to new features and faster computing, but will change your model.</p>"
                      "<p>You will lose node edits and the upgraded generators will be randomized.</p>"
                      "</body></html>"));
    m_pwSpinesGroup->setTitle(Tr("Spine Generators"));
    label_4->setText(Tr("Create caps"));
    label_5->setText(Tr("Create fronds"));
    label_3->setText(Tr("Enable externsions (new feature)"));
    m_pwLeavesGroup->setTitle(Tr("Leaf Generators"));
    label_6->setText(Tr("Favor"));
    // The index is what identifies a choice: 0 favours speed, 1 individual control. Swapping the
    // texts would change the meaning for code that reads currentIndex.
    m_pwLeaves->setItemText(0, Tr("Faster computing"));
    m_pwLeaves->setItemText(1, Tr("Individual control & LOD"));
    // The adjacent literals join into one string, which is looked up as a whole; changing a single
    // character, even a space, makes it a different key for translation.
    label_2->setText(
        Tr("<html><head/><body>"
           "<p><span style=\" font-weight:600;\">Best Practices</span>: Upgrading generators is the first "
           "step.  Here are some things to look for when you tune the result:</p>"
           "<p>-Check for high variance values on properties like radius and length</p>"
           "<p>-Generators cannot inherit materials from different generator types.  Upgrade all of the "
           "generators or reassign materials as necessary.</p>"
           "<p>-In some cases upgrading is not the best option.  For example, it is easier to decorate "
           "trunks using knot or fin generators than to upgrade an old approach.</p>"
           "<p>-Upgrading generators means that similar properties are copied; however, this does not mean "
           "that all of the new generator features are being used!  You will certainly want to edit the "
           "generator after the conversion for the best results. <br/></p>"
           "</body></html>"));
    m_pwUpgradeNow->setText(Tr("Upgrade now"));
    m_pwCancel->setText(Tr("Cancel"));
}
