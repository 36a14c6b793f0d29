// Display readers: the program-binary cache file of the shader programs.

#include "fuzz/FuzzTargets.h"

#include "render/display/ShaderCache.h"

#include <string>

namespace
{
std::string Described(const TShaderProgramMap& mapShaders)
{
    std::string strText;
    for (const auto& [strKey, sShader] : mapShaders)
        strText += strKey + "|" + std::to_string(sShader.m_cTimeStamp.IsNull()) + "|" +
                   std::to_string(sShader.m_cTimeStamp.GetTicks()) + "|" +
                   std::to_string(sShader.m_uiBinaryFormat) + "|" +
                   std::string(sShader.m_vBinary.begin(), sShader.m_vBinary.end()) + "\n";
    return strText;
}
} // namespace

void FuzzShaderCache(const std::uint8_t* pData, std::size_t nSize)
{
    TShaderProgramMap mapRead;
    ReadShaderCacheBytes(pData, nSize, mapRead);
    if (mapRead.empty())
        return;
    // Everything taken has a binary, so all of it comes back from our own file.
    const std::vector<unsigned char> vWritten = ShaderCacheBytes(mapRead);
    TShaderProgramMap mapAgain;
    FuzzCheck(ReadShaderCacheBytes(vWritten.data(), vWritten.size(), mapAgain) == mapRead.size(),
              "the written cache gives back fewer programs");
    FuzzCheck(Described(mapAgain) == Described(mapRead), "the written cache gives back other programs");
}
