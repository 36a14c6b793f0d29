#pragma once
// SModelServices: the one record of what the model needs of the drawing and window layers. Those layers
// fill it and install it once at start-up (InstallModelServices); the model reads it through
// ModelServices(). A function entry left null does nothing where the model would call it, and without
// view notices the model's notices go nowhere; a default record is the state of tests, tools and the
// command line. Tests install their own record for a scope (CModelServicesScope).
//
// Threading: installed on the GUI thread while no compute runs; read on the GUI thread.

#include <string>
#include <vector>

class CModelViewNotices;
class CSkin;
class CTreeModel;
class CTreeWindow;
class OrlCameraDescription;
struct SVisibilityInfo;

// What the model's level-of-detail build needs of the drawing layer; the export steps use the same
// entries for the visibility lookup, vertex buffers and ambient occlusion. Without a visibility source
// every summary is the default one.
struct SLodDrawServices
{
    // Renders the offscreen visibility lookup (type 0 for levels of detail; the export steps pass the
    // light's ambient-occlusion quality).
    void (*m_pRenderVisibilityLookup)(CTreeModel* pModel, int eType) = nullptr;
    void (*m_pComputeVisibilityInfo)(CTreeModel* pModel, std::vector<CSkin*>& vSkins, bool bFlag,
                                     SVisibilityInfo& sInfo) = nullptr;
    // Builds the GPU buffers of one level of every active generator within the level limit.
    void (*m_pCreateVertexBuffers)(CTreeModel* pModel, int nLod, bool bForce) = nullptr;
    void (*m_pComputeAmbientOcclusion)(CTreeModel* pModel) = nullptr;
    // Frees the display lists and vertex buffers now (for a changed level count).
    void (*m_pClearDisplayListsNow)(CTreeModel* pModel) = nullptr;
};

// What picking needs of the drawing layer.
struct SPickServices
{
    // The camera-dependent data and shader constants that the model's drawing expects.
    void (*m_pSetupFacingData)(CTreeModel* pModel, const OrlCameraDescription* pCamera) = nullptr;
    void (*m_pSetupGlobalShaderVariables)(CTreeModel* pModel, const OrlCameraDescription* pCamera) = nullptr;
    // Switches the global shader constants to node picking (node-pick switch 1, constant colour white)
    // with true, and the node-pick switch back to 0 with false.
    void (*m_pSetNodePicking)(bool bOn) = nullptr;
};

// What the animation step and the export compute need of the drawing layer.
struct SAnimationServices
{
    // Brings the wind state manager to the current time (or the recording clock) and loads the wind
    // shader constants; bWindOff draws without wind.
    void (*m_pSetupAnimationShaderVariables)(CTreeModel* pModel, bool bWindOff) = nullptr;
};

// What the export steps need of the drawing layer and the windows. Unset, the transparency style is
// kept and the ambient-occlusion quality is 0.
struct SExportServices
{
    // The transparency style of a tree window.
    int (*m_pGetTransparencyStyle)(CTreeWindow* pWindow) = nullptr;
    // The ambient-occlusion quality of the model's light, used as the visibility-lookup type.
    int (*m_pGetAoQuality)(CTreeModel* pModel) = nullptr;
    void (*m_pLoadShaders)(CTreeModel* pModel) = nullptr;
    // Sets the flag bits on each of the 12 texture maps of every material asset of the model.
    void (*m_pSetMaterialMapFlags)(CTreeModel* pModel, unsigned int uiFlags) = nullptr;
    // The texture save format of the export manager's current options ("PNG", "TGA", ...), which a
    // document written for an engine export carries.
    std::string (*m_pGetTextureSaveFormat)() = nullptr;
};

// What the generators' drawing needs of the render layer: a stage's shaders, the shared shader constants
// and the material assets. An unset entry leaves that step to the fixed-function state. Called with the
// drawing context current.
struct SStageDrawServices
{
    // Makes a stage's shader of one kind (CTreeModel::SRenderStage::EShader) current; uiShader is the
    // stage's handle of that kind (0 when the stage or the model has none).
    void (*m_pBindShader)(CTreeModel* pModel, int nStage, int eKind, unsigned int uiShader) = nullptr;
    // The ghost constant: 1 for a ghosted generator, 0 otherwise.
    void (*m_pSetGhostConstant)(float fGhost) = nullptr;
    // The pick colour constant (red, green, blue, alpha in 0..1); also makes the colour constants white
    // and clears the related ones.
    void (*m_pSetPickColour)(const float afColour[4]) = nullptr;
    // Makes a material asset current; bAlternate selects its alternate form.
    void (*m_pApplyMaterialAsset)(CTreeModel* pModel, unsigned int uiMaterialId, bool bAlternate, bool bFirst,
                                  bool bSecond, bool bThird) = nullptr;
    // Makes the neutral branch material current.
    void (*m_pApplyBranchPassThroughMaterial)(CTreeModel* pModel) = nullptr;
    // Saves the one shader constant that a shaded record's draw may change, and restores it after.
    void (*m_pSaveConstant)() = nullptr;
    void (*m_pRestoreConstant)() = nullptr;
    // The shaders' solid colour (red, green, blue, alpha in 0..1) for the solid programs; the model sets
    // the OpenGL current colour itself.
    void (*m_pSetSolidColour)(const float afColour[4]) = nullptr;
    // Unbinds the program that m_pBindShader made current.
    void (*m_pUnbindShader)() = nullptr;
};

struct SModelServices
{
    SLodDrawServices m_sLodDraw;
    SPickServices m_sPick;
    SAnimationServices m_sAnimation;
    SExportServices m_sExport;
    SStageDrawServices m_sStageDraw;
    // What the model tells the views (not owned; it must outlive its installation). Null: the notices go
    // nowhere.
    CModelViewNotices* m_pViewNotices = nullptr;
};

// Replaces the record for every model and generator; a default record removes every service.
void InstallModelServices(const SModelServices& sServices);
// The installed record (a default one until something is installed).
const SModelServices& ModelServices();

// Installs a record for its own lifetime and puts back the one it replaced, so that a test's services
// never outlive the test. Scopes must end in the reverse order of their start.
class CModelServicesScope
{
public:
    explicit CModelServicesScope(const SModelServices& sServices);
    // Installs the current record with other view notices (null: none).
    explicit CModelServicesScope(CModelViewNotices* pNotices);
    ~CModelServicesScope();
    CModelServicesScope(const CModelServicesScope&) = delete;
    CModelServicesScope& operator=(const CModelServicesScope&) = delete;

private:
    SModelServices m_sPrevious;
};
