#pragma once
// CLightHost: what the scene light needs of the model that owns it. The model implements it and hands
// itself to its light, so that the light reads and changes its own model and the windows that show that
// model, never the active window's. Every operation has a neutral default: a light without a host (or a
// host that shows no window) leaves everything outside itself alone.
//
// Threading: GUI thread only.

#include "framework/CInterface.h"
#include "framework/OrlPrimitives.h"

#include <string>
#include <vector>

class OrlPropertyContainer;

class CLightHost : public CInterface
{
public:
    // The number of values of the model's global-lighting record.
    static constexpr int c_nLightingValues = 15;

    // --- The model ---
    // The extents of the model's geometry; an empty box without any.
    virtual OrlBox3 GetLightModelExtents() const { return OrlBox3(); }
    virtual unsigned int GetLightDrawFlags() const { return 0u; }
    virtual void SetLightDrawFlags(unsigned int /*uiFlags*/) {}
    // The model's global-lighting record, and its direct replacement (no computation).
    virtual void GetLightingRecord(float /*afValues*/[c_nLightingValues]) const {}
    virtual void SetLightingRecord(const float /*afValues*/[c_nLightingValues]) {}
    // Recomputes the model's global lighting from the record.
    virtual void ComputeLightingRecord(const float /*afValues*/[c_nLightingValues]) {}
    virtual int GetLightProjectorCount() const { return 0; }
    // Puts every leaf (bLeaves) or frond (bFronds) generator on the global lighting.
    virtual void SetLightGeneratorsToGlobal(bool /*bLeaves*/, bool /*bFronds*/) {}
    // Asks for the model's ambient occlusion to be rendered and computed again (at the light's quality),
    // or clears it.
    virtual void RequestAmbientOcclusion() {}
    virtual void ClearAmbientOcclusion() {}

    // --- The windows that show the model ---
    // Whether a document window shows the model.
    virtual bool HasLightWindow() const { return false; }
    // The windows redraw on the next idle pass.
    virtual void RedrawLightWindows() {}
    // The windows rebuild their shadow buffer, reload the model's programs, on their next draw.
    virtual void RebuildShadowBuffers() {}
    virtual void ReloadShaders() {}
    // The windows' background: "Viewport:Background:Style" (and, with style 5, "Viewport:Background:Image").
    virtual void SetWindowBackground(int /*nStyle*/, const std::string& /*strImage*/) {}
    // The windows go back to the ambient background.
    virtual void ForceAmbientBackground() {}
    // The property bar shows the window's own settings instead of the light's.
    virtual void ShowWindowSettings() {}
    // A pop-up menu at the pointer; an empty entry is a separator, a false in vEnabled greys its entry.
    // The chosen entry's position, -1 when the menu closed without a choice.
    virtual int ShowLightMenu(const std::vector<std::string>& /*vEntries*/,
                              const std::vector<bool>& /*vEnabled*/)
    {
        return -1;
    }

    // --- The property copy buffer ---
    // Copies the properties into the program's copy buffer under the name; pastes the buffer into the
    // properties of the container; whether the buffer holds entries under the name.
    virtual void CopyToBuffer(const std::string& /*strName*/, const OrlPropertyContainer& /*cSource*/) {}
    virtual void PasteFromBuffer(OrlPropertyContainer& /*cTarget*/) {}
    virtual bool CanPasteBuffer(const std::string& /*strName*/) const { return false; }
};
