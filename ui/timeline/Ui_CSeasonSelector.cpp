/*
 * Lays out a slider between a back and a forward button, with a check box and an edit button in a
 * second row. setupUi creates and names the widgets, then has retranslateUi write their texts, and
 * last connects slots by object name. The texts can be refreshed later, but only on a form that
 * setupUi has already filled.
 */
#include "ui/timeline/Ui_CSeasonSelector.h"

#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

void Ui_CSeasonSelector::setupUi(QDialog* pDialog)
{
    // A name given by the caller is kept.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("CSeasonSelector"));
    pDialog->resize(515, 84);
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Assigning a new policy would drop the dialog's height-for-width flag, so it is copied over
    // first.
    cPolicy.setHeightForWidth(pDialog->sizePolicy().hasHeightForWidth());
    pDialog->setSizePolicy(cPolicy);
    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(5, 5, 5, 5);
    // Room for the labels above the slider.
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    m_pPrevious = dvforms::NewNamed<QToolButton>(pDialog, "m_pPrevious");
    horizontalLayout->addWidget(m_pPrevious);
    m_pwSeasonSlider = dvforms::NewNamed<CClickSlider>(pDialog, "m_pwSeasonSlider");
    m_pwSeasonSlider->setOrientation(Qt::Horizontal);
    m_pwSeasonSlider->setMinimum(0);
    // The slider works in integers, so 0 to 10000 gives 10001 positions; code using it has to map
    // them to its own range.
    m_pwSeasonSlider->setMaximum(10000);
    horizontalLayout->addWidget(m_pwSeasonSlider);
    m_pNext = dvforms::NewNamed<QToolButton>(pDialog, "m_pNext");
    horizontalLayout->addWidget(m_pNext);
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(5);
    m_pwShowDroppedLeaves = dvforms::NewNamed<QCheckBox>(pDialog, "m_pwShowDroppedLeaves");
    horizontalLayout_2->addWidget(m_pwShowDroppedLeaves);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pEdit = dvforms::NewNamed<QPushButton>(pDialog, "m_pEdit");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    m_pEdit->setAutoDefault(false);
    horizontalLayout_2->addWidget(m_pEdit);
    verticalLayout->addLayout(horizontalLayout_2);
    // This spacer has no height of its own but absorbs extra height, so the rows stay together at
    // the top.
    verticalLayout->addItem(new QSpacerItem(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

void Ui_CSeasonSelector::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("CSeasonSelector");
    pDialog->setWindowTitle(Tr("Dialog"));
    m_pPrevious->setText(Tr("<"));
    m_pNext->setText(Tr(">"));
    m_pwShowDroppedLeaves->setText(Tr("Show dropped leaves"));
    m_pEdit->setText(Tr("Edit..."));
}
