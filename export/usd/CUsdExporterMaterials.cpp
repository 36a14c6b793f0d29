#include "export/usd/CUsdExporter.h"

#include "assets/CAssets.h"
#include "geometry/CTreeGeometry.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"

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
        MakeTexture(sMaterial, MAP_COLOR, cMaterial, "diffuseColor", cSurface, cReader);
        MakeTexture(sMaterial, MAP_OPACITY, cMaterial, "opacity", cSurface, cReader);
        MakeTexture(sMaterial, MAP_NORMAL, cMaterial, "normal", cSurface, cReader);
        MakeTexture(sMaterial, MAP_GLOSS, cMaterial, "roughness", cSurface, cReader);
        cSurface.Attribute("outputs:surface", "token");
        cMaterial.Attribute("outputs:surface", "token").Connect(cSurface.GetPath() + ".outputs:surface");
        m_mapMaterials[nId] = cMaterial.GetPath();
    }
}
