// The tree window's commands that its menus, tool bar and keys share: the transform tools and their
// coordinates, the document's clipboard, the selection highlighting and the wind switch.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

using dvmodel::App;

namespace
{
// The transform tool of that mode, with the tool bars and the view following.
void ChooseTransformTool(CTreeWindow& cWindow, int nMode)
{
    cWindow.SwitchManipulator(nMode, false);
    if (OrlSysApp* pApp = App())
    {
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
    cWindow.UpdateToolBar();
}
} // namespace

void CTreeWindow::SlotTranslate()
{
    ChooseTransformTool(*this, 1);
}

void CTreeWindow::SlotRotate()
{
    ChooseTransformTool(*this, 2);
}

void CTreeWindow::SlotScale()
{
    ChooseTransformTool(*this, 3);
}

void CTreeWindow::SwitchManipulatorCoordinates()
{
    if (OrlProperty* pSystem = GetSetting(PROP_MANIPULATOR_COORDINATES))
        pSystem->SetAsInt(pSystem->GetAsInt() == 0 ? 2 : 0);
    if (OrlSysApp* pApp = App())
    {
        pApp->RedrawPropertyBars(false, false);
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
    UpdateToolBar();
}

void CTreeWindow::SlotCopy()
{
    Copy(nullptr, false);
}

void CTreeWindow::SlotCut()
{
    Copy(nullptr, true);
}

void CTreeWindow::SlotPaste()
{
    Paste(nullptr);
}

void CTreeWindow::SlotToggleHighlighting(bool /*bUnused*/)
{
    if (m_bUpdatingToolBar)
        return;
    CTreeModel& cModel = GetModel();
    cModel.m_bHighlighting = !cModel.m_bHighlighting;
    cModel.HideOrShowControlPoints();
    if (OrlSysApp* pApp = App())
        pApp->RedrawActiveDisplaySystem();
}

void CTreeWindow::ToggleWind()
{
    if (CFan* pFan = GetModel().GetFan())
        pFan->ToggleWind();
}
