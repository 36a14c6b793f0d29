/*
 * Makes form layouts for labelled rows and looks up a form's texts in the context that CFormText
 * holds.
 */
#include "ui/widgets/FormBuilder.h"

#include <QCoreApplication>
#include <QFormLayout>

namespace dvforms
{
QFormLayout* NewFormRows(QWidget* pParent, const char* pszName)
{
    auto* pRows = new QFormLayout(pParent);
    if (pszName != nullptr)
        Named(pRows, pszName);
    pRows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    pRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pRows;
}

QString CFormText::operator()(const char* pszText) const
{
    // Without a matching translation Qt returns the source text.
    return QCoreApplication::translate(m_pszContext, pszText, nullptr);
}
} // namespace dvforms
