#pragma once
// A model document with its 3D views, as the tree window holds them: the widget's GL events reach the
// views, which draw the document's model and clear the window themselves; the views' owner records what
// they report.

#include "tests/ui/treewindow/DisplaySystemFixture.h"

#include "ui/treewindow/C3dDisplaySystem.h"

#include "render/display/CQtGuiLayer.h"

#include "model/document/CTreeDocument.h"

namespace dvtest
{
class CModelViewsDocument : public CTreeDocument, public CQtGuiLayer, public CRecordingOwner
{
public:
    CModelViewsDocument()
    {
        m_cView.SetOwner(this);
        m_cView.SetModel(&GetModel());
    }
    void WindowCreated() override { m_cView.WindowCreated(); }
    void InitOpenGL() override
    {
        GetModel().InitOpenGL();
        m_cView.InitOpenGL();
    }
    void WindowResized(unsigned int uiWidth, unsigned int uiHeight) override
    {
        OrlDisplaySystem::WindowResized(uiWidth, uiHeight);
        m_cView.WindowResized(uiWidth, uiHeight);
    }
    bool IsManagingScreenClears() override { return true; }
    void Draw() override { m_cView.Draw(); }

    C3dDisplaySystem m_cView;
};
} // namespace dvtest
