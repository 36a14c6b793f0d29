#pragma once
// CActiveDocument: makes a tree document the active document of the test services for its lifetime, as
// the main window does for the document of the active tree window: the model's undo records and the
// document's loading, saving and undoing states reach it through OrlSysApp.

#include "model/document/CTreeDocument.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlPropertyContainer.h"

#include <string>

namespace dvtest
{
class CActiveDocument : public TestSysApp::IActiveDocument
{
public:
    explicit CActiveDocument(CTreeDocument& cDocument) : m_cDocument(cDocument)
    {
        SysApp().SetActiveDocument(this);
    }
    ~CActiveDocument() override { SysApp().SetActiveDocument(nullptr); }
    CActiveDocument(const CActiveDocument&) = delete;
    CActiveDocument& operator=(const CActiveDocument&) = delete;

    void AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bCreated) override
    {
        m_cDocument.AddToUndoBuffer(dynamic_cast<OrlPropertyContainer*>(pObject), strLabel, bCreated);
    }
    void RestorePreviousUndoBuffer() override { m_cDocument.RestorePreviousUndoBuffer(); }
    bool IsLoading() const override { return m_cDocument.IsLoading(); }
    bool IsSaving() const override { return m_cDocument.IsSaving(); }
    bool IsUndoing() const override { return m_cDocument.IsUndoing(); }

private:
    CTreeDocument& m_cDocument;
};
} // namespace dvtest
