#pragma once
// The decoded pictures of the asset library's image files (masks and displacements), kept between loads
// of the same file so that a change of a setting (a slider step) does not decode the file again. A kept
// picture is served only while the file holds exactly the bytes it was decoded from: every request reads
// the file and compares it with the bytes kept beside the picture, so a file rewritten within the same
// clock tick at the same size is decoded again. The pictures and their bytes stay within a bound; the
// least recently used go first, and a picture larger than the bound is decoded each time and never kept.
// Requests from several threads are served one at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class OrlImage;

class CAssetImageCache
{
public:
    // 256 MiB: a few dozen 1024 x 1024 pictures, or three of 4096 x 4096.
    static constexpr std::size_t c_uiDefaultLimit = std::size_t(256) << 20;

    explicit CAssetImageCache(std::size_t uiLimit = c_uiDefaultLimit);
    ~CAssetImageCache();
    CAssetImageCache(const CAssetImageCache&) = delete;
    CAssetImageCache& operator=(const CAssetImageCache&) = delete;

    // The picture of the file as OrlImage::LoadFromFileQuietly decodes it (four channels, lowest row
    // first), or null with that reader's reason. The picture is shared and never changed; a later
    // request for a changed file gives a new one.
    std::shared_ptr<const OrlImage> Picture(const std::string& strPath, std::string& strReason);

    // Lets go of every kept picture whose path the test does not accept.
    void KeepOnly(const std::function<bool(const std::string&)>& fnKeep);
    // Lets go of every kept picture.
    void Clear();
    // A new bound; pictures beyond it go at once, least recently used first.
    void SetLimit(std::size_t uiLimit);

    // What is kept: pictures, and their pixel and file bytes together.
    std::size_t GetCount() const;
    std::size_t GetHeldBytes() const;
    // How many times a file was decoded (served requests that decoded nothing do not count).
    std::uint64_t GetDecodes() const;

private:
    struct SEntry
    {
        std::string m_strPath;
        std::string m_strBytes;
        std::shared_ptr<const OrlImage> m_pPicture;
        std::size_t m_uiHeld = 0;
        std::uint64_t m_uiLastUse = 0;
    };
    // Removes the entry at the index (caller holds the lock).
    void Drop(std::size_t uiIndex);
    // Drops least recently used entries until the held bytes are within the bound (caller holds the lock).
    void Trim();

    mutable std::mutex m_cLock;
    std::vector<SEntry> m_vEntries;
    std::size_t m_uiLimit;
    std::size_t m_uiHeld = 0;
    std::uint64_t m_uiUses = 0;
    std::uint64_t m_uiDecodes = 0;
};
