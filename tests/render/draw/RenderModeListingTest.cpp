// The render-mode listing that the tree window's menu and the image dialog share: its order, labels and
// display names, and what it leaves out.
#include "render/draw/RenderModeListing.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Entries keep the order ListModes gives them, so comparing whole vectors checks the sorting as
// well as the names.
std::vector<std::string> Listed(const std::string& strRoot, bool bDisplay)
{
    std::vector<std::string> v;
    for (const SRenderModeItem& sItem : RenderModeListing::ListModes(QString::fromStdString(strRoot)))
        v.push_back(bDisplay ? sItem.m_strDisplay.toStdString() : sItem.m_strPath);
    return v;
}

void WriteModes(const dvtest::TempDir& cDir, const std::vector<std::string>& vFiles)
{
    for (const std::string& strFile : vFiles)
    {
        // Names may contain sub-folders, so the parent path is made first; mkpath also succeeds
        // when the folder already exists.
        QDir().mkpath(QFileInfo(QString::fromStdString(cDir.File(strFile))).absolutePath());
        cDir.WriteFile(strFile, "// mode\n");
    }
}
} // namespace

TEST(RenderModeListing, ModesAreSortedFolderModesFollowTheirFolderAndNamesJoinTheLabels)
{
    dvtest::TempDir cDir;
    // The folder's mode is written before Beauty.fx yet expected after it, so creation order
    // cannot pass for sorting.
    WriteModes(cDir, {"_Material/____Opacity.fx", "Beauty.fx"});
    EXPECT_EQ(Listed(cDir.Path(), true), (std::vector<std::string>{"Beauty", "Material / Opacity"}));
    EXPECT_EQ(Listed(cDir.Path(), false),
              (std::vector<std::string>{"Beauty.fx", "_Material/____Opacity.fx"}));

    // A folder's modes come before its sub-folders at every level; other files are not modes.
    WriteModes(cDir, {"zeta.FX", "_Material/Deep/__Two_Words.fx", "_Material/readme.txt", "Other/Depth.fx"});
    // The two earlier files are still there. Material comes before Other although a plain byte
    // comparison of the raw names would put '_' (0x5F) after 'O' (0x4F).
    EXPECT_EQ(Listed(cDir.Path(), true),
              (std::vector<std::string>{"Beauty", "zeta", "Material / Opacity", "Material / Deep / Two Words",
                                        "Other / Depth"}));
    // This folder was never created: a missing root gives an empty list.
    EXPECT_TRUE(Listed(cDir.File("missing"), true).empty());
}

TEST(RenderModeListing, LabelsDropLeadingUnderscoresAndTheExtension)
{
    // A name made only of underscores stays whole, since stripping it would leave an empty label.
    const struct
    {
        const char* m_szName;
        const char* m_szMode;
        // Unlike the mode label, this one keeps the extension and the inner underscores.
        const char* m_szFolder;
    } asCases[] = {
        {"____Color.fx", "Color", "Color.fx"},
        {"__Subsurface_Amount.fx", "Subsurface Amount", "Subsurface_Amount.fx"},
        {"___", "___", "___"},
        {"a&b.fx", "a&b", "a&b.fx"},
    };
    for (const auto& c : asCases)
    {
        EXPECT_EQ(RenderModeListing::ModeLabel(c.m_szName).toStdString(), c.m_szMode) << c.m_szName;
        EXPECT_EQ(RenderModeListing::FolderLabel(c.m_szName).toStdString(), c.m_szFolder) << c.m_szName;
    }
    // The extension matches in any case, but needs its dot: a bare "fx" is refused.
    EXPECT_TRUE(RenderModeListing::IsRenderModeFile("x.Fx"));
    EXPECT_FALSE(RenderModeListing::IsRenderModeFile("fx"));
}
