#include "ui/uvtools/CAutoGenerationDialog.h"

#include "framework/OrlSysApp.h"

#include "ui_CAutoGenerationDialog.h"

#include <QIcon>

CAutoGenerationDialog::CAutoGenerationDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_CAutoGenerationDialog)
{
    m_pUi->setupUi(this);
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        const QString strFolder =
            QString::fromStdString(OrlSysApp::m_pOrlSysApp->GetExePath() + "/../app_data/Asset Bars/");
        m_pUi->m_pGenerateSlices->setIcon(QIcon(strFolder + "Slices.png"));
        m_pUi->m_pGenerateSlicesLR->setIcon(QIcon(strFolder + "SlicesCenter.png"));
        m_pUi->m_pGenerateAdaptive->setIcon(QIcon(strFolder + "Adaptive.png"));
    }
    // The smallest size the layout allows.
    resize(0, 0);
}

CAutoGenerationDialog::~CAutoGenerationDialog()
{
    delete m_pUi;
}
