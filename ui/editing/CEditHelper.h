#pragma once
// CEditHelper: the display object that stands for the selected vertices of the node being vertex-edited,
// so that the transform manipulator can move them as one target. It knows the vertex editor it works on
// (not owned); the node owns its editors.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"

class CVertexEditor;

class CEditHelper : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Edit Helper"; }

    CVertexEditor* GetVertexEditor() const { return m_pVertexEditor; }
    void SetVertexEditor(CVertexEditor* pEditor) { m_pVertexEditor = pEditor; }

private:
    CVertexEditor* m_pVertexEditor = nullptr;
};
