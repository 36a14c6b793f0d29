/*
 * Wraps QTemporaryDir so that a failed creation throws instead of leaving an invalid folder, and
 * adds small helpers to write, read and list files. The path is kept as a std::string once the
 * folder is known to be valid.
 */
#include "tests/support/TempDir.h"

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace dvtest
{
TempDir::TempDir() : m_pDir(std::make_unique<QTemporaryDir>())
{
    if (!m_pDir->isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_strPath = m_pDir->path().toStdString();
}

// QTemporaryDir replaces the six X characters with random ones, so folders that share a parent and
// prefix do not collide.
TempDir::TempDir(const std::string& strParent, const std::string& strPrefix)
    : m_pDir(std::make_unique<QTemporaryDir>(QString::fromStdString(strParent + "/" + strPrefix + "XXXXXX")))
{
    if (!m_pDir->isValid())
        throw std::runtime_error("cannot create a temporary folder in " + strParent);
    m_strPath = m_pDir->path().toStdString();
}

// Defined here because the header only forward-declares QTemporaryDir, and unique_ptr needs the
// complete type to delete it.
TempDir::~TempDir() = default;

std::string TempDir::File(const std::string& name) const
{
    return m_strPath + "/" + name;
}

std::string TempDir::WriteFile(const std::string& name, const std::string& bytes) const
{
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FolderListing(const std::string& folder)
{
    std::vector<std::string> names;
    // Subfolders are listed by name but not entered; a folder that cannot be opened throws.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}
} // namespace dvtest
