/*
 * Collects one folder level at a time with the file system library's error-code calls, filters and
 * sorts it, then appends it to a result that the whole walk shares. OrlListFolder starts the walk,
 * ListInto recurses, and OrlListingLess alone decides the order within a level. A failure shortens
 * the listing and is not reported.
 */
#include "framework/OrlFolderListing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 127 are where char is signed.
std::string Lower(const std::string& str)
{
    std::string strLower = str;
    for (char& c : strLower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return strLower;
}

// strPrefix is empty or ends in "/".
void ListInto(const fs::path& pathFolder, const std::string& strPrefix, bool bRecursive, int nDepth,
              std::vector<SOrlFolderEntry>& vEntries)
{
    // A folder structure deeper than this is not an installation's; it also ends a cycle that a bind
    // mount could make.
    constexpr int c_nMaxDepth = 32;
    std::error_code ec;
    fs::directory_iterator it(pathFolder, ec);
    if (ec)
        return;
    // Each level is sorted apart from its children. Sorting whole paths instead would put "a-b"
    // between "a" and "a/x", since '-' is below '/'.
    std::vector<SOrlFolderEntry> vHere;
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        const std::string strName = it->path().filename().string();
        if (strName.empty() || strName[0] == '.')
            continue;
        std::error_code ecStatus;
        // symlink_status looks at the link itself; status would report the link's target and hide
        // that it is a link.
        const fs::file_status sLink = it->symlink_status(ecStatus);
        if (ecStatus || fs::is_symlink(sLink))
            continue;
        const bool bFolder = fs::is_directory(sLink);
        if (!bFolder && !fs::is_regular_file(sLink))
            continue;
        // A folder needs the execute right too, without which its entries cannot be examined.
        if (access(it->path().c_str(), bFolder ? (R_OK | X_OK) : R_OK) != 0)
            continue;
        vHere.push_back(SOrlFolderEntry{strName, bFolder});
    }
    std::sort(vHere.begin(), vHere.end(),
              [](const SOrlFolderEntry& a, const SOrlFolderEntry& b)
              { return OrlListingLess(a.m_strPath, b.m_strPath); });
    for (const SOrlFolderEntry& sEntry : vHere)
    {
        vEntries.push_back(SOrlFolderEntry{strPrefix + sEntry.m_strPath, sEntry.m_bFolder});
        // A folder at depth 32 is still listed, but not entered.
        if (bRecursive && sEntry.m_bFolder && nDepth < c_nMaxDepth)
            ListInto(pathFolder / sEntry.m_strPath, strPrefix + sEntry.m_strPath + "/", true, nDepth + 1,
                     vEntries);
    }
}
} // namespace

bool OrlListingLess(const std::string& strA, const std::string& strB)
{
    // Case folding decides where '_' falls: it lies between 'Z' and 'a', so "_x" comes before
    // "Add" here but after it by raw bytes.
    const std::string strLowerA = Lower(strA);
    const std::string strLowerB = Lower(strB);
    if (strLowerA != strLowerB)
        return strLowerA < strLowerB;
    // "Mask" comes before "mask". Different names never compare equal, so the sort has one
    // possible result.
    return strA < strB;
}

std::vector<SOrlFolderEntry> OrlListFolder(const std::string& strFolder, bool bRecursive)
{
    std::vector<SOrlFolderEntry> vEntries;
    if (!strFolder.empty())
        ListInto(fs::path(strFolder), std::string(), bRecursive, 0, vEntries);
    return vEntries;
}
