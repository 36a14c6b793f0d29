#pragma once
// What the forms written as code share: named child widgets and layouts, the form layout of labelled rows
// and the translation of a form's texts in its class's context.
//
// Threading: GUI thread only.

#include <QString>

class QFormLayout;
class QWidget;

namespace dvforms
{
// Gives the widget or layout the object name pszName and hands it back.
template <class T>
T* Named(T* pObject, const char* pszName)
{
    pObject->setObjectName(QString::fromLatin1(pszName));
    return pObject;
}

// A new widget of type T, child of pParent, named pszName.
template <class T>
T* NewNamed(QWidget* pParent, const char* pszName)
{
    return Named(new T(pParent), pszName);
}

// A form layout of labelled rows on pParent (none: the caller places it), named pszName when one is given,
// whose fields take the rows' width and whose labels stand at the right, centred in height.
QFormLayout* NewFormRows(QWidget* pParent = nullptr, const char* pszName = nullptr);

// A form's texts in the translation context of its class: Tr("Open") is the context's "Open".
class CFormText
{
public:
    constexpr explicit CFormText(const char* pszContext) : m_pszContext(pszContext) {}
    QString operator()(const char* pszText) const;

private:
    const char* m_pszContext;
};
} // namespace dvforms
