// Material readers: the XML form of the fixed-function value material.

#include "fuzz/FuzzTargets.h"

#include "framework/OrlMaterial.h"
#include "framework/OrlXMLInterface.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Every stored value of the material as text, floats by their bits.
std::string Described(const OrlMaterial& cMaterial)
{
    // Text made from the bit pattern lets a NaN match itself and tells -0 from 0, which comparing
    // floats would not; 1.0f becomes "1065353216,".
    auto bits = [](float f)
    {
        std::uint32_t u = 0;
        static_assert(sizeof(u) == sizeof(f));
        std::memcpy(&u, &f, sizeof(u));
        return std::to_string(u) + ",";
    };
    std::string strText = cMaterial.m_strName + "|";
    for (const OrlVec4& v :
         {cMaterial.m_vAmbient, cMaterial.m_vDiffuse, cMaterial.m_vSpecular, cMaterial.m_vEmissive})
        strText += bits(v.x) + bits(v.y) + bits(v.z) + bits(v.w);
    strText += bits(cMaterial.m_fShininess) + std::to_string(cMaterial.m_nRenderLayer) + "\n";
    // One line per layer, in stored order, so a lost, added or reordered layer changes the text
    // too.
    for (const OrlMaterial::STexture& sLayer : cMaterial.m_vTextures)
        strText += std::to_string(sLayer.m_bEnabled) + "|" + sLayer.m_strFilename + "|" +
                   std::to_string(sLayer.m_nFunction) + "," + std::to_string(sLayer.m_nCoordinates) + "," +
                   std::to_string(sLayer.m_nTile) + "," + bits(sLayer.m_fTileU) + bits(sLayer.m_fTileV) +
                   bits(sLayer.m_fOffsetU) + bits(sLayer.m_fOffsetV) + bits(sLayer.m_fRotation) + "\n";
    return strText;
}
} // namespace

// Input that does not parse as XML is passed over. Whatever does parse must load into values
// within their ranges and survive a save and a second load, judged by the text from Described.
void FuzzMaterialXml(const std::uint8_t* pData, std::size_t nSize)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(std::string(reinterpret_cast<const char*>(pData), nSize)))
        return;
    cXml.MoveToRootNode();
    OrlMaterial cRead;
    // The answer is ignored because arbitrary XML may hold no usable material; the checks below
    // apply either way. Only the second Load, of XML that Save wrote, has to succeed.
    cRead.Load(&cXml);
    FuzzCheck(cXml.GetNodeName() == cXml.GetRootNodeName(), "the cursor does not end where it started");
    // A NaN fails both comparisons, so it is caught here as well.
    FuzzCheck(cRead.m_fShininess >= 0.0f && cRead.m_fShininess <= 127.0f,
              "the shininess is not held to 0..127");
    FuzzCheck(cRead.m_nRenderLayer >= 0 && cRead.m_nRenderLayer <= 10,
              "the render layer is not held to 0..10");

    // What was read, written and read again into a new material, comes back the same.
    OrlMasterXMLInterface cOut;
    cOut.NewData("Material", "");
    FuzzCheck(cRead.Save(&cOut, false), "the material cannot be written");
    OrlMasterXMLInterface cIn;
    FuzzCheck(cIn.LoadDataFromString(cOut.SaveDataToString()), "the written material does not parse");
    cIn.MoveToRootNode();
    OrlMaterial cAgain;
    FuzzCheck(cAgain.Load(&cIn), "the written material has no textures");
    // The reference is cRead, not the input, so anything the first Load dropped or adjusted does
    // not count as a difference.
    FuzzCheck(Described(cAgain) == Described(cRead), "the written material gives back other values");
}
