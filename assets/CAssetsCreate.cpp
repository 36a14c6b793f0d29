// Creating assets under unique names and fresh ids, deleting them with their references repaired, and
// making a material from an image file with the companion maps found beside it.

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace
{
// Reads a whole decimal number with an optional sign that fits in 32 signed bits.
bool ReadInt32(const std::string& strWord, std::int64_t& nValue)
{
    // On success the signed value goes to nValue; on failure nValue keeps what the caller put
    // there.
    size_t i = 0;
    bool bNegative = false;
    if (i < strWord.size() && (strWord[i] == '+' || strWord[i] == '-'))
        bNegative = strWord[i++] == '-';
    // An empty word and a lone sign hold no digits, so neither is a number. A name that ends in a
    // space gives such an empty last word.
    if (i == strWord.size())
        return false;
    std::int64_t n = 0;
    for (; i < strWord.size(); ++i)
    {
        if (strWord[i] < '0' || strWord[i] > '9')
            return false;
        n = n * 10 + (strWord[i] - '0');
        // Checking after each digit keeps n far from the 64-bit limit however long the word is.
        // The bound lets 2147483648 through because "-2147483648" is a legal value; without the
        // minus sign it is turned down below, once the sign has been applied.
        if (n > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    n = bNegative ? -n : n;
    if (n > std::numeric_limits<std::int32_t>::max() || n < std::numeric_limits<std::int32_t>::min())
        return false;
    nValue = n;
    return true;
}

template <typename TRecord>
bool IdTaken(const std::vector<TRecord>& vRecords, int nId)
{
    for (const TRecord& sRecord : vRecords)
        if (sRecord.m_nId == nId)
            return true;
    return false;
}

// The next id of a kind's counter that no record of the list carries.
template <typename TRecord>
int FreshId(int& nCounter, const std::vector<TRecord>& vRecords)
{
    // The counter moves on even past ids that are taken, so it never hands out one number twice.
    // With the counter at 5 and records 5 and 6 in the list, the result is 7 and the counter ends
    // at 8.
    int nId = nCounter++;
    while (IdTaken(vRecords, nId))
        nId = nCounter++;
    return nId;
}

// Finds the record with the id or appends one, and returns its position. bAdded tells the caller
// whether first-time setup is due. An append can move the vector's storage, so references to
// records taken before the call must not be used after it.
template <typename TRecord>
unsigned int MakeNew(std::vector<TRecord>& vRecords, std::string strName, int nId, int& nCounter,
                     bool& bAdded)
{
    bAdded = false;
    // An id of -1 asks for a new record: no record carries the fresh id, so the search below finds
    // nothing and the append follows.
    if (nId == -1)
        nId = FreshId(nCounter, vRecords);
    // The id decides: a record that carries it is the one asked for (ids stay unique in a list), whatever
    // record of that name comes before it.
    for (size_t i = 0; i < vRecords.size(); ++i)
    {
        TRecord& sRecord = vRecords[i];
        if (sRecord.m_nId != nId)
            continue;
        // A record that already has the wanted name is left alone. Searching for it would find the
        // record's own name taken and turn "Bark" into "Bark 2".
        if (sRecord.m_strName != strName)
            sRecord.m_strName = CAssets::FindUniqueName(strName, vRecords);
        return static_cast<unsigned int>(i);
    }
    // The name is settled before the append, so the new, still unnamed record takes no part in the
    // search.
    strName = CAssets::FindUniqueName(strName, vRecords);
    vRecords.emplace_back();
    vRecords.back().m_strName = std::move(strName);
    // A given id does not move the counter. FreshId steps over such ids when the counter reaches
    // them.
    vRecords.back().m_nId = nId;
    bAdded = true;
    return static_cast<unsigned int>(vRecords.size() - 1);
}

// The path is read as UTF-8. With the error code overload a path that cannot be examined counts as
// absent instead of throwing, and a folder is no regular file.
bool FileExists(const std::string& strPath)
{
    std::error_code cError;
    return std::filesystem::is_regular_file(std::filesystem::u8path(strPath), cError);
}

// Names the companion file base + suffix + "." + extension as the map's texture when it exists.
bool FindMap(const std::string& strFilename, const std::string& strSuffix, CAssets::SMaterial& sMaterial,
             EMapLayer eLayer)
{
    // The extension is what follows the name's last dot: a dot in a folder's name starts none.
    const size_t uiSlash = strFilename.find_last_of("/\\");
    size_t uiDot = strFilename.rfind('.');
    if (uiDot != std::string::npos && uiSlash != std::string::npos && uiDot < uiSlash)
        uiDot = std::string::npos;
    const std::string strBase = uiDot == std::string::npos ? strFilename : strFilename.substr(0, uiDot);
    const std::string strExtension =
        uiDot == std::string::npos ? std::string() : strFilename.substr(uiDot + 1);
    // For "tex/oak.png" and "_NRM" the candidate is "tex/oak_NRM.png". An empty suffix leads back
    // to the picture itself.
    const std::string strCandidate = strBase + strSuffix + "." + strExtension;
    // A missing file leaves the map as it was, so a match found earlier for the same layer stays.
    if (!FileExists(strCandidate))
        return false;
    CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[eLayer];
    sMap.m_strTexFilename = strCandidate;
    sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
    return true;
}
} // namespace

// Tries the name as given, then counts its last word up until no record has the result. With "Oak"
// and "Oak 2" taken, "Oak" becomes "Oak 3". A number is written back without its leading zeros, so
// a taken "Leaf 07" leads to "Leaf 8".
template <typename TRecord>
std::string CAssets::FindUniqueName(const std::string& strName, const std::vector<TRecord>& vRecords)
{
    std::vector<std::string> vWords;
    size_t uiStart = 0;
    for (;;)
    {
        const size_t uiSpace = strName.find(' ', uiStart);
        // For the last word uiSpace is npos and the length is huge, which substr cuts at the end
        // of the string. Two spaces in a row give an empty word, so joining the words again
        // restores the spacing.
        vWords.push_back(strName.substr(uiStart, uiSpace - uiStart));
        if (uiSpace == std::string::npos)
            break;
        uiStart = uiSpace + 1;
    }
    std::string strCandidate = strName;
    for (;;)
    {
        bool bTaken = false;
        for (const TRecord& sRecord : vRecords)
            if (sRecord.m_strName == strCandidate)
            {
                bTaken = true;
                break;
            }
        if (!bTaken)
            return strCandidate;
        std::int64_t nValue = 0;
        // Counting in 64 bits: the largest 32-bit number still counts up instead of wrapping.
        if (ReadInt32(vWords.back(), nValue))
            vWords.back() = std::to_string(nValue + 1);
        else
            vWords.emplace_back("2");
        strCandidate.clear();
        for (size_t i = 0; i < vWords.size(); ++i)
            strCandidate += (i == 0 ? "" : " ") + vWords[i];
    }
}

// The template's body is in this source file, so other sources can link only to the kinds
// instantiated here. A new kind of record named through it needs its own line.
template std::string CAssets::FindUniqueName(const std::string&, const std::vector<CAssets::SMaterial>&);
template std::string CAssets::FindUniqueName(const std::string&, const std::vector<CAssets::SMesh>&);
template std::string CAssets::FindUniqueName(const std::string&, const std::vector<CAssets::SMask>&);
template std::string CAssets::FindUniqueName(const std::string&, const std::vector<CAssets::SRoughness>&);
template std::string CAssets::FindUniqueName(const std::string&, const std::vector<SAssetInfo>&);

unsigned int CAssets::MakeNewMaterial(std::string strName, int nId)
{
    bool bAdded = false;
    const unsigned int uiIndex = MakeNew(m_vMaterials, std::move(strName), nId, m_nNextMaterialId, bAdded);
    // Seeds are drawn for an added record only. A material found again by its id keeps its seeds
    // and takes nothing from the sequence. The cap at 999 covers a draw of 1.0, which would give
    // 1000.
    if (bAdded)
    {
        // Each generated map of a new material gets a noise seed in [0, 999] of its own, the same in a
        // library that makes the same materials again.
        for (SMaterial::SMap& sMap : m_vMaterials.back().m_aMaps)
            sMap.m_sGenerate.m_nNoiseSeed =
                std::min(999, static_cast<int>(1000.0f * m_cNoiseSeeds.GetNext()));
        ComputeMapping();
    }
    return uiIndex;
}

unsigned int CAssets::MakeNewMesh(std::string strName, int nId)
{
    bool bAdded = false;
    const unsigned int uiIndex = MakeNew(m_vMeshes, std::move(strName), nId, m_nNextMeshId, bAdded);
    if (bAdded)
    {
        // A new mesh's levels start with zero boxes, not empty ones.
        for (SMeshInfo::SLod& sLod : m_vMeshes.back().m_vLods)
            sLod.m_cExtents = sLod.m_cOrigExtents =
                OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
        ComputeMapping();
    }
    return uiIndex;
}

unsigned int CAssets::MakeNewMask(std::string strName, int nId)
{
    bool bAdded = false;
    const unsigned int uiIndex = MakeNew(m_vMasks, std::move(strName), nId, m_nNextMaskId, bAdded);
    // A mask found by its id keeps its position, so the mapping changes only with an added one.
    if (bAdded)
        ComputeMapping();
    return uiIndex;
}

unsigned int CAssets::MakeNewRoughness(std::string strName, int nId)
{
    bool bAdded = false;
    const unsigned int uiIndex = MakeNew(m_vRoughness, std::move(strName), nId, m_nNextRoughnessId, bAdded);
    if (bAdded)
        ComputeMapping();
    return uiIndex;
}

void CAssets::DeleteMaterial(unsigned int uiIndex)
{
    if (uiIndex >= m_vMaterials.size())
        return;
    // The id is copied out first, as the references to it are compared before the record goes.
    const int nId = m_vMaterials[uiIndex].m_nId;
    bool bBackChanged = false;
    for (SMaterial& sMaterial : m_vMaterials)
    {
        if (sMaterial.m_nBackMaterialId == nId)
        {
            sMaterial.m_nBackMaterialId = 0;
            bBackChanged = true;
        }
    }
    SMaterial& sDeleted = m_vMaterials[uiIndex];
    bool bContextMade = false;
    for (SMaterial::STextureSlot& sSlot : sDeleted.m_aTextures)
    {
        if (sSlot.m_uiTexture == 0)
            continue;
        // The context is made current once, at the first slot that holds a texture. Deleting a
        // material without textures asks for no context.
        if (!bContextMade && OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent();
        bContextMade = true;
        DeleteSlotTexture(sSlot, false);
    }
    m_vMaterials.erase(m_vMaterials.begin() + uiIndex);
    ComputeMapping();
    // The listener is called last, when the record is gone and the mapping fits the shorter list,
    // and only if another material lost its back material.
    if (bBackChanged && m_pListener != nullptr)
        m_pListener->MeshAssetsChanged(true, true, true);
}

void CAssets::DeleteMesh(unsigned int uiIndex)
{
    if (uiIndex >= m_vMeshes.size())
        return;
    SMesh& sMesh = m_vMeshes[uiIndex];
    sMesh.m_pCombinedLods.reset();
    // The queries are let go while the levels still exist; the erase below destroys them.
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        sLod.ReleaseQueries();
    m_vMeshes.erase(m_vMeshes.begin() + uiIndex);
    ComputeMapping();
    // This works only after the erase and ComputeMapping, when MeshPosition no longer finds the
    // deleted id. Negative ids already mean no mesh and stay as they are.
    const auto Repair = [this](int& nMeshId)
    {
        if (nMeshId >= 0 && MeshPosition(nMeshId) < 0)
            nMeshId = -1;
    };
    for (SMaterial& sMaterial : m_vMaterials)
    {
        if (sMaterial.m_bGroup)
            continue;
        Repair(sMaterial.m_nCutoutMeshId);
        for (int& nMeshId : sMaterial.m_vSupplementalCutoutMeshIds)
            Repair(nMeshId);
    }
}

void CAssets::DeleteMask(unsigned int uiIndex)
{
    if (uiIndex >= m_vMasks.size())
        return;
    m_vMasks[uiIndex].m_pImage.reset();
    m_vMasks.erase(m_vMasks.begin() + uiIndex);
    ComputeMapping();
    // This comes after the erase because the cache is checked against the names in the lists.
    // Before it, the deleted mask would still hold on to its picture. A picture that another mask
    // or a roughness asset names stays cached.
    ForgetUnusedPictures();
}

void CAssets::DeleteRoughness(unsigned int uiIndex)
{
    if (uiIndex >= m_vRoughness.size())
        return;
    m_vRoughness[uiIndex].m_pImage.reset();
    m_vRoughness.erase(m_vRoughness.begin() + uiIndex);
    ComputeMapping();
    ForgetUnusedPictures();
}

int CAssets::MakeMaterialFromFilename(const std::string& strFilename, bool bVertexDisplacement)
{
    const size_t uiSlash = strFilename.find_last_of("/\\");
    std::string strName = uiSlash == std::string::npos ? strFilename : strFilename.substr(uiSlash + 1);
    const size_t uiDot = strFilename.rfind('.');
    // The extension's length is measured on the full path and cut from the short name.
    // "tex/oak.bark.png" has 16 characters and its last dot at 12, so 4 are cut from
    // "oak.bark.png" and "oak.bark" remains.
    if (uiDot != std::string::npos && (uiSlash == std::string::npos || uiDot > uiSlash))
        strName.resize(strName.size() - (strFilename.size() - uiDot));
    const unsigned int uiIndex = MakeNewMaterial(strName, -1);
    SMaterial& sMaterial = m_vMaterials[uiIndex];

    struct SCompanion
    {
        const char* m_szSuffix;
        EMapLayer m_eLayer;
    };
    // The order decides when two suffixes share a layer, because a later match replaces an earlier
    // one. With both "_NRM" and "_Normal" files present, the normal map uses "_Normal".
    static const SCompanion c_aCompanions[] = {
        {"", MAP_COLOR},
        {"_Opacity", MAP_OPACITY},
        {"_NRM", MAP_NORMAL},
        {"_Normal", MAP_NORMAL},
        {"_AO", MAP_AO},
        {"_AmbientOcclusion", MAP_AO},
        {"_Subsurface", MAP_SUBSURFACE_COLOR},
        {"_SubsurfaceColor", MAP_SUBSURFACE_COLOR},
        {"_SubsurfaceAmount", MAP_SUBSURFACE_AMOUNT},
    };
    for (const SCompanion& sCompanion : c_aCompanions)
        FindMap(strFilename, sCompanion.m_szSuffix, sMaterial, sCompanion.m_eLayer);
    const bool bHeight =
        FindMap(strFilename, bVertexDisplacement ? "_VertexDisplacement" : "_Height", sMaterial, MAP_HEIGHT);
    SMaterial::SMap& sGloss = sMaterial.m_aMaps[MAP_GLOSS];
    // Both suffixes feed the one gloss map. A roughness picture is used inverted. A gloss picture,
    // looked for second, replaces it and must clear the flag the first may have set.
    if (FindMap(strFilename, "_Roughness", sMaterial, MAP_GLOSS))
        sGloss.SetFlag(SMaterial::SMap::FLAG_INVERT, true);
    if (FindMap(strFilename, "_Gloss", sMaterial, MAP_GLOSS))
        sGloss.SetFlag(SMaterial::SMap::FLAG_INVERT, false);

    if (bHeight)
        sMaterial.m_aMaps[MAP_HEIGHT].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    // Two searches can fill the gloss map, so the file name is tested rather than one search's
    // result.
    if (!sGloss.m_strTexFilename.empty())
        sGloss.m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    if (!sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_strTexFilename.empty())
        sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);

    // The id is copied before the listener runs, since a listener that changes the list could
    // leave sMaterial pointing at moved storage.
    const int nId = sMaterial.m_nId;
    ComputeMapping();
    if (m_pListener != nullptr)
        m_pListener->MaterialAssetsChanged(true, true, true);
    return nId;
}
