// The skin's document form: the "<prefix>Skin" element with the whole geometry or only the occlusion,
// and the number-to-text helper that lives with it.

#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The children of the element, in their written order.
const char* const c_szMaterial = "Material";
const char* const c_szVertexCount = "m_uiNumVertices";
const char* const c_szPositions = "Positions";
const char* const c_szNormals = "Normals";
const char* const c_szBinormals = "Binormals";
const char* const c_szTangents = "Tangents";
const char* const c_szBaseTexCoords = "BaseTexCoords";
const char* const c_szLodPositions = "LodPositions";
const char* const c_szAmbientOcclusion = "AmbientOcclusion";
const char* const c_szBoneIDs = "BoneIDs";
const char* const c_szWindData = "WindData";
const char* const c_szWindExtra = "WindExtra";
const char* const c_szIndexCount = "m_uiNumIndices";
const char* const c_szIndices = "m_pIndices";
const char* const c_szCompressedAO = "CompressedAO";

// Wind values 0 and 2 (legacy weights) are stored as whole thousandths.
constexpr float c_fWindWeightScale = 1000.0f;

std::string ElementName(const std::string& strPrefix)
{
    return strPrefix + "Skin";
}

template <typename T>
void WriteArray(OrlXMLInterface* pXml, const char* szName, const std::vector<T>& vValues)
{
    pXml->WriteData(szName, reinterpret_cast<const char*>(vValues.data()),
                    static_cast<unsigned>(vValues.size() * sizeof(T)));
}

// Reads uiCount values of an array child when its text holds that many bytes; the buffer is sized only
// after that check, so a count without the data behind it allocates nothing. False when the child is
// missing, short or malformed.
template <typename T>
bool ReadArray(const OrlXMLInterface* pXml, const char* szName, std::size_t uiCount, std::vector<T>& vValues)
{
    const std::string strText = pXml->ReadString(szName, std::string());
    const std::size_t uiBytes = uiCount * sizeof(T);
    // Base64 carries three bytes in four characters.
    if (uiBytes == 0 || uiBytes > 0xFFFFFFFFu || strText.size() < (uiBytes * 4 + 2) / 3)
    {
        return false;
    }
    std::vector<T> vRead(uiCount);
    if (!OrlXMLInterface::Base64Decode(strText, reinterpret_cast<char*>(vRead.data()),
                                       static_cast<unsigned>(uiBytes)))
    {
        return false;
    }
    vValues.swap(vRead);
    return true;
}

// Reads an array that may be missing: uiCount zeros then.
template <typename T>
std::vector<T> ReadArrayOrZeros(const OrlXMLInterface* pXml, const char* szName, std::size_t uiCount)
{
    std::vector<T> vValues;
    if (!ReadArray(pXml, szName, uiCount, vValues))
    {
        vValues.assign(uiCount, T{});
    }
    return vValues;
}

unsigned char CompressOcclusion(float fValue)
{
    if (std::isnan(fValue) || fValue <= 0.0f)
    {
        return 0;
    }
    if (fValue >= 1.0f)
    {
        return 255;
    }
    return static_cast<unsigned char>(fValue * 255.0f);
}

OrlVec3 Vec3At(const std::vector<float>& vValues, std::size_t i)
{
    return OrlVec3(vValues[3 * i], vValues[3 * i + 1], vValues[3 * i + 2]);
}
} // namespace

void CSkin::Save(bool bFull, OrlXMLInterface* pXml, const std::string& strPrefix, int nMaterial,
                 bool bWindExtras, bool /*bUnused*/) const
{
    if (!bFull)
    {
        SaveCompressedAO(pXml, strPrefix);
        return;
    }
    if (pXml == nullptr || !pXml->AddAndMoveToChildNode(ElementName(strPrefix)))
    {
        return;
    }
    pXml->WriteInt(c_szMaterial, nMaterial);
    pXml->WriteFloat("AnchorX", m_vecAnchor.x);
    pXml->WriteFloat("AnchorY", m_vecAnchor.y);
    pXml->WriteFloat("AnchorZ", m_vecAnchor.z);
    const std::size_t n = m_uiNumVertices;
    pXml->WriteInt(c_szVertexCount, static_cast<int>(n));
    if (n > 0)
    {
        const OrlVec3 vecOffset = HasRelativePositions() ? m_vecAnchor : OrlVec3::kZero;
        std::vector<float> vPositions, vNormals, vBinormals, vTangents, vTexCoords, vLodPositions, vOcclusion,
            vWind, vWindExtra;
        std::vector<std::uint32_t> vBones;
        for (std::vector<float>* pValues :
             {&vPositions, &vNormals, &vBinormals, &vTangents, &vLodPositions, &vWindExtra})
        {
            pValues->reserve(3 * n);
        }
        vTexCoords.reserve(2 * n);
        vOcclusion.reserve(4 * n);
        vWind.reserve(4 * n);
        vBones.reserve(n);
        auto fnPush3 = [](std::vector<float>& v, const OrlVec3& vec)
        {
            v.push_back(vec.x);
            v.push_back(vec.y);
            v.push_back(vec.z);
        };
        for (std::size_t i = 0; i < n; ++i)
        {
            const CSkinVertex& cVertex = m_pVertices[i];
            const CSkinVertexExtra& cExtra = m_pExtras[i];
            fnPush3(vPositions, cVertex.m_vecPosition + vecOffset);
            fnPush3(vNormals, cVertex.m_vecNormal);
            fnPush3(vBinormals, cVertex.m_vecBinormal);
            fnPush3(vTangents, cVertex.m_vecTangent);
            vTexCoords.push_back(cVertex.m_fU);
            vTexCoords.push_back(cVertex.m_fV);
            fnPush3(vLodPositions, cVertex.m_vecLodPosition + vecOffset);
            const OrlVec4& vecOcclusion = cExtra.m_vecAmbientOcclusion;
            vOcclusion.insert(vOcclusion.end(),
                              {vecOcclusion.x, vecOcclusion.y, vecOcclusion.z, vecOcclusion.w});
            vBones.push_back(cExtra.m_uiBoneID);
            for (int k = 0; k < 4; ++k)
            {
                float fValue = cVertex.m_sWindData.m_afData[k];
                if (k == 0 || k == 2)
                {
                    fValue = (fValue - (fValue - std::trunc(fValue))) / c_fWindWeightScale;
                }
                vWind.push_back(fValue);
            }
            vWindExtra.insert(vWindExtra.end(),
                              {cVertex.m_fWindExtraX, cVertex.m_fWindExtraY, cVertex.m_fWindExtraZ});
        }
        WriteArray(pXml, c_szPositions, vPositions);
        WriteArray(pXml, c_szNormals, vNormals);
        WriteArray(pXml, c_szBinormals, vBinormals);
        WriteArray(pXml, c_szTangents, vTangents);
        WriteArray(pXml, c_szBaseTexCoords, vTexCoords);
        WriteArray(pXml, c_szLodPositions, vLodPositions);
        WriteArray(pXml, c_szAmbientOcclusion, vOcclusion);
        WriteArray(pXml, c_szBoneIDs, vBones);
        WriteArray(pXml, c_szWindData, vWind);
        if (bWindExtras)
        {
            WriteArray(pXml, c_szWindExtra, vWindExtra);
        }
    }
    pXml->WriteInt(c_szIndexCount, static_cast<int>(m_uiNumIndices));
    if (m_uiNumIndices > 0)
    {
        pXml->WriteData(c_szIndices, reinterpret_cast<const char*>(m_pIndices.get()),
                        static_cast<unsigned>(m_uiNumIndices * sizeof(unsigned int)));
    }
    pXml->MoveToParent();
}

void CSkin::SaveCompressedAO(OrlXMLInterface* pXml, const std::string& strPrefix) const
{
    if (pXml == nullptr || !pXml->AddAndMoveToChildNode(ElementName(strPrefix)))
    {
        return;
    }
    pXml->WriteInt(c_szVertexCount, static_cast<int>(m_uiNumVertices));
    if (m_uiNumVertices > 0)
    {
        std::vector<unsigned char> vBytes(m_uiNumVertices);
        for (unsigned int i = 0; i < m_uiNumVertices; ++i)
        {
            vBytes[i] = CompressOcclusion(m_pExtras[i].m_vecAmbientOcclusion.w);
        }
        WriteArray(pXml, c_szCompressedAO, vBytes);
    }
    pXml->MoveToParent();
}

bool CSkin::Load(OrlXMLInterface* pXml, const std::string& strPrefix, const std::string& strSecondPrefix,
                 bool bFull)
{
    if (pXml == nullptr)
    {
        return false;
    }
    std::string strName = ElementName(strPrefix);
    if (!pXml->MoveToChildNode(strName))
    {
        strName = ElementName(strSecondPrefix);
        if (strSecondPrefix.empty() || !pXml->MoveToChildNode(strName))
        {
            return false;
        }
    }
    // Nothing of the skin changes until the whole element has been checked.
    auto fnFail = [&](const char* szWhy)
    {
        OrlError("The %s element %s; the skin is left as it was\n", strName.c_str(), szWhy);
        pXml->MoveToParent();
        return false;
    };
    const int nVertices = pXml->ReadInt(c_szVertexCount, 0);
    const int nIndices = bFull ? pXml->ReadInt(c_szIndexCount, 0) : 0;
    if (nVertices < 0 || nIndices < 0)
    {
        return fnFail("has a negative count");
    }
    const std::size_t n = static_cast<std::size_t>(nVertices);

    // The occlusion, full or compressed; the kept occlusion holds exactly what the element carries.
    std::vector<OrlVec4> vOcclusion;
    if (n > 0 && !ReadArray(pXml, c_szAmbientOcclusion, n, vOcclusion))
    {
        std::vector<unsigned char> vBytes;
        if (ReadArray(pXml, c_szCompressedAO, n, vBytes))
        {
            vOcclusion.resize(n);
            for (std::size_t i = 0; i < n; ++i)
            {
                vOcclusion[i] = OrlVec4(0.0f, 0.0f, 0.0f, static_cast<float>(vBytes[i]) / 255.0f);
            }
        }
        else if (!bFull)
        {
            OrlWarning("The %s element holds no occlusion for its %d vertices\n", strName.c_str(), nVertices);
        }
    }
    if (!bFull)
    {
        m_vKeptOcclusion.swap(vOcclusion);
        return pXml->MoveToParent();
    }

    // The geometry: positions must be there for every counted vertex, the other arrays may be missing.
    std::vector<float> vPositions;
    if (n > 0 && !ReadArray(pXml, c_szPositions, 3 * n, vPositions))
    {
        return fnFail("holds no geometry");
    }
    std::vector<unsigned int> vIndices;
    if (nIndices > 0 && !ReadArray(pXml, c_szIndices, static_cast<std::size_t>(nIndices), vIndices))
    {
        return fnFail("holds fewer indices than it counts");
    }
    const unsigned int uiVertexCount = n > 0 ? static_cast<unsigned int>(n) : m_uiNumVertices;
    if (std::any_of(vIndices.begin(), vIndices.end(), [&](unsigned int i) { return i >= uiVertexCount; }))
    {
        return fnFail("names vertices it does not have");
    }

    if (n > 0)
    {
        const std::vector<float> vNormals = ReadArrayOrZeros<float>(pXml, c_szNormals, 3 * n);
        const std::vector<float> vBinormals = ReadArrayOrZeros<float>(pXml, c_szBinormals, 3 * n);
        const std::vector<float> vTangents = ReadArrayOrZeros<float>(pXml, c_szTangents, 3 * n);
        const std::vector<float> vTexCoords = ReadArrayOrZeros<float>(pXml, c_szBaseTexCoords, 2 * n);
        // Older documents also carry "DetailTexCoords", which nothing reads.
        const std::vector<float> vLodPositions = ReadArrayOrZeros<float>(pXml, c_szLodPositions, 3 * n);
        const std::vector<float> vWind = ReadArrayOrZeros<float>(pXml, c_szWindData, 4 * n);
        const std::vector<std::uint32_t> vBones = ReadArrayOrZeros<std::uint32_t>(pXml, c_szBoneIDs, n);
        std::vector<float> vWindExtra;
        const bool bWindExtras = ReadArray(pXml, c_szWindExtra, 3 * n, vWindExtra);
        m_ucFlags = bWindExtras ? static_cast<std::uint8_t>(m_ucFlags | c_ucWindExtrasLoaded)
                                : static_cast<std::uint8_t>(m_ucFlags & ~c_ucWindExtrasLoaded);

        SetNumVertices(static_cast<unsigned int>(n));
        for (std::size_t i = 0; i < n; ++i)
        {
            // What the element does not carry starts from the filler defaults.
            CSkinVertex& cVertex = m_pVertices[i];
            CSkinVertexExtra& cExtra = m_pExtras[i];
            CSkinVertex::SetDefaultValues(&cVertex);
            CSkinVertexExtra::SetDefaultValues(&cExtra);
            cVertex.m_vecPosition = Vec3At(vPositions, i);
            cVertex.m_vecNormal = Vec3At(vNormals, i);
            cVertex.m_vecBinormal = Vec3At(vBinormals, i);
            cVertex.m_vecTangent = Vec3At(vTangents, i);
            cVertex.m_fU = vTexCoords[2 * i];
            cVertex.m_fV = vTexCoords[2 * i + 1];
            cVertex.m_vecLodPosition = Vec3At(vLodPositions, i);
            if (!vOcclusion.empty())
            {
                cExtra.m_vecAmbientOcclusion = vOcclusion[i];
            }
            for (int k = 0; k < 4; ++k)
            {
                const float fStored = vWind[4 * i + static_cast<std::size_t>(k)];
                // The weights went out as whole thousandths; they come back as whole numbers.
                cVertex.m_sWindData.m_afData[k] =
                    (k == 0 || k == 2) ? std::round(fStored * c_fWindWeightScale) : fStored;
            }
            cExtra.m_uiBoneID = vBones[i];
            if (bWindExtras)
            {
                cVertex.m_fWindExtraX = vWindExtra[3 * i];
                cVertex.m_fWindExtraY = vWindExtra[3 * i + 1];
                cVertex.m_fWindExtraZ = vWindExtra[3 * i + 2];
            }
        }
    }
    m_vKeptOcclusion.swap(vOcclusion);
    SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    std::copy(vIndices.begin(), vIndices.end(), m_pIndices.get());
    return pXml->MoveToParent();
}

char* itoa(int nValue, char* pBuffer, int nBase)
{
    if (nBase < 2 || nBase > 36)
    {
        pBuffer[0] = '\0';
        return pBuffer;
    }
    static const char c_szDigits[] =
        "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";
    char* pEnd = pBuffer;
    int nRest = nValue;
    do
    {
        const int nQuotient = nRest / nBase;
        *pEnd++ = c_szDigits[35 + (nRest - nQuotient * nBase)];
        nRest = nQuotient;
    } while (nRest != 0);
    if (nValue < 0)
    {
        *pEnd++ = '-';
    }
    *pEnd = '\0';
    std::reverse(pBuffer, pEnd);
    return pBuffer;
}
