/*
 * Builds one entry's form, numbers it from 1 in its title and names its RGB mode, using the
 * remembered name while none is selected.
 */
#include "ui/dialogs/CRenderModeImage.h"

#include "ui_CRenderModeImage.h"

CRenderModeImage::CRenderModeImage(QWidget* pParent)
    : QWidget(pParent), m_pUi(std::make_unique<Ui_RenderModeImage>())
{
    m_pUi->setupUi(this);
}

CRenderModeImage::~CRenderModeImage() = default;

void CRenderModeImage::SetIndex(int nIndex)
{
    m_nIndex = nIndex;
    m_pUi->m_pName->setTitle(QString::number(nIndex + 1));
}

QString CRenderModeImage::RgbModeName() const
{
    return m_pUi->m_pRGB->currentIndex() >= 0 ? m_pUi->m_pRGB->currentText() : m_strMissingRgbMode;
}
