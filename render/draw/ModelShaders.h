#pragma once
// ModelShaders: the GLSL programs of every model, built from its render mode. A model keeps handles only
// (its stages' four slots and its six further programs, CTreeModel::EModelShader); a handle is the name
// of a linked program, which this keeps as its CShader value, so that stages that share a program share
// its handle and nothing dangles when a model goes.
//
// LoadShaders builds a model's whole set: a vertex-texture-fetch check (its failure switches rolling wind
// off), then every stage program and the model programs from one shared define text, each with the
// defines of its kind. A failure is told once: the first round stops at the first failed program, whose
// report answers retry or abort; after a retry (the console's answer, or a person's) one more round
// builds all it can without reports, and the model goes on without the programs that still fail (their
// geometry draws with fixed-function state). Abort ends the program through the application, which first
// writes the backups of modified documents.
//
// The render mode is the model's; an empty one becomes the first ".fx" of the installation's render-mode
// folder in listing order (framework/OrlFolderListing), and a name that would reach outside that folder
// (".." among its parts, or an absolute path) is refused with a message and replaced the same way.
//
// Threading: GUI thread only, with the model's drawing context current.

#include <string>

class CShader;
class CTreeModel;
class OrlMatrix4;
struct OrlVec3;

namespace ModelShaders
{
// The stage programs' defines: slot 0 (render mode) and slots 1 to 3 (depth, solid, second solid) of a
// stage; empty for a stage without programs of its own (11-14, 19, and 2, 18, 20, which copy theirs).
std::string StageDefines(int nStage, int nSlot);

// Builds every program of the model (see above) and clears its shaders-need-loading flag.
void LoadShaders(CTreeModel& cModel);

// The CShader of a handle; null for 0 or a handle that no load gave.
const CShader* Find(unsigned int uiHandle);
// The handle of a loaded shader (0 for an invalid one); the shader is kept under it. A render-mode
// program (SHADER_RENDER_MODE among its defines) kept with the mode and defines it was loaded from may
// be bound as a variant of it built without the features that are off at the time (see Bind).
unsigned int Keep(const CShader& cShader, const std::string& strMode = std::string(),
                  const std::string& strDefines = std::string());
// Binds the program of the handle; false, changing nothing, for 0 or an unknown handle. A render-mode
// program kept with its sources is bound as its variant without the features that are off now: those
// that the shared block's values switch off (the environment picture, shadows, the material's highlight,
// the lens pass), the clip vertex while no user clip plane is enabled, and the colour map while texture
// unit 0 holds uiBlankColorMap (a texture that is white everywhere; 0 for none), the variant built at the
// first bind that needs it without a report; the program itself where that variant fails to build. Those
// values, the clip planes and the colour map must therefore be set before the bind.
bool Bind(unsigned int uiHandle, unsigned int uiBlankColorMap = 0);
// The program that Bind(uiHandle, uiBlankColorMap) would bind now (building its variant as Bind does); 0
// for 0 or an unknown handle.
unsigned int ProgramBoundBy(unsigned int uiHandle, unsigned int uiBlankColorMap = 0);
// The model's blank colour map: the white texture that its materials without a colour map bind.
unsigned int BlankColorMapOf(CTreeModel& cModel);

// The first ".fx" file of the render-mode folder's depth-first walk in listing order, as its path relative
// to the folder; empty when there is none.
std::string DefaultRenderMode(const std::string& strFolder);
// False for a name that could reach outside the render-mode folder: empty, absolute ("/", "\", a drive
// letter) or with ".." among its parts.
bool IsSafeRenderModeName(const std::string& strMode);

// The model's further programs: the transforms of the scene-object mesh (its world matrix), of the texture
// preview and of the material preview go into the shared constants and the program is bound.
void StartMeshShader(CTreeModel& cModel, const OrlMatrix4& matWorld, bool bSolid);
void StartTexturePreviewShader(CTreeModel& cModel);
void StartMaterialAssetShader(CTreeModel& cModel, int nMaterialId, bool bRing, bool bBase,
                              const OrlVec3& vecLight);

// Binds the blend-mask picture of the file to texture unit 10 (bSecond) or 9, through the file-texture
// cache; a file that cannot be loaded is warned about once and leaves texture 0 bound.
void BindBlendMask(const std::string& strFile, bool bSecond);
} // namespace ModelShaders
