// Colour sets and materials of older documents, turned into current materials as the library's element
// is read.
#include "assets/CAssets.h"
#include "assets/SOldAssets.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>

// Rebuilds old colour sets and materials as current ones in two stages: the Read functions copy an
// element's values into plain records, filling gaps with defaults, and ConvertOlderMaterial then
// maps one such record onto an SMaterial. A material names its colour set only by id, so the
// colour sets have to be read before any material that uses them is converted. Transmission
// colours not marked as being in the newer form are brightened while reading, so the conversion
// sees a single form.
std::uint32_t SOldColorAsset::ConvertOlderTransmission(std::uint32_t uiColor)
{
    unsigned auiBright[3];
    for (int i = 0; i < 3; ++i)
    {
        const unsigned uiByte = (uiColor >> (8 * i)) & 0xFFu;
        // 179 is the largest byte whose 10/7 still fits: 1790 / 7 = 255, while 180 would give 257
        // and spill into the next channel.
        auiBright[i] = uiByte > 179 ? 255u : uiByte * 10u / 7u;
    }
    // Each channel moves a third of the way to the mean, which softens the tint: bytes 180, 0, 0
    // brighten to 255, 0, 0 with mean 85 and come out as 198, 28, 28. The top byte passes through
    // unchanged.
    const unsigned uiMean = (auiBright[0] + auiBright[1] + auiBright[2]) / 3u;
    std::uint32_t uiOut = uiColor & 0xFF000000u;
    for (int i = 0; i < 3; ++i)
        uiOut |= ((uiMean + 2u * auiBright[i]) / 3u & 0xFFu) << (8 * i);
    return uiOut;
}

// The layer's value indexes the table, so the names must stay in enum order; they are also the
// node names looked up under "Textures". A value out of range gives an empty string.
std::string SOldMaterialAsset::GetTextureLayerSaveName(ETextureLayer eLayer)
{
    static const char* const c_aszNames[TextureLayerCount] = {"Diffuse", "Normal", "Specular", "Detail",
                                                              "DetailNormal"};
    return eLayer >= 0 && eLayer < TextureLayerCount ? c_aszNames[eLayer] : std::string();
}

SOldColorAsset SOldColorAsset::Read(const OrlXMLInterface* pXml)
{
    SOldColorAsset sColor;
    sColor.m_strName = pXml->ReadStringAttribute("Name", "&&Unknown&&");
    sColor.m_nId = pXml->ReadIntAttribute("ID", -1);
    const auto ReadColor = [pXml](const char* szName, std::uint32_t uiDefault)
    { return static_cast<std::uint32_t>(pXml->ReadInt(szName, static_cast<int>(uiDefault))); };
    // Zero doubles as "not there", so a stored ActualAmbient of 0 also falls back to Ambient.
    sColor.m_uiAmbient = ReadColor("ActualAmbient", 0);
    if (sColor.m_uiAmbient == 0)
        sColor.m_uiAmbient = ReadColor("Ambient", 0);
    sColor.m_uiDiffuse = ReadColor("Diffuse", 0xFFFFFFFFu);
    sColor.m_uiSpecular = ReadColor("Specular", 0xFF191919u);
    sColor.m_fShininess = pXml->ReadFloat("Shininess", 13.7f);
    sColor.m_fLightScalar = pXml->ReadFloat("LightScalar", 1.0f);
    sColor.m_bLinkedAmbient = pXml->ReadBool("LinkedAmbient", true);
    sColor.m_fContrast = pXml->ReadFloat("Contrast", 0.25f);
    sColor.m_fTransmissionViewDependence = pXml->ReadFloat("TransmissionViewDependence", 0.75f);
    sColor.m_fTransmissionShadowLightness = pXml->ReadFloat("TransmissionShadowLightness", 0.5f);
    sColor.m_fDiffuseAlphaScalar = pXml->ReadFloat("DiffuseAlphaScalar", 1.5f);
    sColor.m_nCulling = pXml->ReadInt("Culling", 0);
    sColor.m_bUseSpecular = pXml->ReadBool("UseSpecular", true);
    sColor.m_bUseTransmission = pXml->ReadBool("UseTransmission", true);
    sColor.m_uiTransmission = ReadColor("Transmission", 0xFF545454u);
    // Without the flag the default is converted too: 0xFF545454 becomes 0xFF787878, as 84 * 10 / 7
    // = 120.
    if (!pXml->ReadBool("Transmission_v6.0", false))
        sColor.m_uiTransmission = ConvertOlderTransmission(sColor.m_uiTransmission);
    return sColor;
}

SOldMaterialAsset SOldMaterialAsset::Read(OrlXMLInterface* pXml, const std::string& strFolder)
{
    SOldMaterialAsset sOld;
    sOld.m_strName = pXml->ReadStringAttribute("Name", "&&Unknown&&");
    sOld.m_nId = pXml->ReadIntAttribute("ID", -1);
    sOld.m_strUserData = pXml->ReadString("UserData", std::string());
    sOld.m_nColorId = pXml->ReadInt("ColorID", 0);
    sOld.m_bInvertGreenChannel = pXml->ReadBool("InvertGreenChannel", false);
    sOld.m_bBlendBranchIntersections = pXml->ReadBool("BlendBranchIntersections", false);
    sOld.m_fBlendWeight = pXml->ReadFloat("BlendWeight", 2.0f);
    sOld.m_fUnwrapScale = pXml->ReadFloat("UnwrapScale", 1.0f);
    sOld.m_bUseColorAdjustment = pXml->ReadBool("UseColorAdjustment", false);
    sOld.m_uiColorAdjustment =
        static_cast<std::uint32_t>(pXml->ReadInt("ColorAdjustment", static_cast<int>(0xFF808080u)));
    sOld.m_fColorAdjustmentAmount = pXml->ReadFloat("ColorAdjustmentAmount", 0.0f);
    sOld.m_uiColorAdjustmentDetail =
        static_cast<std::uint32_t>(pXml->ReadInt("ColorAdjustmentDetail", static_cast<int>(0xFF808080u)));
    sOld.m_fColorAdjustmentAmountDetail = pXml->ReadFloat("ColorAdjustmentAmountDetail", 0.0f);
    // Every successful move down is paired with a move to the parent, so the reader ends on the
    // element it started from. A missing layer skips its move up, which relies on a failed move
    // leaving the position alone.
    if (pXml->MoveToChildNode("Textures"))
    {
        for (int nLayer = 0; nLayer < TextureLayerCount; ++nLayer)
        {
            if (!pXml->MoveToChildNode(GetTextureLayerSaveName(static_cast<ETextureLayer>(nLayer))))
                continue;
            sOld.m_abEnabled[static_cast<std::size_t>(nLayer)] = pXml->ReadBoolAttribute("Enabled", true);
            const std::string strFile = pXml->GetNodeContent();
            // An empty name stays empty instead of being resolved against the folder, so "no
            // texture" survives.
            sOld.m_astrTextures[static_cast<std::size_t>(nLayer)] =
                strFile.empty() ? strFile : OrlSysApp::ConvertPathToAbsolute(strFile, strFolder);
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    return sOld;
}

// Writes only the fields it has a source for; everything else in sMaterial keeps the value it came
// with.
void CAssets::ConvertOlderMaterial(const SOldMaterialAsset& sOld, const std::vector<SOldColorAsset>& vColors,
                                   SMaterial& sMaterial)
{
    sMaterial.m_strUserData = sOld.m_strUserData;
    sMaterial.m_fUnwrapScale = sOld.m_fUnwrapScale;
    const std::string& strDiffuse = sOld.m_astrTextures[SOldMaterialAsset::Diffuse];
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strDiffuse;
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strDiffuse;
    sMaterial.m_aMaps[MAP_OPACITY].m_nTexSource = 4;
    sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename = sOld.m_astrTextures[SOldMaterialAsset::Normal];

    // With duplicate ids the first colour set wins.
    const auto it = std::find_if(vColors.begin(), vColors.end(),
                                 [&sOld](const SOldColorAsset& s) { return s.m_nId == sOld.m_nColorId; });
    // Without a colour set only the textures, user data and unwrap scale carry over, and the
    // material becomes two-sided.
    if (it == vColors.end())
    {
        sMaterial.m_bTwoSided = true;
        return;
    }
    const auto Channel = [](std::uint32_t uiColor, int nByte)
    { return static_cast<float>((uiColor >> (8 * nByte)) & 0xFFu) / 255.0f; };
    sMaterial.m_bTwoSided = it->m_nCulling == 0;
    sMaterial.m_aMaps[MAP_COLOR].m_vecColor =
        OrlVec3(Channel(it->m_uiDiffuse, 0), Channel(it->m_uiDiffuse, 1), Channel(it->m_uiDiffuse, 2));
    if (it->m_bUseSpecular)
    {
        // Dividing by ln 2 gives the base 2 logarithm. Gloss then rises by 0.1 per doubling: 4096
        // gives (12 - 2) * 0.1 = 1.0, the default 13.7 about 0.18. Shininess of 8 or less, zero
        // included, ends at the floor of 0.1; there is no upper limit.
        const float fLog2 = std::log(it->m_fShininess) / 0.6931472f;
        sMaterial.m_aMaps[MAP_GLOSS].m_vecColor.x = std::max(0.1f, (fLog2 - 2.0f) * 0.1f);
        OrlVec3& vecSpecular = sMaterial.m_aMaps[MAP_SPECULAR].m_vecColor;
        // Squeezes the old range 0 to 1 into 0.70 to 0.80, so the old specular colour leaves only
        // a slight tint.
        for (int i = 0; i < 3; ++i)
            vecSpecular[i] = 0.75f + (Channel(it->m_uiSpecular, i) - 0.5f) * 0.1f;
    }
    if (it->m_bUseTransmission)
    {
        const float r = Channel(it->m_uiTransmission, 0);
        const float g = Channel(it->m_uiTransmission, 1);
        const float b = Channel(it->m_uiTransmission, 2);
        const float m = std::max(r, std::max(g, b));
        // Guards the divisions by m below. The smallest nonzero byte gives 1 / 255, about 0.004,
        // so only black fails and leaves the subsurface maps untouched.
        if (m > 0.001f)
        {
            // Strength and hue are separated: half the brightest channel becomes the amount, and
            // the colour scaled to a maximum of 1 is averaged with (0.75, 1.0, 0.25). Grey 0x78
            // gives an amount of about 0.235 and the colour (0.875, 1.0, 0.625).
            sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor.x = m * 0.5f;
            sMaterial.m_aMaps[MAP_SUBSURFACE_COLOR].m_vecColor =
                OrlVec3((r / m + 0.75f) * 0.5f, (g / m + 1.0f) * 0.5f, (b / m + 0.25f) * 0.5f);
        }
    }
}
