#pragma once
// OrlDisplaySystemDef: the state behind OrlDisplaySystem, owned by it, and the program-wide viewport
// record. Only the display system's own sources include it.

#include "framework/OrlDisplaySystem.h"

class OrlDisplaySystemDef
{
public:
    explicit OrlDisplaySystemDef(OrlDisplaySystem* pOwner) : m_pOwner(pOwner) {}
    virtual ~OrlDisplaySystemDef() = default;
    OrlDisplaySystemDef(const OrlDisplaySystemDef&) = delete;
    OrlDisplaySystemDef& operator=(const OrlDisplaySystemDef&) = delete;

    // The display system's answers that its state decides.
    virtual bool AllowFocusManipulation() { return true; }
    virtual bool AllowMultisampling() { return false; }
    virtual bool IsManagingScreenClears() { return false; }
    virtual void Zoom(OrlDisplaySystem::EZoomTypes /*eType*/) {}

    OrlDisplaySystem* m_pOwner;
    bool m_bRedraw = true;
    unsigned int m_uiWindowWidth = 0;
    unsigned int m_uiWindowHeight = 0;
    bool m_bAllowOpenOnLoad = true;
    OrlDisplaySystem::STabletData m_sTabletData;

    static int m_nCurrentViewportX;
    static int m_nCurrentViewportY;
    static int m_nCurrentViewportWidth;
    static int m_nCurrentViewportHeight;
    static unsigned int m_uiCurrentWindowWidth;
    static unsigned int m_uiCurrentWindowHeight;
};
