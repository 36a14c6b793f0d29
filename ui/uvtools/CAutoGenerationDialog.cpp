/*
 * Builds the popup's generated form, puts icons on its three generation buttons and frees the
 * form, and the static icon lookup here also serves the cutout editor's own buttons.
 */
#include "ui/uvtools/CAutoGenerationDialog.h"

#include "framework/OrlSysApp.h"

#include "ui_CAutoGenerationDialog.h"

#include <QIcon>

CAutoGenerationDialog::CAutoGenerationDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_CAutoGenerationDialog)
{
    // setupUi creates the widgets, so the icons can only be set after it.
    m_pUi->setupUi(this);
    m_pUi->m_pGenerateSlices->setIcon(AssetBarIcon("Slices.png"));
    m_pUi->m_pGenerateSlicesLR->setIcon(AssetBarIcon("SlicesCenter.png"));
    m_pUi->m_pGenerateAdaptive->setIcon(AssetBarIcon("Adaptive.png"));
    // The smallest size the layout allows.
    resize(0, 0);
}

QIcon CAutoGenerationDialog::AssetBarIcon(const char* pszFile)
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
        return QIcon();
    return QIcon(QString::fromStdString(OrlSysApp::m_pOrlSysApp->GetExePath() + "/../app_data/Asset Bars/") +
                 QString::fromUtf8(pszFile));
}

CAutoGenerationDialog::~CAutoGenerationDialog()
{
    delete m_pUi;
}
