/*
 * Builds the dialog that asks how collision capsules and spheres are to be generated. setupUi
 * stacks a check box for clearing, a group for capsules, a group for spheres and the button box,
 * taking the rows of both groups from the same small helpers so that they look alike. It then has
 * retranslateUi fill in the texts and connects the buttons to the dialog. No number or tick of a
 * field is set here, so starting values have to come from the code that uses the form.
 */
#include "ui/dialogs/Ui_CollisionObjectDialog.h"

#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// Both groups get their rows here, so a change to spacing or margins shows in both.
QFormLayout* MakeFormLayout(QGroupBox* pBox, const char* pszName)
{
    QFormLayout* pLayout = dvforms::NewFormRows(pBox, pszName);
    pLayout->setHorizontalSpacing(6);
    pLayout->setVerticalSpacing(4);
    pLayout->setContentsMargins(6, 0, 6, 6);
    return pLayout;
}

// A label set right to left has its default left alignment mirrored, so its text ends next to the
// spin box. The setting does this without a call to setAlignment.
QLabel* MakeLabel(QGroupBox* pBox, const char* pszName, bool bRightToLeft)
{
    auto* pLabel = dvforms::NewNamed<QLabel>(pBox, pszName);
    if (bRightToLeft)
        pLabel->setLayoutDirection(Qt::RightToLeft);
    return pLabel;
}

// A count (no decimals, up to 10000) or a fraction (two decimals, up to 1 in steps of 0.05); both from 0.
CDoubleSpinBox* MakeSpinBox(QGroupBox* pBox, const char* pszName, bool bCount)
{
    auto* pSpin = dvforms::NewNamed<CDoubleSpinBox>(pBox, pszName);
    pSpin->setMinimum(0.0);
    if (bCount)
    {
        pSpin->setDecimals(0);
        pSpin->setMaximum(10000.0);
    }
    else
    {
        // Used by the two "Encompass percentage" fields: a quarter is entered as 0.25, not 25, and
        // 20 steps lead from 0 to 1. Code that reads them gets the fraction.
        pSpin->setMaximum(1.0);
        pSpin->setSingleStep(0.05);
    }
    return pSpin;
}
} // namespace

// Call it once for a dialog that has no layout yet, since a widget holds a single top-level layout
// and a second call would overwrite the members.
void Ui_CollisionObjectDialog::setupUi(QDialog* pDialog)
{
    // A name given by the caller is kept; style sheets and lookups by name may depend on it.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("CollisionObjectDialog"));
    pDialog->resize(317, 314);
    pDialog->setMinimumSize(0, 0);
    pDialog->setMaximumSize(65555, 65555);
    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
    verticalLayout->setContentsMargins(6, 6, 6, 6);

    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    // With an equal spacer on the other side of it, the check box stays centred at any width.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pwClear = dvforms::NewNamed<QCheckBox>(pDialog, "m_pwClear");
    horizontalLayout->addWidget(m_pwClear);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    m_pwCapsules = dvforms::NewNamed<QGroupBox>(pDialog, "m_pwCapsules");
    // A checkable group box starts ticked. Unticking it disables the fields inside but keeps their
    // values, so a reader has to look at the group's own tick as well.
    m_pwCapsules->setCheckable(true);
    formLayout = MakeFormLayout(m_pwCapsules, "formLayout");
    label_3 = MakeLabel(m_pwCapsules, "label_3", true);
    m_pwNumCapsules = MakeSpinBox(m_pwCapsules, "m_pwNumCapsules", true);
    dvforms::SetFormRow(formLayout, 0, label_3, m_pwNumCapsules);
    label_4 = MakeLabel(m_pwCapsules, "label_4", true);
    m_pwCapsulePercentage = MakeSpinBox(m_pwCapsules, "m_pwCapsulePercentage", false);
    dvforms::SetFormRow(formLayout, 1, label_4, m_pwCapsulePercentage);
    verticalLayout->addWidget(m_pwCapsules);

    m_pwSpheres = dvforms::NewNamed<QGroupBox>(pDialog, "m_pwSpheres");
    m_pwSpheres->setCheckable(true);
    formLayout_2 = MakeFormLayout(m_pwSpheres, "formLayout_2");
    // The three rows with check boxes keep left-aligned labels; the two rows with spin boxes below
    // pass true.
    label_6 = MakeLabel(m_pwSpheres, "label_6", false);
    m_pwLeaves = dvforms::NewNamed<QCheckBox>(m_pwSpheres, "m_pwLeaves");
    dvforms::SetFormRow(formLayout_2, 0, label_6, m_pwLeaves);
    label_7 = MakeLabel(m_pwSpheres, "label_7", false);
    m_pwForces = dvforms::NewNamed<QCheckBox>(m_pwSpheres, "m_pwForces");
    dvforms::SetFormRow(formLayout_2, 1, label_7, m_pwForces);
    label_8 = MakeLabel(m_pwSpheres, "label_8", false);
    m_pwZones = dvforms::NewNamed<QCheckBox>(m_pwSpheres, "m_pwZones");
    dvforms::SetFormRow(formLayout_2, 2, label_8, m_pwZones);
    label = MakeLabel(m_pwSpheres, "label", true);
    m_pwNumSpheres = MakeSpinBox(m_pwSpheres, "m_pwNumSpheres", true);
    dvforms::SetFormRow(formLayout_2, 3, label, m_pwNumSpheres);
    label_2 = MakeLabel(m_pwSpheres, "label_2", true);
    m_pwSpherePercentage = MakeSpinBox(m_pwSpheres, "m_pwSpherePercentage", false);
    dvforms::SetFormRow(formLayout_2, 4, label_2, m_pwSpherePercentage);
    verticalLayout->addWidget(m_pwSpheres);

    // Absorbs added height, so the groups stay at the top and the buttons at the bottom edge.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    buttonBox = dvforms::NewNamed<QDialogButtonBox>(pDialog, "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    retranslateUi(pDialog);
    // The buttons are connected by hand and no slots are matched by name in this form, so a
    // handler for another widget needs its own connect.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
}

void Ui_CollisionObjectDialog::retranslateUi(QDialog* pDialog)
{
    // The context string is part of the key under which a translation is found; if nothing
    // matches, translate returns the source text.
    auto fnTr = [](const char* pszText)
    { return QCoreApplication::translate("CollisionObjectDialog", pszText); };
    pDialog->setWindowTitle(fnTr("Generate Collision Objects"));
    m_pwClear->setText(fnTr("Clear existing objects"));
    m_pwCapsules->setTitle(fnTr("Branch capsules"));
    label_3->setText(fnTr("Number"));
    label_4->setText(fnTr("Encompass percentage"));
    m_pwSpheres->setTitle(fnTr("Spheres"));
    label_6->setText(fnTr("Leaves"));
    label_7->setText(fnTr("Mesh forces"));
    label_8->setText(fnTr("Zones"));
    // Same context and same source text as label_3, so both labels share one translation.
    label->setText(fnTr("Number"));
    label_2->setText(fnTr("Encompass percentage"));
}
