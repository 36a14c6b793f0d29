#pragma once
// C3dDisplaySystemOwner: what the 3D display system asks of the window that holds it. The tree window
// implements it; tests implement it around a model of their own. Every call has a neutral answer here.
//
// Threading: GUI thread only.

#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <string>

class QWidget;

class C3dDisplaySystemOwner
{
public:
    virtual ~C3dDisplaySystemOwner() = default;

    // An error line, with the error tag and the window's name before the text; to the console here.
    virtual void PrintError(const std::string& strText) const;
    // A warning line, with the warning tag before the text; to the console here.
    virtual void PrintWarning(const std::string& strText) const;
    // Whether the window's overlays (labels, icons) are shown; true here.
    virtual bool IsOverlayOn() const { return true; }
    // Sets the model's ambient light before the second drawing pass; nothing here.
    virtual void SetLightAmbient() {}
    // Queues a label drawn over the views in window pixels after them; nothing here.
    virtual void AddDelayedText(float /*fX*/, float /*fY*/, float /*fSize*/, ETextAlign /*eAlign*/,
                                const OrlVec4& /*vecColor*/, const std::string& /*strText*/)
    {
    }
    // True while the action key is held in a free-hand drawing tool; false here.
    virtual bool IsHandDrawKeyPressed() const { return false; }
    // What the pending pick is for (1: choosing a navigation focus); 0 here.
    virtual int GetPendingPickPurpose() const { return 0; }
    // True while the window renders images for its database; false here.
    virtual bool IsDatabaseRendering() const { return false; }
    // The widget that shows the views, on which cursors are set; null here.
    virtual QWidget* GetHostWidget() const { return nullptr; }
};
