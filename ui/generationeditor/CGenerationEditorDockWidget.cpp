#include "ui/generationeditor/CGenerationEditorDockWidget.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include <QSurfaceFormat>
#include <QVBoxLayout>

CGenerationEditorDockWidget::CGenerationEditorDockWidget(QWidget* pParent) : QDockWidget(pParent) {}

void CGenerationEditorDockWidget::Setup()
{
    if (m_pEditor != nullptr)
        return;
    QWidget* pContents = widget();
    if (pContents == nullptr)
    {
        pContents = new QWidget(this);
        setWidget(pContents);
    }
    QVBoxLayout* pLayout = qobject_cast<QVBoxLayout*>(pContents->layout());
    if (pLayout == nullptr)
    {
        pLayout = new QVBoxLayout(pContents);
        pLayout->setContentsMargins(0, 0, 0, 0);
    }
    m_pEditor = new CGenerationEditor;
    QSurfaceFormat cFormat = QSurfaceFormat::defaultFormat();
    m_pGroupWidget = new CDisplaySystemGroupWidget(m_pEditor, pContents, &cFormat);
    m_pEditor->SetViewWidget(m_pGroupWidget->GetGlWidget());
    pLayout->addWidget(m_pGroupWidget);
}
