#pragma once
// CStageDrawServices: what the generators' drawing needs of the render layer: a stage's shaders and the
// shared shader constants. The render layer implements it and installs it with the model's other services
// (SModelServices::m_pStageDraw); the model reaches it through StageDrawServices(), which answers a
// neutral object while none is installed. Every entry does nothing by default, which leaves that step to
// the fixed-function state. The materials are the model's own (CTreeModel::ApplyMaterialAsset).
//
// Threading: GUI thread, with the drawing context current.

class CTreeModel;

class CStageDrawServices
{
public:
    CStageDrawServices() = default;
    CStageDrawServices(const CStageDrawServices&) = delete;
    CStageDrawServices& operator=(const CStageDrawServices&) = delete;
    virtual ~CStageDrawServices() = default;

    // Makes a stage's shader of one kind (CTreeModel::SRenderStage::EShader) current; uiShader is the
    // stage's handle of that kind (0 when the stage or the model has none).
    virtual void BindShader(CTreeModel* /*pModel*/, int /*nStage*/, int /*eKind*/, unsigned int /*uiShader*/)
    {
    }
    // The ghost constant: 1 for a ghosted generator, 0 otherwise.
    virtual void SetGhostConstant(float /*fGhost*/) {}
    // The pick colour constant (red, green, blue, alpha in 0..1); also makes the colour constants white
    // and clears the related ones.
    virtual void SetPickColour(const float /*afColour*/[4]) {}
    // Saves the one shader constant that a shaded record's draw may change, and restores it after.
    virtual void SaveConstant() {}
    virtual void RestoreConstant() {}
    // The shaders' solid colour (red, green, blue, alpha in 0..1) for the solid programs; the model sets
    // the OpenGL current colour itself.
    virtual void SetSolidColour(const float /*afColour*/[4]) {}
    // Unbinds the program that BindShader made current.
    virtual void UnbindShader() {}
};

// The installed stage drawing; a neutral object that does nothing while none is installed.
CStageDrawServices& StageDrawServices();
