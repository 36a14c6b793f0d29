#define GL_GLEXT_PROTOTYPES
#include "render/draw/ModelShaders.h"

#include "render/display/CShader.h"
#include "render/display/ShaderSources.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlFolderListing.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cctype>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>

namespace
{
// The features that a program may be built without while they are off: the define that leaves each out
// and the float of the shared block whose value at bind time says it is off.
struct SFrameFeature
{
    const char* m_szDefine;
    int m_nFloat;
    bool m_bOffAtOrBelowZero;
};
// Off below 0.5 (a switch), or at or below 0 (the material's gloss).
constexpr SFrameFeature c_asFrameFeatures[] = {
    {"#define FRAME_NO_ENVIRONMENT\n", CShaderConstants::c_nEnvironmentFlag, false},
    {"#define FRAME_NO_SHADOWS\n", 377, false},
    {"#define FRAME_NO_HIGHLIGHT\n", 145, true},
    {"#define FRAME_NO_LENS\n", 416, false}};
// The features that the drawing state at bind time switches off, after those of the block: the user clip
// planes (all six disabled), and the colour map (unit 0 holds the model's blank white map, which reads 1
// everywhere).
constexpr const char* c_aszStateFeatures[] = {"#define FRAME_NO_CLIP_PLANES\n",
                                              "#define FRAME_NO_COLOR_MAP\n"};
constexpr std::size_t c_uiClipPlanesBit = std::size(c_asFrameFeatures);
constexpr std::size_t c_uiColorMapBit = c_uiClipPlanesBit + 1;
constexpr std::size_t c_uiFeatures = std::size(c_asFrameFeatures) + std::size(c_aszStateFeatures);
constexpr unsigned int c_uiVariants = 1u << c_uiFeatures;

// The define of feature bit i.
const char* FeatureDefine(std::size_t i)
{
    return i < std::size(c_asFrameFeatures) ? c_asFrameFeatures[i].m_szDefine
                                            : c_aszStateFeatures[i - std::size(c_asFrameFeatures)];
}

// A kept program, with what it was built from and the variants built from that without the features
// off at their binds, made at the first bind that needs each (variant 0 is the program itself).
struct SKeptShader
{
    CShader m_cShader;
    std::string m_strMode;
    std::string m_strDefines;
    // Only the render-mode programs light what they draw; the others have no variants.
    bool m_bVariants = false;
    CShader m_acVariants[c_uiVariants];
    bool m_abTried[c_uiVariants] = {};
};

// The kept shaders by handle (their program names).
std::unordered_map<unsigned int, SKeptShader>& KeptShaders()
{
    static std::unordered_map<unsigned int, SKeptShader> s_mapShaders;
    return s_mapShaders;
}

// True while no user clip plane is enabled: the programs' clip vertex then reaches nothing.
bool NoClipPlanes()
{
    for (GLenum eClip = GL_CLIP_PLANE0; eClip <= GL_CLIP_PLANE5; ++eClip)
        if (glIsEnabled(eClip) == GL_TRUE)
            return false;
    return true;
}

// True while texture unit 0, the colour map's, is active and holds uiBlankColorMap (not 0).
bool BlankColorMap(unsigned int uiBlankColorMap)
{
    if (uiBlankColorMap == 0)
        return false;
    GLint iUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &iUnit);
    if (iUnit != GL_TEXTURE0)
        return false;
    GLint iTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iTexture);
    return static_cast<unsigned int>(iTexture) == uiBlankColorMap;
}

// The features that are off by the shared block's values and the drawing state now, one bit each.
unsigned int FeaturesOff(unsigned int uiBlankColorMap)
{
    unsigned int uiOff = 0;
    for (std::size_t i = 0; i < std::size(c_asFrameFeatures); ++i)
    {
        const SFrameFeature& sFeature = c_asFrameFeatures[i];
        const float fValue = g_cShaderConstants[static_cast<std::size_t>(sFeature.m_nFloat)];
        if (sFeature.m_bOffAtOrBelowZero ? fValue <= 0.0f : fValue < 0.5f)
            uiOff |= 1u << i;
    }
    if (NoClipPlanes())
        uiOff |= 1u << c_uiClipPlanesBit;
    if (BlankColorMap(uiBlankColorMap))
        uiOff |= 1u << c_uiColorMapBit;
    return uiOff;
}

// The program to bind for the kept shader now: its variant without the features that are off, built
// on first need; the program itself when it has no variants or the variant fails to build.
const CShader& ForFrame(SKeptShader& sKept, unsigned int uiBlankColorMap)
{
    const unsigned int uiOff = sKept.m_bVariants ? FeaturesOff(uiBlankColorMap) : 0u;
    if (uiOff == 0)
        return sKept.m_cShader;
    if (!sKept.m_abTried[uiOff])
    {
        sKept.m_abTried[uiOff] = true;
        std::string strDefines = sKept.m_strDefines;
        for (std::size_t i = 0; i < c_uiFeatures; ++i)
            if ((uiOff & (1u << i)) != 0)
                strDefines += FeatureDefine(i);
        if (sKept.m_acVariants[uiOff].Load(sKept.m_strMode, strDefines, false) != 0)
            sKept.m_acVariants[uiOff] = CShader();
    }
    return sKept.m_acVariants[uiOff].IsValid() ? sKept.m_acVariants[uiOff] : sKept.m_cShader;
}

// The geometry define lines of a stage's programs: slot 0's (with its shader kind) and those of slots 1-3.
struct SStageText
{
    const char* m_szRenderMode;
    const char* m_szOther;
};

const SStageText& StageText(int nStage)
{
    static const char* const s_szBranch = "#define TREE_GEOM_BRANCH\n";
    static const SStageText s_sNone = {"", ""};
    static const SStageText s_asStages[CTreeModel::c_nNumRenderStages] = {
        {"#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n", s_szBranch},
        {"#define TREE_GEOM_BRANCH_BLEND\n#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n",
         s_szBranch},
        s_sNone,
        {"#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n", s_szBranch},
        {"#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n", s_szBranch},
        {"#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n", s_szBranch},
        {"#define TREE_GEOM_FROND\n#define SHADER_RENDER_MODE\n", "#define TREE_GEOM_FROND\n"},
        {"#define TREE_GEOM_FACINGLEAF1\n#define SHADER_RENDER_MODE\n", "#define TREE_GEOM_FACINGLEAF1\n"},
        {"#define TREE_GEOM_LEAF1\n#define SHADER_RENDER_MODE\n", "#define TREE_GEOM_LEAF1\n"},
        {"#define TREE_GEOM_FACINGLEAF2\n#define SHADER_RENDER_MODE\n", "#define TREE_GEOM_FACINGLEAF2\n"},
        {"#define TREE_GEOM_LEAF2\n#define SHADER_RENDER_MODE\n", "#define TREE_GEOM_LEAF2\n"},
        s_sNone,
        s_sNone,
        s_sNone,
        s_sNone,
        {"#define TREE_GEOM_ZONE\n#define SHADER_RENDER_MODE\n", "#define TREE_GEOM_ZONE\n"},
        {"#define TREE_GEOM_ZONE\n#define SHADER_SOLID\n", "#define TREE_GEOM_ZONE\n"},
        {"#define TREE_GEOM_ZONE\n#define SHADER_SOLID\n", "#define TREE_GEOM_ZONE\n"},
        s_sNone,
        s_sNone,
        s_sNone,
        {"#define TREE_GEOM_STITCH_BLEND\n#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n",
         s_szBranch}};
    return nStage >= 0 && nStage < CTreeModel::c_nNumRenderStages ? s_asStages[nStage] : s_sNone;
}

// The stages with programs of their own, in the order they are built before the copies.
constexpr int c_anFirstStages[] = {0, 1, 3, 6, 4, 5, 8, 10, 7, 9, 15, 16, 17};
constexpr int c_nStitchStage = 21;

// The model programs after the stages, with their defines (the material-asset program's blank is kept).
struct SModelProgram
{
    int m_eShader;
    const char* m_szDefines;
};
constexpr SModelProgram c_asModelPrograms[] = {
    {CTreeModel::MODEL_SHADER_MESH, "#define MESH_GEOM\n#define SHADER_RENDER_MODE\n"},
    {CTreeModel::MODEL_SHADER_MESH_SOLID, "#define MESH_GEOM\n#define SHADER_SOLID\n"},
    {CTreeModel::MODEL_SHADER_GROUND, "#define MESH_GEOM\n#define SHADER_GROUND\n"},
    {CTreeModel::MODEL_SHADER_TEXTURE_PREVIEW, "#define MESH_GEOM\n#define SHADER_TEXTURE_PREVIEW\n"},
    {CTreeModel::MODEL_SHADER_ENVIRONMENT, "#define SHADER_ENVIRONMENT\n"}};
constexpr const char* c_szMaterialAssetDefines = "#define MESH_GEOM\n #define SHADER_RENDER_MODE\n";

// One round of building: the shared text, then the programs in order. With bReport a failure is
// reported and ends the round (the programs not reached keep what they had); without, every program is
// tried and a failed one is left empty. The stage copies are made in every round. Answers 0, or the
// first failure's result (1 retry, 2 abort).
int BuildRound(CTreeModel& cModel, const std::string& strMode, bool bReport)
{
    std::string strBase = cModel.MakeBaseShaderDefines();
    CFan* pFan = cModel.GetFan();
    CShader cCheck;
    if (cCheck.Load(strMode, strBase + "#define SHADER_VTF_CHECK\n", false) != 0 && pFan != nullptr)
    {
        pFan->DisableRolling();
        strBase = cModel.MakeBaseShaderDefines();
    }
    strBase += CFan::GetAlgorithmDefine(cModel.m_cWindStateMgr.GetMode()) + "\n";
    OrlLight* pLight = cModel.GetLight();
    strBase +=
        std::string("#define ") + (pLight != nullptr ? pLight->GetTonemapDefine() : "TONEMAP_NONE") + "\n";

    int iResult = 0;
    // Loads one program; false when the round stops here.
    auto fnLoad = [&](const std::string& strDefines, unsigned int& ruiHandle) -> bool
    {
        CShader cShader;
        const int iLoad = cShader.Load(strMode, strBase + strDefines, bReport);
        ruiHandle = iLoad == 0 ? ModelShaders::Keep(cShader, strMode, strBase + strDefines) : 0u;
        if (iLoad != 0 && iResult == 0)
            iResult = iLoad;
        return iLoad == 0 || !bReport;
    };
    auto fnLoadStage = [&](int nStage) -> bool
    {
        for (int nSlot = 0; nSlot < CTreeModel::SRenderStage::SHADER_COUNT; ++nSlot)
        {
            unsigned int uiHandle = 0;
            const bool bGoOn = fnLoad(ModelShaders::StageDefines(nStage, nSlot), uiHandle);
            if (uiHandle != 0 || !bReport)
                cModel.SetStageShader(nStage, nSlot, uiHandle);
            if (!bGoOn)
                return false;
        }
        return true;
    };

    bool bGoOn = true;
    for (int nStage : c_anFirstStages)
    {
        if (!(bGoOn = fnLoadStage(nStage)))
            break;
    }
    // Stages that draw with the programs of others get them whatever happened above.
    for (int nSlot = 0; nSlot < CTreeModel::SRenderStage::SHADER_COUNT; ++nSlot)
    {
        const unsigned int uiBranch = cModel.GetRenderStage(0).m_auiShaders[nSlot];
        cModel.SetStageShader(2, nSlot, uiBranch);
        cModel.SetStageShader(20, nSlot, uiBranch);
        cModel.SetStageShader(18, nSlot, cModel.GetRenderStage(15).m_auiShaders[nSlot]);
    }
    if (bGoOn)
        bGoOn = fnLoadStage(c_nStitchStage);
    for (const SModelProgram& sProgram : c_asModelPrograms)
    {
        if (!bGoOn)
            break;
        unsigned int uiHandle = 0;
        bGoOn = fnLoad(sProgram.m_szDefines, uiHandle);
        if (uiHandle != 0 || !bReport)
            cModel.SetModelShader(sProgram.m_eShader, uiHandle);
    }
    // The material preview's program is built once for the model's life, from the mode of its first load.
    if (bGoOn && cModel.GetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET) == 0)
    {
        unsigned int uiHandle = 0;
        fnLoad(c_szMaterialAssetDefines, uiHandle);
        cModel.SetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET, uiHandle);
    }
    return iResult;
}

void Print(const std::string& strText)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(strText);
}

// The render mode to build from; empty when the installation has none.
std::string ChooseRenderMode(CTreeModel& cModel)
{
    const std::string strFolder = SShaderFolders::FromApplication().RenderModeFolder();
    std::string strMode = cModel.GetRenderMode();
    if (!strMode.empty() && !ModelShaders::IsSafeRenderModeName(strMode))
    {
        Print("<error> Render mode [" + strMode +
              "] names a file outside the render-mode folder and is not used; the default mode is used "
              "instead.\n");
        strMode.clear();
    }
    if (strMode.empty())
    {
        strMode = ModelShaders::DefaultRenderMode(strFolder);
        cModel.SetRenderMode(strMode);
        if (strMode.empty())
            Print("<error> No render mode (\".fx\" file) found in [" + strFolder +
                  "]; the model draws without shaders.\n");
    }
    return strMode;
}

// The 16 floats of a matrix at a float position of the shared block.
void WriteMatrix(int nFloat, const OrlMatrix4& mat)
{
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[static_cast<std::size_t>(nFloat + i)] = mat[i];
}

void WriteFloats(int nFloat, std::initializer_list<float> lValues)
{
    for (float f : lValues)
        g_cShaderConstants[static_cast<std::size_t>(nFloat++)] = f;
}

OrlMatrix4 CurrentMatrix(GLenum eWhich)
{
    GLfloat af[16];
    glGetFloatv(eWhich, af);
    OrlMatrix4 mat(false);
    for (int i = 0; i < 16; ++i)
        mat[i] = af[i];
    return mat;
}

// The matrix with the axes of its 3 x 3 block made orthonormal (Gram-Schmidt in column order), its
// translation kept.
OrlMatrix4 Orthonormalised(const OrlMatrix4& mat)
{
    OrlMatrix4 matResult = mat;
    OrlVec3 avecAxes[3] = {mat.Column(0), mat.Column(1), mat.Column(2)};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < i; ++j)
            avecAxes[i] = avecAxes[i] - avecAxes[j] * avecAxes[i].Dot(avecAxes[j]);
        const float fLength = avecAxes[i].Length();
        if (fLength > 0.0f)
            avecAxes[i] = avecAxes[i] * (1.0f / fLength);
        matResult(0, i) = avecAxes[i].x;
        matResult(1, i) = avecAxes[i].y;
        matResult(2, i) = avecAxes[i].z;
    }
    return matResult;
}

bool BindModelShader(CTreeModel& cModel, int eShader)
{
    return ModelShaders::Bind(cModel.GetModelShader(eShader), ModelShaders::BlankColorMapOf(cModel));
}
} // namespace

namespace ModelShaders
{
std::string StageDefines(int nStage, int nSlot)
{
    const SStageText& sText = StageText(nStage);
    if (*sText.m_szRenderMode == '\0' || nSlot < 0 || nSlot >= CTreeModel::SRenderStage::SHADER_COUNT)
        return std::string();
    if (nSlot == CTreeModel::SRenderStage::SHADER_NORMAL)
        return sText.m_szRenderMode;
    return std::string(sText.m_szOther) + (nSlot == CTreeModel::SRenderStage::SHADER_DEPTH
                                               ? "#define SHADER_DEPTH\n"
                                               : "#define SHADER_SOLID\n");
}

void LoadShaders(CTreeModel& cModel)
{
    OrlDiscardGlErrors();
    const std::string strMode = ChooseRenderMode(cModel);
    if (!strMode.empty())
    {
        int iResult = BuildRound(cModel, strMode, true);
        // A retry: one more round, without reports, builds what it can (a repaired file in full).
        if (iResult == 1)
            iResult = BuildRound(cModel, strMode, false);
        if (iResult == 2)
        {
            if (OrlSysApp::m_pOrlSysApp != nullptr)
                OrlSysApp::m_pOrlSysApp->EndAfterFatalError(-1);
            return;
        }
    }
    OrlDiscardGlErrors();
    cModel.m_bShadersNeedLoading = false;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(true, false);
        pApp->RedrawMaterialPreview();
        pApp->RedrawActiveDisplaySystem();
    }
}

const CShader* Find(unsigned int uiHandle)
{
    if (uiHandle == 0)
        return nullptr;
    const auto it = KeptShaders().find(uiHandle);
    return it != KeptShaders().end() ? &it->second.m_cShader : nullptr;
}

unsigned int Keep(const CShader& cShader, const std::string& strMode, const std::string& strDefines)
{
    if (!cShader.IsValid())
        return 0;
    SKeptShader& sKept = KeptShaders()[cShader.GetProgram()];
    sKept = SKeptShader();
    sKept.m_cShader = cShader;
    sKept.m_strMode = strMode;
    sKept.m_strDefines = strDefines;
    sKept.m_bVariants = !strMode.empty() && strDefines.find("SHADER_RENDER_MODE") != std::string::npos;
    return cShader.GetProgram();
}

bool Bind(unsigned int uiHandle, unsigned int uiBlankColorMap)
{
    if (uiHandle == 0)
        return false;
    const auto it = KeptShaders().find(uiHandle);
    return it != KeptShaders().end() && ForFrame(it->second, uiBlankColorMap).Bind();
}

unsigned int ProgramBoundBy(unsigned int uiHandle, unsigned int uiBlankColorMap)
{
    if (uiHandle == 0)
        return 0;
    const auto it = KeptShaders().find(uiHandle);
    return it != KeptShaders().end() ? ForFrame(it->second, uiBlankColorMap).GetProgram() : 0u;
}

unsigned int BlankColorMapOf(CTreeModel& cModel)
{
    return cModel.GetAssets()->GetBuiltInTexture(CAssets::TEXTURE_WHITE);
}

std::string DefaultRenderMode(const std::string& strFolder)
{
    for (const SOrlFolderEntry& sEntry : OrlListFolder(strFolder, true))
    {
        const std::string& strPath = sEntry.m_strPath;
        const std::size_t uiDot = strPath.rfind('.');
        if (sEntry.m_bFolder || uiDot == std::string::npos || strPath.find('/', uiDot) != std::string::npos)
            continue;
        std::string strExtension = strPath.substr(uiDot + 1);
        for (char& c : strExtension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (strExtension == "fx")
            return strPath;
    }
    return std::string();
}

bool IsSafeRenderModeName(const std::string& strMode)
{
    if (strMode.empty() || strMode[0] == '/' || strMode[0] == '\\' || strMode.find(':') != std::string::npos)
        return false;
    std::size_t uiStart = 0;
    while (uiStart <= strMode.size())
    {
        const std::size_t uiEnd = strMode.find_first_of("/\\", uiStart);
        const std::string strPart =
            strMode.substr(uiStart, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiStart);
        if (strPart == "..")
            return false;
        if (uiEnd == std::string::npos)
            break;
        uiStart = uiEnd + 1;
    }
    return true;
}

void StartMeshShader(CTreeModel& cModel, const OrlMatrix4& matWorld, bool bSolid)
{
    const OrlMatrix4 matProjection = CurrentMatrix(GL_PROJECTION_MATRIX);
    const OrlMatrix4 matModelView = CurrentMatrix(GL_MODELVIEW_MATRIX);
    WriteMatrix(0, matProjection * matModelView);
    WriteMatrix(32, matWorld);
    OrlMatrix4 matViewInverse = Orthonormalised(matModelView);
    matViewInverse.Invert();
    OrlMatrix4 matWorldInverse = matWorld;
    matWorldInverse.Invert();
    WriteMatrix(16, matViewInverse * matWorldInverse);
    BindModelShader(cModel, bSolid ? CTreeModel::MODEL_SHADER_MESH_SOLID : CTreeModel::MODEL_SHADER_MESH);
}

void StartTexturePreviewShader(CTreeModel& cModel)
{
    WriteMatrix(0, CurrentMatrix(GL_PROJECTION_MATRIX) * CurrentMatrix(GL_MODELVIEW_MATRIX));
    WriteMatrix(32, OrlMatrix4());
    BindModelShader(cModel, CTreeModel::MODEL_SHADER_TEXTURE_PREVIEW);
}

void StartMaterialAssetShader(CTreeModel& cModel, int nMaterialId, bool bRing, bool bBase,
                              const OrlVec3& vecLight)
{
    CAssets& cAssets = *cModel.GetAssets();
    cAssets.ApplyMaterial(nMaterialId);
    const unsigned int uiWhite = cAssets.GetBuiltInTexture(CAssets::TEXTURE_WHITE);
    if (bBase)
    {
        for (unsigned int uiUnit : {0u, 2u, 3u, 4u})
            CShaderConstants::BindTexture(uiWhite, uiUnit, false, false);
        CShaderConstants::BindTexture(cAssets.GetBuiltInTexture(CAssets::TEXTURE_FLAT_NORMAL), 1, false,
                                      false);
    }
    else if (bRing)
    {
        CShaderConstants::BindTexture(uiWhite, 0, false, false);
    }
    if (bBase || bRing)
    {
        for (int i = 140; i <= 142; ++i)
            g_cShaderConstants[static_cast<std::size_t>(i)] *= 0.5f;
        g_cShaderConstants[153] = 0.0f;
    }
    CShaderConstants::BindTexture(uiWhite, 6, false, false);

    WriteMatrix(0, CurrentMatrix(GL_PROJECTION_MATRIX) * CurrentMatrix(GL_MODELVIEW_MATRIX));
    WriteMatrix(32, OrlMatrix4());
    WriteFloats(98, {vecLight.x, vecLight.y, vecLight.z, 1.0f});
    OrlVec3 vecDirection = vecLight * -1.0f;
    const float fLength = vecDirection.Length();
    if (fLength > 0.0f)
        vecDirection = vecDirection * (1.0f / fLength);
    WriteFloats(102, {vecDirection.x, vecDirection.y, vecDirection.z, 1.0f});
    WriteFloats(106, {0.57735f, -0.57735f, -0.57735f, 1.0f});
    WriteFloats(370, {1.0f, 0.0f, 0.0f, 0.0f});
    if (!bBase)
    {
        // The texture coordinates follow the aspect of the material's maps.
        float fU = 1.0f;
        float fV = 1.0f;
        if (const CAssets::SMaterial* pMaterial = cAssets.FindMaterial(nMaterialId))
        {
            const float fWidth = pMaterial->m_aTextures[0].m_fWidth;
            const float fHeight = pMaterial->m_aTextures[0].m_fHeight;
            if (fWidth > 0.0f && fHeight > 0.0f)
            {
                if (fWidth >= fHeight)
                    fU = fWidth / fHeight;
                else
                    fV = fHeight / fWidth;
            }
        }
        g_cShaderConstants[174] = bRing ? fU * 6.0f : fU;
        g_cShaderConstants[173] = bRing ? fV * 0.5f : fV;
    }
    BindModelShader(cModel, CTreeModel::MODEL_SHADER_MATERIAL_ASSET);
}

void BindBlendMask(const std::string& strFile, bool bSecond)
{
    // A mask that failed is told about once and not read again on every draw.
    static std::set<std::string> s_setFailed;
    OrlTexture cTexture;
    if (s_setFailed.count(strFile) == 0 && !cTexture.LoadFromFile(strFile, true))
        s_setFailed.insert(strFile);
    CShaderConstants::BindTexture(cTexture.GetGlTexture(), bSecond ? 10u : 9u, false, false);
}
} // namespace ModelShaders
