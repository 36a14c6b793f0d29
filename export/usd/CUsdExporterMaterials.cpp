#include "export/usd/CUsdExporter.h"

#include "assets/CAssets.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "geometry/CTreeGeometry.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"

#include <algorithm>
#include <string>
#include <vector>

using dvusd::CUsdPrim;
using SMap = CAssets::SMaterial::SMap;

namespace
{
bool HasTextureFile(const SMap& sMap)
{
    return sMap.HasFlag(SMap::FLAG_ENABLED) && !sMap.m_strTexFilename.empty();
}

void SetShaderId(CUsdPrim& cShader, const char* pszId)
{
    cShader.Attribute("info:id", "token", true).SetDefault(dvusd::Quote(pszId));
}

// The input of one map on the surface shader: its constant value, or a texture shader connected to the
// texture coordinates' reader.
void MakeTexture(const CAssets::SMaterial& sMaterial, EMapLayer eLayer, CUsdPrim& cMaterial,
                 const char* pszInput, CUsdPrim& cSurface, const CUsdPrim& cReader)
{
    const SMap& sMap = sMaterial.m_aMaps[eLayer];
    const std::string strInput = std::string("inputs:") + pszInput;
    const bool bScalar = eLayer == MAP_OPACITY || eLayer == MAP_GLOSS;
    if (!HasTextureFile(sMap))
    {
        const OrlVec3& vec = sMap.m_vecColor;
        switch (eLayer)
        {
            case MAP_COLOR:
                cSurface.Attribute(strInput, "color3f").SetDefault(dvusd::Float3(vec.x, vec.y, vec.z));
                break;
            case MAP_OPACITY:
                cSurface.Attribute(strInput, "float").SetDefault(dvusd::Float(vec.x));
                break;
            case MAP_GLOSS:
                // Roughness is the complement of gloss, as the texture's scale and bias make it below.
                cSurface.Attribute(strInput, "float").SetDefault(dvusd::Float(1.0f - vec.x));
                break;
            default:
                // A constant normal is the surface's own: the input stays unset.
                break;
        }
        return;
    }
    CUsdPrim& cTexture = cMaterial.DefineChild(std::string(pszInput) + "Texture", "Shader");
    SetShaderId(cTexture, "UsdUVTexture");
    cTexture.Attribute("inputs:file", "asset").SetDefault(dvusd::AssetPath(sMap.m_strTexFilename));
    cTexture.Attribute("inputs:st", "float2").Connect(cReader.GetPath() + ".outputs:result");
    if (eLayer == MAP_GLOSS)
    {
        cTexture.Attribute("inputs:scale", "float4").SetDefault(dvusd::Float4(-1.0f, -1.0f, -1.0f, 1.0f));
        cTexture.Attribute("inputs:bias", "float4").SetDefault(dvusd::Float4(1.0f, 1.0f, 1.0f, 0.0f));
    }
    else if (eLayer == MAP_NORMAL)
    {
        cTexture.Attribute("inputs:scale", "float4").SetDefault(dvusd::Float4(2.0f, 2.0f, 2.0f, 1.0f));
        cTexture.Attribute("inputs:bias", "float4").SetDefault(dvusd::Float4(-1.0f, -1.0f, -1.0f, 0.0f));
    }
    const char* pszOutput = bScalar ? "outputs:r" : "outputs:rgb";
    cTexture.Attribute(pszOutput, bScalar ? "float" : "float3");
    const char* pszType = bScalar ? "float" : eLayer == MAP_NORMAL ? "normal3f" : "color3f";
    cSurface.Attribute(strInput, pszType).Connect(cTexture.GetPath() + "." + pszOutput);
}

// The material prim with its texture-coordinate reader and its preview surface.
struct SMaterialPrims
{
    CUsdPrim* m_pMaterial;
    CUsdPrim* m_pReader;
    CUsdPrim* m_pSurface;
};

SMaterialPrims BeginMaterial(CUsdPrim& cScope, const CAssets::SMaterial& sMaterial)
{
    CUsdPrim& cMaterial = cScope.DefineChild(sMaterial.m_strName, "Material");
    CUsdPrim& cReader = cMaterial.DefineChild("stReader", "Shader");
    SetShaderId(cReader, "UsdPrimvarReader_float2");
    // The reader names the primvar it reads; without it no reader maps a texture.
    cReader.Attribute("inputs:varname", "string").SetDefault(dvusd::Quote("st"));
    cReader.Attribute("outputs:result", "float2");
    CUsdPrim& cSurface = cMaterial.DefineChild(cMaterial.GetName() + "Shader", "Shader");
    SetShaderId(cSurface, "UsdPreviewSurface");
    cSurface.Attribute("inputs:useSpecularWorkflow", "int").SetDefault(dvusd::Int(0));
    if (sMaterial.m_bTwoSided)
        cSurface.Attribute("inputs:opacityThreshold", "float").SetDefault(dvusd::Float(0.1f));
    return {&cMaterial, &cReader, &cSurface};
}

void EndMaterial(const SMaterialPrims& sPrims)
{
    sPrims.m_pSurface->Attribute("outputs:surface", "token");
    sPrims.m_pMaterial->Attribute("outputs:surface", "token")
        .Connect(sPrims.m_pSurface->GetPath() + ".outputs:surface");
}

// One surface input per packed output in use, named after the output's suffix: a texture shader
// connected to the reader, or the output's colour where packing reduced it to a constant.
void AddPackedInputs(const SMaterialPrims& sPrims, const std::vector<SPackedTexture>& vPacked,
                     const std::vector<std::string>& vSuffixes)
{
    CUsdPrim& cMaterial = *sPrims.m_pMaterial;
    for (std::size_t i = 0; i < vPacked.size() && i < vSuffixes.size(); ++i)
    {
        const SPackedTexture& sPacked = vPacked[i];
        if (!sPacked.m_bUsed)
            continue;
        const std::string strInput = "inputs:" + dvusd::MakeValidIdentifier(vSuffixes[i]);
        if (sPacked.m_strFilename.empty())
        {
            const OrlVec4& v = sPacked.m_vColor;
            sPrims.m_pSurface->Attribute(strInput, "color4f").SetDefault(dvusd::Float4(v.x, v.y, v.z, v.w));
            continue;
        }
        CUsdPrim& cTexture = cMaterial.DefineChild(cMaterial.GetName() + vSuffixes[i], "Shader");
        SetShaderId(cTexture, "UsdUVTexture");
        cTexture.Attribute("inputs:file", "asset").SetDefault(dvusd::AssetPath(sPacked.m_strFilename));
        cTexture.Attribute("inputs:st", "float2").Connect(sPrims.m_pReader->GetPath() + ".outputs:result");
        cTexture.Attribute("outputs:rgba", "float4");
        sPrims.m_pSurface->Attribute(strInput, "color4f").Connect(cTexture.GetPath() + ".outputs:rgba");
    }
}
} // namespace

void CTreeGeometryUSDExporter::ExportMaterials(CUsdPrim& cRoot)
{
    // The scope is the root's first child, so it has its name; a growth frame adds the materials that
    // the earlier frames' geometry did not have.
    CUsdPrim* pScope = cRoot.FindChild("Materials");
    CUsdPrim& cScope = pScope != nullptr ? *pScope : cRoot.DefineChild("Materials", "Scope");
    for (const auto& [nId, sMaterial] : m_pGeometry->m_mapMaterials)
    {
        if (m_mapMaterials.count(nId) != 0)
            continue;
        const SMaterialPrims sPrims = BeginMaterial(cScope, sMaterial);
        CUsdPrim& cMaterial = *sPrims.m_pMaterial;
        CUsdPrim& cSurface = *sPrims.m_pSurface;
        CUsdPrim& cReader = *sPrims.m_pReader;
        MakeTexture(sMaterial, MAP_COLOR, cMaterial, "diffuseColor", cSurface, cReader);
        MakeTexture(sMaterial, MAP_OPACITY, cMaterial, "opacity", cSurface, cReader);
        MakeTexture(sMaterial, MAP_NORMAL, cMaterial, "normal", cSurface, cReader);
        MakeTexture(sMaterial, MAP_GLOSS, cMaterial, "roughness", cSurface, cReader);
        EndMaterial(sPrims);
        m_mapMaterials[nId] = cMaterial.GetPath();
    }
}

bool CTreeGeometryUSDExporter::ExportGameMaterials(CUsdPrim& cRoot)
{
    ReportProgress("Packing textures", 0.0f);
    CUsdPrim& cScope = cRoot.DefineChild("Materials", "Scope");
    const int nGroupingLod = m_sOptions.GroupingLod;
    const float fMaterials = static_cast<float>(std::max<std::size_t>(m_pGeometry->m_mapMaterials.size(), 1));
    int nSeen = 0;
    for (const auto& [nId, sMaterial] : m_pGeometry->m_mapMaterials)
    {
        ReportProgress("Packing textures", static_cast<float>(nSeen) / fMaterials);
        ++nSeen;
        if (!IsGameExportMaterial(sMaterial, nGroupingLod))
            continue;
        // Without a packer the material is a plain surface, and the material file lists nothing.
        std::vector<SPackedTexture> vPacked;
        std::vector<std::string> vSuffixes;
        if (m_pPacker != nullptr && m_pPacker->IsReady() &&
            !PackGameMaterial(*m_pPacker, *m_pGeometry, *m_pGameWriter, sMaterial, m_strOutputPath, vPacked,
                              &vSuffixes, m_pFiles))
            return false;
        const SMaterialPrims sPrims = BeginMaterial(cScope, sMaterial);
        AddPackedInputs(sPrims, vPacked, vSuffixes);
        EndMaterial(sPrims);
        m_mapMaterials[nId] = sPrims.m_pMaterial->GetPath();
        if (IsCancelled())
            return false;
    }
    return true;
}
