#pragma once
// CStageDrawServices: what the generators' drawing needs of the render layer: a stage's shaders and the
// shared shader constants. The render layer implements it and installs it with the model's other services
// (SModelServices::m_pStageDraw); the model reaches it through StageDrawServices(), which answers a
// neutral object while none is installed. Every entry does nothing by default, which leaves that step to
// the fixed-function state. The materials are the model's own (CTreeModel::ApplyMaterialAsset).
//
// Threading: GUI thread, with the drawing context current.

#include "framework/CInterface.h"

#include <string>

class CNodeModelHost;
class CTreeModel;
class OrlMatrix4;
struct OrlVec3;
struct OrlVec4;

class CStageDrawServices : public CInterface
{
public:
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

    // --- The model's programs (CTreeModel's shader members forward here) ---
    // Builds every program of the model from its render mode and stores their handles in its stages
    // and model programs.
    virtual void LoadShaders(CTreeModel* /*pModel*/) {}
    // Fill the transform constants of the scene-object mesh program (matWorld the mesh's world matrix),
    // of the texture preview and of the material preview, and bind the model's program of that kind; the
    // model has made the material current and set the solid colour before.
    virtual void StartMeshShader(CTreeModel* /*pModel*/, const OrlMatrix4& /*matWorld*/, bool /*bSolid*/) {}
    virtual void StartTexturePreviewShader(CTreeModel* /*pModel*/) {}
    virtual void StartMaterialAssetShader(CTreeModel* /*pModel*/, int /*nMaterialId*/, bool /*bRing*/,
                                          bool /*bBase*/, const OrlVec3& /*vecLight*/)
    {
    }
    // Binds the blend-mask picture of the file to texture unit 10 with bSecond, else to unit 9.
    virtual void BindBlendMask(const std::string& /*strFile*/, bool /*bSecond*/) {}
    // Binds the model's branch program of the render-mode pass (with bBlend its branch-blend program),
    // for a flat preview drawn in window coordinates; the caller unbinds it with UnbindShader.
    virtual void BindRenderModeShader(CNodeModelHost* /*pModel*/, bool /*bBlend*/) {}
};

// The installed stage drawing; a neutral object that does nothing while none is installed.
CStageDrawServices& StageDrawServices();
