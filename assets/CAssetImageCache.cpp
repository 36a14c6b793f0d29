// Decoded pictures kept between loads of an unchanged file, within a bound of memory.

#include "assets/CAssetImageCache.h"

#include "framework/OrlImage.h"
#include "framework/OrlImageFile.h"
#include "platform/file/OrlReadFile.h"

#include <algorithm>
#include <utility>

CAssetImageCache::CAssetImageCache(std::size_t uiLimit) : m_uiLimit(uiLimit) {}

CAssetImageCache::~CAssetImageCache() = default;

std::shared_ptr<const OrlImage> CAssetImageCache::Picture(const std::string& strPath, std::string& strReason)
{
    // Only a file that fits within the bound is read whole for the comparison; a larger one could not
    // be kept anyway and goes straight to the decoder.
    std::size_t uiLimit = 0;
    {
        std::lock_guard<std::mutex> cGuard(m_cLock);
        uiLimit = m_uiLimit;
    }
    const long long nMaxBytes = static_cast<long long>(
        std::min<std::size_t>(uiLimit, static_cast<std::size_t>(OrlImageFile::c_nMaxFileBytes)));
    std::string strBytes;
    std::string strReadReason;
    const bool bRead = !strPath.empty() && OrlReadRegularFile(strPath, nMaxBytes, strBytes, strReadReason);
    {
        std::lock_guard<std::mutex> cGuard(m_cLock);
        const auto it =
            std::find_if(m_vEntries.begin(), m_vEntries.end(),
                         [&strPath](const SEntry& sEntry) { return sEntry.m_strPath == strPath; });
        if (it != m_vEntries.end())
        {
            if (bRead && it->m_strBytes == strBytes)
            {
                it->m_uiLastUse = ++m_uiUses;
                strReason.clear();
                return it->m_pPicture;
            }
            // The file changed, went or can no longer be read: its picture is of no further use.
            Drop(static_cast<std::size_t>(it - m_vEntries.begin()));
        }
        ++m_uiDecodes;
    }

    auto pPicture = std::make_shared<OrlImage>();
    if (!pPicture->LoadFromFileQuietly(strPath, strReason))
        return nullptr;
    if (!bRead)
        return pPicture;
    const std::size_t uiHeld = strBytes.size() + static_cast<std::size_t>(pPicture->GetWidth()) *
                                                     pPicture->GetHeight() * pPicture->GetDepth();
    if (uiHeld > uiLimit)
        return pPicture;
    // Kept only when the file still holds the bytes read before it was decoded: a file written while it
    // was read may have given the decoder other bytes.
    std::string strAfter;
    std::string strAfterReason;
    if (!OrlReadRegularFile(strPath, nMaxBytes, strAfter, strAfterReason) || strAfter != strBytes)
        return pPicture;

    std::lock_guard<std::mutex> cGuard(m_cLock);
    // Another thread may have kept the same file meanwhile.
    const auto it = std::find_if(m_vEntries.begin(), m_vEntries.end(),
                                 [&strPath](const SEntry& sEntry) { return sEntry.m_strPath == strPath; });
    if (it != m_vEntries.end())
        Drop(static_cast<std::size_t>(it - m_vEntries.begin()));
    SEntry sEntry;
    sEntry.m_strPath = strPath;
    sEntry.m_strBytes = std::move(strBytes);
    sEntry.m_pPicture = pPicture;
    sEntry.m_uiHeld = uiHeld;
    sEntry.m_uiLastUse = ++m_uiUses;
    m_vEntries.push_back(std::move(sEntry));
    m_uiHeld += uiHeld;
    Trim();
    return pPicture;
}

void CAssetImageCache::KeepOnly(const std::function<bool(const std::string&)>& fnKeep)
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    for (std::size_t i = m_vEntries.size(); i-- > 0;)
    {
        if (!fnKeep(m_vEntries[i].m_strPath))
            Drop(i);
    }
}

void CAssetImageCache::Clear()
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    m_vEntries.clear();
    m_uiHeld = 0;
}

void CAssetImageCache::SetLimit(std::size_t uiLimit)
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    m_uiLimit = uiLimit;
    Trim();
}

std::size_t CAssetImageCache::GetCount() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    return m_vEntries.size();
}

std::size_t CAssetImageCache::GetHeldBytes() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    return m_uiHeld;
}

std::uint64_t CAssetImageCache::GetDecodes() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    return m_uiDecodes;
}

void CAssetImageCache::Drop(std::size_t uiIndex)
{
    m_uiHeld -= m_vEntries[uiIndex].m_uiHeld;
    m_vEntries.erase(m_vEntries.begin() + static_cast<std::ptrdiff_t>(uiIndex));
}

void CAssetImageCache::Trim()
{
    while (m_uiHeld > m_uiLimit && !m_vEntries.empty())
    {
        const auto it =
            std::min_element(m_vEntries.begin(), m_vEntries.end(),
                             [](const SEntry& a, const SEntry& b) { return a.m_uiLastUse < b.m_uiLastUse; });
        Drop(static_cast<std::size_t>(it - m_vEntries.begin()));
    }
}
