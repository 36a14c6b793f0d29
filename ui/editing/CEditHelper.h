#pragma once
// CEditHelper: the display object through which a tree window edits the vertices of a node. The window
// makes one, shows it in its views and gives it to the node manipulator as its vertex manipulator; it
// stands for the selected vertices of the node being vertex-edited, so that the transform manipulator can
// move them as one target, and knows the vertex editor it works on (not owned; the node owns its
// editors). This form holds no vertices of its own: it draws nothing (an empty 3D drawing), is never picked and adds nothing to
// the scene's extents.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"

class CVertexEditor;

class CEditHelper : public OrlDisplayObject
{
public:
    CEditHelper();

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Edit Helper"; }
    bool ContributesToSceneExtents() const override { return false; }
    bool CanDraw3D() const override { return true; }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bTranslucent*/) override
    {
    }
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }

    CVertexEditor* GetVertexEditor() const { return m_pVertexEditor; }
    void SetVertexEditor(CVertexEditor* pEditor) { m_pVertexEditor = pEditor; }

private:
    CVertexEditor* m_pVertexEditor = nullptr;
};
