#pragma once
// CEditHelper: the display object through which a tree window edits the vertices of a node. The window
// makes one, shows it in its views and gives it to the node manipulator as its vertex manipulator. This
// form holds no vertices: it draws nothing, is never picked and adds nothing to the scene's extents.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"

class CEditHelper : public OrlDisplayObject
{
public:
    CEditHelper();

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Edit Helper"; }
    bool ContributesToSceneExtents() const override { return false; }
    bool CanDraw3D() const override { return false; }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bTranslucent*/) override
    {
    }
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/) override
    {
    }
};
