#pragma once
// CTreeWindow: the window of one open model document. It is the document itself (CTreeDocument, which
// holds the model) together with the window's own view state. This form has no widgets: it is what the
// command-line mode loads and exports; the views, tool bars and input handling come with the interactive
// window.
//
// Threading: GUI thread only.

#include "model/document/CTreeDocument.h"

class CTreeWindow : public CTreeDocument
{
public:
    CTreeWindow() = default;

    // The figure height the window was made with; when above 0 it stands in for the preference in
    // command-line runs.
    float GetManHeight() const { return m_fManHeight; }
    void SetManHeight(float fHeight) { m_fManHeight = fHeight; }

    // 0 generator editing, 1 node editing, 2 free-hand editing.
    int GetEditMode() const { return m_nEditMode; }
    void SlotGeneratorEdit() { m_nEditMode = 0; }
    void SlotNodeEdit() { m_nEditMode = 1; }
    void SlotFreehandEdit() { m_nEditMode = 2; }
    void ForceGeneratorEditing() { SlotGeneratorEdit(); }
    void ForceNodeEditing() { SlotNodeEdit(); }
    float GetControlPointSizeScalar() const { return 1.0f; }
    float GetNormalSize() const { return 1.0f; }
    // True when the action key is held in a free-hand drawing tool; never without a view.
    bool IsHandDrawKeyPressed() const { return false; }
    bool ConserveGraphicsCardMemory() const { return m_bConserveGraphicsCardMemory; }

    // Drawing without vertex buffers, set once they failed.
    bool m_bImmediateMode = false;
    bool m_bImmediateModeSkins = false;
    // 16 after a "Shape Control:" hint.
    int m_nHintFlags = 0;
    bool m_bBeautyRender = false;
    bool m_bUpdateNodeManipulators = false;
    bool m_bSkipNextSwap = false;
    bool m_bConserveGraphicsCardMemory = false;

private:
    float m_fManHeight = 0.0f;
    int m_nEditMode = 0;
};
