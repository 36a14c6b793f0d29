#pragma once
// A temporary folder for one test, removed with everything in it when the object goes away.

#include <memory>
#include <string>

class QTemporaryDir;

namespace dvtest
{
class TempDir
{
public:
    TempDir();
    // A temporary folder inside the given one (which must exist), named from the prefix and random letters.
    TempDir(const std::string& strParent, const std::string& strPrefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing separator.
    const std::string& Path() const { return m_strPath; }
    // A path inside the folder; the file is not created.
    std::string File(const std::string& name) const;
    // Writes the bytes to a file inside the folder and returns its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::string m_strPath;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// The names in a folder, sorted, blank-separated.
std::string FolderListing(const std::string& folder);
} // namespace dvtest
