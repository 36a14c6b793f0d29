/*
 * Builds the window in which the user ticks what a tree import takes along, and gives it its
 * texts. setupUi makes the outer column first, then a row of three groups through AddGroup, then
 * the button box, and calls retranslateUi once all of these exist. AddGroup stores each new check
 * box in the form's own member, so the choices can be read from there.
 */
#include "ui/dialogs/Ui_CTreeImportDialog.h"

#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <initializer_list>

namespace
{
// One check box of a group: its member and object name.
struct SBox
{
    // Address of the form's own pointer, which AddGroup fills: {&m_pNodes, "m_pNodes"} sets
    // m_pNodes and names the box after it.
    QCheckBox** m_ppBox;
    const char* m_pszName;
};

// A group box in the row, its check boxes (all ticked) stacked at the top over an expanding spacer.
QGroupBox* AddGroup(QWidget* pParent, QHBoxLayout* pRow, const char* pszName, const char* pszLayout,
                    QVBoxLayout*& pLayout, std::initializer_list<SBox> lBoxes)
{
    auto* pGroup = dvforms::NewNamed<QGroupBox>(pParent, pszName);
    pLayout = dvforms::NewNamed<QVBoxLayout>(pGroup, pszLayout);
    pLayout->setSpacing(5);
    pLayout->setContentsMargins(5, 5, 5, 5);
    for (const SBox& sBox : lBoxes)
    {
        auto* pBox = new QCheckBox(pGroup);
        pBox->setObjectName(QString::fromLatin1(sBox.m_pszName));
        // Ticked before setupUi reaches connectSlotsByName, so this first change calls no slot
        // matched by name.
        pBox->setChecked(true);
        pLayout->addWidget(pBox);
        *sBox.m_ppBox = pBox;
    }
    // Takes up the spare height, so a group of two boxes keeps them at the top beside a group of
    // four.
    pLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pRow->addWidget(pGroup, 1);
    return pGroup;
}
} // namespace

void Ui_CTreeImportDialog::setupUi(QDialog* pDialog)
{
    verticalLayout_3 = dvforms::NewDialogColumn(pDialog, "CTreeImportDialog", 404, 184, "verticalLayout_3");
    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(5);

    groupBox =
        AddGroup(pDialog, horizontalLayout, "groupBox", "verticalLayout_2", verticalLayout_2,
                 {{&m_pGenerators, "m_pGenerators"}, {&m_pNodes, "m_pNodes"}, {&m_pForces, "m_pForces"}});
    groupBox_2 = AddGroup(pDialog, horizontalLayout, "groupBox_2", "verticalLayout", verticalLayout,
                          {{&m_pMaterials, "m_pMaterials"},
                           {&m_pMeshes, "m_pMeshes"},
                           {&m_pDisplacements, "m_pDisplacements"},
                           {&m_pMasks, "m_pMasks"}});
    groupBox_3 = AddGroup(pDialog, horizontalLayout, "groupBox_3", "verticalLayout_4", verticalLayout_4,
                          {{&m_pCollision, "m_pCollision"}, {&m_pCameras, "m_pCameras"}});
    // Stretch 1 hands added height to the groups; the button box, added without stretch, keeps its
    // own height.
    verticalLayout_3->addLayout(horizontalLayout, 1);

    buttonBox = dvforms::NewOkCancelBox(pDialog, "buttonBox");
    verticalLayout_3->addWidget(buttonBox);

    retranslateUi(pDialog);
    // Looks for children by object name, so it must come after the widgets are made and named.
    QMetaObject::connectSlotsByName(pDialog);
}

// Changes texts only and leaves the ticks alone, so it can run again after a language change, but
// not before setupUi, while the members are null.
void Ui_CTreeImportDialog::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("CTreeImportDialog");
    pDialog->setWindowTitle(Tr("Tree Import Options"));
    groupBox->setTitle(Tr("Geometry"));
    m_pGenerators->setText(Tr("Generators"));
    m_pNodes->setText(Tr("Node edits"));
    m_pForces->setText(Tr("Forces"));
    groupBox_2->setTitle(Tr("Assets"));
    m_pMaterials->setText(Tr("Materials"));
    m_pMeshes->setText(Tr("Meshes"));
    m_pDisplacements->setText(Tr("Displacements"));
    m_pMasks->setText(Tr("Masks"));
    groupBox_3->setTitle(Tr("Other"));
    m_pCollision->setText(Tr("Collision objects"));
    m_pCameras->setText(Tr("Capture cameras"));
}
