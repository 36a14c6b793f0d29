#pragma once
// The material forms of older documents, alive only while the library's element is read: a colour set
// gives lighting colours to the older materials after it, and each older material becomes one current
// material. Packed colours hold red in the lowest byte, then green, blue and alpha.

#include <array>
#include <cstdint>
#include <string>

class OrlXMLInterface;

struct SOldColorAsset
{
    std::string m_strName;
    std::int32_t m_nId = -1;
    std::uint32_t m_uiDiffuse = 0xFFFFFFFFu;
    float m_fLightScalar = 1.0f;
    float m_fDiffuseAlphaScalar = 1.5f;
    std::uint32_t m_uiAmbient = 0;
    bool m_bLinkedAmbient = true;
    float m_fContrast = 0.25f;
    bool m_bUseSpecular = true;
    std::uint32_t m_uiSpecular = 0xFF191919u;
    float m_fShininess = 13.7f;
    bool m_bUseTransmission = true;
    std::uint32_t m_uiTransmission = 0xFF545454u;
    float m_fTransmissionViewDependence = 0.75f;
    float m_fTransmissionShadowLightness = 0.5f;
    std::int32_t m_nCulling = 0;

    // The transmission colour of documents before the 6.0 lighting: each colour byte brightened by 10/7
    // (255 above 179), then drawn a third of the way towards the grey of the three. Alpha unchanged.
    static std::uint32_t ConvertOlderTransmission(std::uint32_t uiColor);
    // Reads a "ColorSet" element under the cursor (its name and id as given).
    static SOldColorAsset Read(const OrlXMLInterface* pXml);
};

struct SOldMaterialAsset
{
    enum ETextureLayer : int
    {
        Diffuse = 0,
        Normal,
        Specular,
        Detail,
        DetailNormal,
        TextureLayerCount
    };
    // The element name of a layer inside "Textures".
    static std::string GetTextureLayerSaveName(ETextureLayer eLayer);
    // Reads an older "Material" element under the cursor; texture names are taken against strFolder.
    static SOldMaterialAsset Read(OrlXMLInterface* pXml, const std::string& strFolder);

    std::string m_strName;
    std::int32_t m_nId = -1;
    std::int32_t m_nColorId = 0;
    std::string m_strUserData;
    bool m_bInvertGreenChannel = false;
    std::array<bool, TextureLayerCount> m_abEnabled{};
    std::array<std::string, TextureLayerCount> m_astrTextures;
    bool m_bBlendBranchIntersections = false;
    float m_fBlendWeight = 2.0f;
    float m_fUnwrapScale = 1.0f;
    bool m_bUseColorAdjustment = false;
    std::uint32_t m_uiColorAdjustment = 0xFF808080u;
    float m_fColorAdjustmentAmount = 0.0f;
    std::uint32_t m_uiColorAdjustmentDetail = 0xFF808080u;
    float m_fColorAdjustmentAmountDetail = 0.0f;
};
