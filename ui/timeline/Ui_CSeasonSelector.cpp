#include "ui/timeline/Ui_CSeasonSelector.h"

#include "ui/widgets/CSmartSlider.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

void Ui_CSeasonSelector::setupUi(QDialog* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("CSeasonSelector"));
    pDialog->resize(515, 84);
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    cPolicy.setHeightForWidth(pDialog->sizePolicy().hasHeightForWidth());
    pDialog->setSizePolicy(cPolicy);
    verticalLayout = new QVBoxLayout(pDialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(5, 5, 5, 5);
    // Room for the labels above the slider.
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pPrevious = new QToolButton(pDialog);
    m_pPrevious->setObjectName(QStringLiteral("m_pPrevious"));
    horizontalLayout->addWidget(m_pPrevious);
    m_pwSeasonSlider = new CClickSlider(pDialog);
    m_pwSeasonSlider->setObjectName(QStringLiteral("m_pwSeasonSlider"));
    m_pwSeasonSlider->setOrientation(Qt::Horizontal);
    m_pwSeasonSlider->setMinimum(0);
    m_pwSeasonSlider->setMaximum(10000);
    horizontalLayout->addWidget(m_pwSeasonSlider);
    m_pNext = new QToolButton(pDialog);
    m_pNext->setObjectName(QStringLiteral("m_pNext"));
    horizontalLayout->addWidget(m_pNext);
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(5);
    m_pwShowDroppedLeaves = new QCheckBox(pDialog);
    m_pwShowDroppedLeaves->setObjectName(QStringLiteral("m_pwShowDroppedLeaves"));
    horizontalLayout_2->addWidget(m_pwShowDroppedLeaves);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pEdit = new QPushButton(pDialog);
    m_pEdit->setObjectName(QStringLiteral("m_pEdit"));
    m_pEdit->setAutoDefault(false);
    horizontalLayout_2->addWidget(m_pEdit);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(new QSpacerItem(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

void Ui_CSeasonSelector::retranslateUi(QDialog* pDialog)
{
    const auto Tr = [](const char* pszText)
    { return QCoreApplication::translate("CSeasonSelector", pszText, nullptr); };
    pDialog->setWindowTitle(Tr("Dialog"));
    m_pPrevious->setText(Tr("<"));
    m_pNext->setText(Tr(">"));
    m_pwShowDroppedLeaves->setText(Tr("Show dropped leaves"));
    m_pEdit->setText(Tr("Edit..."));
}
