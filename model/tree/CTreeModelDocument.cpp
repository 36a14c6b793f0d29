// What the model asks of the document that holds it.
#include "model/tree/CTreeModel.h"

#include "model/document/CTreeDocument.h"

bool CTreeModel::IsDocumentLoading() const
{
    return m_pDocument != nullptr && m_pDocument->IsLoading();
}
