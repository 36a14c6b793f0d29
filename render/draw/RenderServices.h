#pragma once
// RenderServices: the drawing layer's side of the model's services, in one record that the program's
// start-up installs with the others (ui/shell/InstallServices) and tests install for a scope: the stage
// drawing (binding the programs of ModelShaders, the shader constants the generators' drawing writes,
// the model's further programs and the blend masks), node picking's constants, and the shader loading of
// the export steps.
//
// The positions of these constants in the shared block are the shader files' contract
// (data/standard_shaders/variables.h): the pick colour at floats 442-445, the ghost value at 468, the
// node-pick switch at 469 and the constant colour at 472-475 (floats 446-453 are the views' fog values and
// background colour); the solid colour is at 426-429. (A
// material's drawing clears floats 430-437, so nothing that must outlive it lives there.)
//
// Threading: GUI thread, with the drawing context current.

#include "render/draw/CVisibilityLookup.h"

#include "model/services/CExportServices.h"
#include "model/services/CPickServices.h"
#include "model/services/CStageDrawServices.h"

struct SModelServices;

class CRenderStageDraw : public CStageDrawServices
{
public:
    static constexpr int c_nSolidColour = 426;
    static constexpr int c_nPickColour = 442;
    static constexpr int c_nGhost = 468;
    static constexpr int c_nNodePick = 469;
    static constexpr int c_nConstantColour = 472;

    // A handle of 0 (a slot without a program) binds nothing: the program bound before stays current.
    void BindShader(CTreeModel* pModel, int nStage, int eKind, unsigned int uiShader) override;
    void SetGhostConstant(float fGhost) override;
    void SetPickColour(const float afColour[4]) override;
    // The solid colour, which a stage's highlight may change for its draw.
    void SaveConstant() override;
    void RestoreConstant() override;
    void SetSolidColour(const float afColour[4]) override;
    void UnbindShader() override;

    void LoadShaders(CTreeModel* pModel) override;
    void StartMeshShader(CTreeModel* pModel, const OrlMatrix4& matWorld, bool bSolid) override;
    void StartTexturePreviewShader(CTreeModel* pModel) override;
    void StartMaterialAssetShader(CTreeModel* pModel, int nMaterialId, bool bRing, bool bBase,
                                  const OrlVec3& vecLight) override;
    void BindBlendMask(const std::string& strFile, bool bSecond) override;

private:
    float m_afSaved[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CRenderPick : public CPickServices
{
public:
    void SetNodePicking(bool bOn) override;
};

class CRenderExport : public CExportServices
{
public:
    void LoadShaders(CTreeModel* pModel) override;
};

// The drawing layer's service objects, one of each for the program's life.
struct SRenderServices
{
    CRenderStageDraw m_cStageDraw;
    CRenderPick m_cPick;
    CRenderExport m_cExport;
    CVisibilityLookup m_cVisibility;

    // Enters the objects into the record: stage drawing, export and the visibility lookups always; picking
    // and the debug drawing with its labels (DebugDrawing) with bWindow (the command line neither picks
    // nor draws debug marks).
    void FillIn(SModelServices& sServices, bool bWindow);
};
