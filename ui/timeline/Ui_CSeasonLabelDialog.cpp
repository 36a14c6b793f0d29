/*
 * Builds the dialog's widget tree once in setupUi and puts the visible strings in through
 * retranslateUi, which can run again later without rebuilding anything. The member pointers are
 * filled in by setupUi, so retranslateUi must not be called before it.
 */
#include "ui/timeline/Ui_CSeasonLabelDialog.h"

#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/FormBuilder.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_CSeasonLabelDialog::setupUi(QDialog* pDialog)
{
    verticalLayout = dvforms::NewDialogColumn(pDialog, "CSeasonLabelDialog", 421, 236, "verticalLayout");
    m_pScroll = dvforms::NewNamed<QScrollArea>(pDialog, "m_pScroll");
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    scrollAreaWidgetContents = dvforms::Named(new QWidget(), "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 409, 194));
    // The scroll area takes ownership here. Setting another widget on it later deletes this one,
    // and scrollAreaWidgetContents must not be used after that.
    m_pScroll->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(m_pScroll);

    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    m_pReset = dvforms::NewNamed<QPushButton>(pDialog, "m_pReset");
    horizontalLayout->addWidget(m_pReset);
    // The expanding spacer takes the spare width and keeps the reset button at the left.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

void Ui_CSeasonLabelDialog::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("CSeasonLabelDialog");
    pDialog->setWindowTitle(Tr("Edit Season Labels"));
    m_pReset->setText(Tr("Reset to Default"));
}
