#pragma once
// CGenerationEditor: the display system of the generation editor, which shows the generator graph of one
// model. This form keeps the model it shows, its layout mark and the generator under the mouse, and
// reads the graphics line once its OpenGL context exists; the graph itself is not drawn yet.
//
// Threading: GUI thread only.

#include "framework/OrlDisplaySystem.h"

#include <string>

class CDisplaySystemWidget;
class CGenerator;
class CTreeModel;

class CGenerationEditor : public OrlDisplaySystem
{
public:
    CGenerationEditor();

    // Shows the model's graph (null: none); the caller then marks the editor for a new layout.
    void SetTreeModel(CTreeModel* pModel) { m_pModel = pModel; }
    CTreeModel* GetTreeModel() const { return m_pModel; }
    void SetNeedsLayout(bool bNeeds) { m_bNeedsLayout = bNeeds; }
    bool NeedsLayout() const { return m_bNeedsLayout; }
    void LayoutGenerators() { m_bNeedsLayout = false; }

    // True while the editor animates.
    virtual bool Advance() { return false; }

    // The generator under the mouse; undo and redo clear it, since the generator may be gone.
    CGenerator* GetHoverGenerator() const { return m_pHoverGenerator; }
    void SetHoverGenerator(CGenerator* pGenerator) { m_pHoverGenerator = pGenerator; }

    // "GPU: <vendor> <renderer>,  OpenGL: <version>", empty until the editor's context was made.
    const std::string& GetGraphicsLine() const { return m_strGraphicsLine; }

    // The OpenGL widget that hosts the editor (its context is shared with every document window).
    void SetViewWidget(CDisplaySystemWidget* pWidget) { m_pViewWidget = pWidget; }
    CDisplaySystemWidget* GetViewWidget() const { return m_pViewWidget; }

    void InitOpenGL() override;
    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "GenerationEditor"; }

private:
    CTreeModel* m_pModel = nullptr;
    CGenerator* m_pHoverGenerator = nullptr;
    CDisplaySystemWidget* m_pViewWidget = nullptr;
    bool m_bNeedsLayout = false;
    std::string m_strGraphicsLine;
};
