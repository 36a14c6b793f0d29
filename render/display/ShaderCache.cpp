/*
 * Turns the map of shader programs into the bytes of a data-buffer table file and back. For
 * writing, FillWriter gives a CCacheWriter one CShaderWriter per map entry; these point into the
 * map, so it must stay unchanged until the bytes are made. For reading, RootTable is given the
 * token and ReadProgram takes the programs into the map one after another. CShaderProgramMap joins
 * both directions: the first Find with binaries reads the file, Flush writes or deletes it, and
 * m_bFirst carries the state between them.
 */
#include "render/display/ShaderCache.h"

#include "framework/DravolithDataBuffer.h"
#include "platform/file/OrlReadFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// A null time stamp on file: no file clock reaches it.
constexpr std::int64_t c_iNullTicks = std::numeric_limits<std::int64_t>::min();

// The item indices of a program table.
enum EProgramItem : std::uint32_t
{
    ITEM_KEY = 0,
    ITEM_TIME_STAMP = 1,
    ITEM_BINARY = 2,
    ITEM_BINARY_FORMAT = 3,
    PROGRAM_ITEM_COUNT = 4
};

// One program table.
class CShaderWriter : public DravolithDataBuffer::CTableWriter
{
public:
    CShaderWriter(const std::string& strKey, const SCachedShader& sShader)
        : m_strKey(strKey), m_pShader(&sShader)
    {
    }

    // The order of the Add calls has to match EProgramItem, because ReadProgram fetches the values
    // by those indices.
    void Write() override
    {
        const std::int64_t iTicks =
            m_pShader->m_cTimeStamp.IsNull() ? c_iNullTicks : m_pShader->m_cTimeStamp.GetTicks();
        AddValue(m_strKey);
        AddRecord(&iTicks, sizeof(iTicks));
        AddByteArray(m_pShader->m_vBinary);
        AddValue(m_pShader->m_uiBinaryFormat);
    }

private:
    std::string m_strKey;
    // The map's entry; the binary is not copied for the writing.
    const SCachedShader* m_pShader;
};

// The root table of the file: the program list.
class CCacheWriter : public DravolithDataBuffer::CTableWriter
{
public:
    void Write() override { AddTableArray(m_vShaders); }
    const char* FileToken() const override { return c_pszShaderCacheToken; }

    std::vector<CShaderWriter> m_vShaders;
};

// One program table into the map; false when the table does not fit the file.
bool ReadProgram(const DravolithDataBuffer::CTableView& cProgram, TShaderProgramMap& mapShaders,
                 std::size_t& uiTaken)
{
    // The four values go into locals first, so a table that fails halfway leaves the map
    // untouched. A table with more than four items is accepted.
    std::string strKey;
    std::int64_t iTicks = 0;
    std::vector<unsigned char> vBinary;
    std::uint32_t uiFormat = 0;
    if (cProgram.GetItemCount() < PROGRAM_ITEM_COUNT || !cProgram.ReadString(ITEM_KEY, strKey) ||
        !cProgram.ReadRecord(ITEM_TIME_STAMP, &iTicks, sizeof(iTicks)) ||
        !cProgram.ReadByteArray(ITEM_BINARY, vBinary) || !cProgram.ReadU32(ITEM_BINARY_FORMAT, uiFormat))
        return false;
    // An entry written without a binary is no damage: true lets the reading go on, while the map
    // and uiTaken stay as they were.
    if (vBinary.empty())
        return true;
    SCachedShader& sShader = mapShaders[strKey];
    sShader.m_cTimeStamp = iTicks == c_iNullTicks ? CShaderTimeStamp() : CShaderTimeStamp::FromTicks(iTicks);
    sShader.m_uiBinaryFormat = uiFormat;
    sShader.m_vBinary = std::move(vBinary);
    ++uiTaken;
    return true;
}
} // namespace

const char* const c_pszShaderCacheToken = "DravolithShaderCache";

bool SCachedShader::IsStale(const CShaderTimeStamp& cNewest) const
{
    // The null test is needed because IsEarlierThan answers false when cNewest is null too. Equal
    // times are not stale: ticks 100 against 100 keep the program, 100 against 101 have it built
    // again.
    return m_cTimeStamp.IsNull() || m_cTimeStamp.IsEarlierThan(cNewest);
}

// Leaves m_vSourceFiles, m_bFailed and m_cFailedTimeStamp as they are, so a remembered failure
// outlives the reset.
void SCachedShader::Reset()
{
    m_cTimeStamp = CShaderTimeStamp();
    m_vBinary.clear();
    m_uiBinaryFormat = 0;
    m_uiProgram = 0;
    m_iShaderUniformRegister = 0;
}

std::string RenderModeKey(const std::string& strMode, const std::string& strDefines)
{
    return strMode + strDefines;
}

std::string TexturePackerKey(const std::string& strPacker)
{
    return strPacker;
}

std::string ShaderCacheFileName(const std::string& strAppFolder)
{
    // The 16 digest bytes become 24 characters, the last two being "=", so the name has 29
    // characters with its slash and ending.
    const QByteArray aDigest = QCryptographicHash::hash(
        QByteArray(strAppFolder.data(), static_cast<int>(strAppFolder.size())), QCryptographicHash::Md5);
    return "/" + aDigest.toBase64(QByteArray::Base64UrlEncoding).toStdString() + ".bin";
}

std::string ShaderCachePath(const std::string& strAppFolder)
{
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(strFolder);
    return strFolder.toStdString() + ShaderCacheFileName(strAppFolder);
}

namespace
{
void FillWriter(const TShaderProgramMap& mapShaders, CCacheWriter& cRoot)
{
    // The loop binds by reference, so the address CShaderWriter keeps is that of the map's own
    // entry; looping over copies would leave it dangling.
    cRoot.m_vShaders.reserve(mapShaders.size());
    for (const auto& [strKey, sShader] : mapShaders)
        cRoot.m_vShaders.emplace_back(strKey, sShader);
}
} // namespace

std::vector<unsigned char> ShaderCacheBytes(const TShaderProgramMap& mapShaders)
{
    CCacheWriter cRoot;
    FillWriter(mapShaders, cRoot);
    return DravolithDataBuffer::FileBytes(cRoot);
}

std::size_t ReadShaderCacheBytes(const unsigned char* pBytes, std::size_t uiSize,
                                 TShaderProgramMap& mapShaders)
{
    const DravolithDataBuffer::CTableView cRoot =
        DravolithDataBuffer::RootTable(pBytes, uiSize, c_pszShaderCacheToken);
    DravolithDataBuffer::CTableView cList;
    if (!cRoot.IsValid() || !cRoot.ReadTable(0, cList))
        return 0;
    std::size_t uiTaken = 0;
    // Entries taken before a bad table stay in the map: with five programs that have binaries and
    // a damaged third, two are taken and the answer is 2.
    for (std::uint32_t i = 0; i < cList.GetItemCount(); ++i)
    {
        DravolithDataBuffer::CTableView cProgram;
        if (!cList.ReadTable(i, cProgram) || !ReadProgram(cProgram, mapShaders, uiTaken))
            break;
    }
    return uiTaken;
}

std::size_t ReadShaderCacheFile(const std::string& strPath, TShaderProgramMap& mapShaders)
{
    std::string strReason;
    long long nSize = 0;
    const int nDescriptor = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nDescriptor < 0)
        return 0;
    QFile cFile;
    // Once open succeeds, AutoCloseHandle makes cFile close the descriptor on every return below;
    // when it fails, the descriptor is closed by hand.
    if (!cFile.open(nDescriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        OrlCloseFile(nDescriptor);
        return 0;
    }
    const QByteArray aBytes = cFile.readAll();
    // readAll hands back what it got even after an error, so the error state is what tells a
    // broken read from a short file.
    if (cFile.error() != QFileDevice::NoError)
        return 0;
    return ReadShaderCacheBytes(reinterpret_cast<const unsigned char*>(aBytes.constData()),
                                static_cast<std::size_t>(aBytes.size()), mapShaders);
}

bool WriteShaderCacheFile(const std::string& strPath, const TShaderProgramMap& mapShaders)
{
    CCacheWriter cRoot;
    FillWriter(mapShaders, cRoot);
    std::string strError;
    return DravolithDataBuffer::WriteTableFile(cRoot, strPath, strError);
}

void DeleteShaderCacheFile(const std::string& strPath)
{
    std::remove(strPath.c_str());
}

CShaderProgramMap::CShaderProgramMap(std::string strCachePath) : m_strCachePath(std::move(strCachePath)) {}

SCachedShader& CShaderProgramMap::Find(const std::string& strKey, bool bBinaries)
{
    // The flag falls before the reading, so a missing or damaged file is not tried again at the
    // next Find. The returned reference stays valid while other keys are added, until Flush clears
    // the map.
    if (m_bFirst && bBinaries)
    {
        m_bFirst = false;
        ReadShaderCacheFile(m_strCachePath, m_mapShaders);
    }
    return m_mapShaders[strKey];
}

void CShaderProgramMap::Flush(bool bWrite, bool bBinaries)
{
    // The file is made from the entries, so this comes before the clearing. With m_bFirst still
    // true the file was not read, and writing would replace its programs with a map that never
    // held them.
    if (!bWrite)
        DeleteShaderCacheFile(m_strCachePath);
    else if (bBinaries && !m_bFirst)
        WriteShaderCacheFile(m_strCachePath, m_mapShaders);
    m_mapShaders.clear();
    m_bFirst = true;
}
