/*
 * Supplies the neutral behaviour of a display system: most hooks do nothing or return a fixed
 * answer, and the rest read or write a private OrlDisplaySystemDef that each instance owns. Window
 * size, redraw flag, open-on-load switch and tablet record live in that object, so they differ per
 * window. The viewport record is static instead and shared by all instances. Whoever draws must
 * store it with SetCurrentViewportInfo before GetScreenCoordinate is used, as picking does,
 * because the conversion adds whatever origin was stored last.
 */
#include "framework/OrlDisplaySystem.h"

#include "framework/OrlDisplaySystemDef.h"

#include <GL/gl.h>

namespace
{
const OrlVec4 c_vecDisplaySystemIconColor(0.85f, 0.5f, 0.9f, 1.0f);
} // namespace

int OrlDisplaySystemDef::m_nCurrentViewportX = 0;
int OrlDisplaySystemDef::m_nCurrentViewportY = 0;
int OrlDisplaySystemDef::m_nCurrentViewportWidth = 0;
int OrlDisplaySystemDef::m_nCurrentViewportHeight = 0;
unsigned int OrlDisplaySystemDef::m_uiCurrentWindowWidth = 0;
unsigned int OrlDisplaySystemDef::m_uiCurrentWindowHeight = 0;

// The private part is built with a pointer to this object, which is why it is made anew for each
// instance and never shared.
OrlDisplaySystem::OrlDisplaySystem() : m_pDef(std::make_unique<OrlDisplaySystemDef>(this))
{
    SetName("Display System Template");
}

// A unique_ptr cannot be copied, so a fresh private part is made for this object and the fields
// are carried over one by one. A field added there that copies should keep must be listed both
// here and in operator=.
OrlDisplaySystem::OrlDisplaySystem(const OrlDisplaySystem& cSource)
    : OrlPropertyContainer(cSource), m_pDef(std::make_unique<OrlDisplaySystemDef>(this))
{
    m_pDef->m_uiWindowWidth = cSource.m_pDef->m_uiWindowWidth;
    m_pDef->m_uiWindowHeight = cSource.m_pDef->m_uiWindowHeight;
    m_pDef->m_bRedraw = cSource.m_pDef->m_bRedraw;
    m_pDef->m_bAllowOpenOnLoad = cSource.m_pDef->m_bAllowOpenOnLoad;
}

OrlDisplaySystem& OrlDisplaySystem::operator=(const OrlDisplaySystem& cSource)
{
    if (this != &cSource)
    {
        // Only values are assigned; m_pDef stays the one created with this object, so it remains
        // tied to this instance and not to the source.
        OrlPropertyContainer::operator=(cSource);
        m_pDef->m_uiWindowWidth = cSource.m_pDef->m_uiWindowWidth;
        m_pDef->m_uiWindowHeight = cSource.m_pDef->m_uiWindowHeight;
        m_pDef->m_bRedraw = cSource.m_pDef->m_bRedraw;
        m_pDef->m_bAllowOpenOnLoad = cSource.m_pDef->m_bAllowOpenOnLoad;
    }
    return *this;
}

// Defaulted here and not in the header, because the unique_ptr needs the complete
// OrlDisplaySystemDef to delete it.
OrlDisplaySystem::~OrlDisplaySystem() = default;

const OrlVec4& OrlDisplaySystem::GetIconColor() const
{
    return c_vecDisplaySystemIconColor;
}

void OrlDisplaySystem::OnObjectDeletion(OrlBase*) {}

void OrlDisplaySystem::OnCreate() {}

void OrlDisplaySystem::WindowCreated() {}

void OrlDisplaySystem::WindowDestroyed() {}

void OrlDisplaySystem::MouseButtonPress(const OrlMouseState&) {}

void OrlDisplaySystem::MouseButtonDoublePress(const OrlMouseState&) {}

void OrlDisplaySystem::MouseButtonRelease(const OrlMouseState&) {}

void OrlDisplaySystem::MouseWheelMotion(const OrlMouseState&, short) {}

bool OrlDisplaySystem::MouseMotion(const OrlMouseState&, OrlVec2, bool&)
{
    return false;
}

void OrlDisplaySystem::PostSwap() {}

void OrlDisplaySystem::Draw() {}

// An override that does not call this leaves GetWindowSize reporting the previous size.
void OrlDisplaySystem::WindowResized(unsigned int uiWidth, unsigned int uiHeight)
{
    m_pDef->m_uiWindowWidth = uiWidth;
    m_pDef->m_uiWindowHeight = uiHeight;
}

void OrlDisplaySystem::KeyPressed(const OrlKeyState&) {}

void OrlDisplaySystem::KeyReleased(const OrlKeyState&) {}

void OrlDisplaySystem::CharacterPressed(const OrlKeyState&) {}

// Draws nothing at once: the request waits until NeedsRedraw is asked, and several calls before
// that merge into one.
void OrlDisplaySystem::Redraw()
{
    m_pDef->m_bRedraw = true;
}

bool OrlDisplaySystem::AllowFocusManipulation()
{
    return m_pDef->AllowFocusManipulation();
}

bool OrlDisplaySystem::AllowMultisampling()
{
    return m_pDef->AllowMultisampling();
}

bool OrlDisplaySystem::IsCameraMoving() const
{
    return false;
}

void OrlDisplaySystem::HandleChangeOfSelection() {}

void OrlDisplaySystem::SuspendSwap(bool) {}

bool OrlDisplaySystem::IsSwapSuspended() const
{
    return false;
}

bool OrlDisplaySystem::BailOutIfProgressDialogIsUp()
{
    return true;
}

// The vector is not cleared, so entries the caller already gathered stay in it.
void OrlDisplaySystem::GetDisplayObjects(std::vector<OrlDisplayObject*>&) const {}

// Callers have to test the result for null before using the list.
std::vector<OrlDisplayObject*>* OrlDisplaySystem::GetDisplayObjects()
{
    return nullptr;
}

void OrlDisplaySystem::AddObject(const OrlDisplayObject*) {}

void OrlDisplaySystem::RemoveObject(const OrlDisplayObject*) {}

void OrlDisplaySystem::GetWindowSize(unsigned int& uiWidth, unsigned int& uiHeight, bool)
{
    uiWidth = m_pDef->m_uiWindowWidth;
    uiHeight = m_pDef->m_uiWindowHeight;
}

OrlVec4 OrlDisplaySystem::GetClearColor()
{
    return OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
}

unsigned int OrlDisplaySystem::GetClearBit()
{
    return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
}

bool OrlDisplaySystem::IsManagingScreenClears()
{
    return m_pDef->IsManagingScreenClears();
}

bool OrlDisplaySystem::GetToolbarInfo(void*&, unsigned int&, EToolbarDock&)
{
    return false;
}

void OrlDisplaySystem::UpdateToolbarButton(unsigned int, bool&, bool&) {}

void OrlDisplaySystem::ToolbarButtonPress(unsigned int) {}

void OrlDisplaySystem::UpdateToolBar() {}

void OrlDisplaySystem::Zoom(EZoomTypes eType)
{
    m_pDef->Zoom(eType);
}

void OrlDisplaySystem::SetTabletData(const STabletData& sData)
{
    m_pDef->m_sTabletData = sData;
}

// The reference points into the private part: it shows the values of a later SetTabletData and is
// valid only as long as this display system exists.
const OrlDisplaySystem::STabletData& OrlDisplaySystem::GetTabletData() const
{
    return m_pDef->m_sTabletData;
}

bool OrlDisplaySystem::NeedsRedraw()
{
    return m_pDef->m_bRedraw;
}

// A single flag stands for all requests, so this drops every one made so far.
void OrlDisplaySystem::ResetRedrawFlag()
{
    m_pDef->m_bRedraw = false;
}

void OrlDisplaySystem::SetAllowOpenOnLoad(bool bAllow)
{
    m_pDef->m_bAllowOpenOnLoad = bAllow;
}

bool OrlDisplaySystem::IsAllowedOpenOnLoad()
{
    return m_pDef->m_bAllowOpenOnLoad;
}

void OrlDisplaySystem::EndManipulation() {}

int OrlDisplaySystem::GetCategory() const
{
    return 5;
}

// The six values are stored unchecked and replace the previous record for every display system, so
// they must be set again whenever drawing moves to another viewport or window.
void OrlDisplaySystem::SetCurrentViewportInfo(int nX, int nY, int nWidth, int nHeight,
                                              unsigned int uiWindowWidth, unsigned int uiWindowHeight)
{
    OrlDisplaySystemDef::m_nCurrentViewportX = nX;
    OrlDisplaySystemDef::m_nCurrentViewportY = nY;
    OrlDisplaySystemDef::m_nCurrentViewportWidth = nWidth;
    OrlDisplaySystemDef::m_nCurrentViewportHeight = nHeight;
    OrlDisplaySystemDef::m_uiCurrentWindowWidth = uiWindowWidth;
    OrlDisplaySystemDef::m_uiCurrentWindowHeight = uiWindowHeight;
}

void OrlDisplaySystem::GetCurrentViewportInfo(int& nX, int& nY, int& nWidth, int& nHeight)
{
    nX = OrlDisplaySystemDef::m_nCurrentViewportX;
    nY = OrlDisplaySystemDef::m_nCurrentViewportY;
    nWidth = OrlDisplaySystemDef::m_nCurrentViewportWidth;
    nHeight = OrlDisplaySystemDef::m_nCurrentViewportHeight;
}

// Adds the viewport's origin without clamping: with the viewport at (200, 100), pixel (10, 20)
// becomes (210, 120). The y axis is not flipped, so for glReadPixels in picking nY must already
// count upwards from the viewport's bottom edge.
void OrlDisplaySystem::GetScreenCoordinate(int nX, int nY, int& nScreenX, int& nScreenY)
{
    nScreenX = nX + OrlDisplaySystemDef::m_nCurrentViewportX;
    nScreenY = nY + OrlDisplaySystemDef::m_nCurrentViewportY;
}
