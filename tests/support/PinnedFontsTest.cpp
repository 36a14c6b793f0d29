// The test run's fonts: fontconfig, as every test program sets it up, reads the test run's own
// configuration and nothing of the machine's, so that a font the machine has installed (or lacks)
// changes no picture.
#include "tests/support/TestEnvironment.h"

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{
const std::string g_strDejaVu = "/usr/share/fonts/truetype/dejavu";

// The files of Debian's fonts-dejavu-core, the only ones the configuration accepts from that folder (which
// also holds those of fonts-dejavu-extra).
const std::set<std::string> g_setCoreFiles = {
    g_strDejaVu + "/DejaVuSans.ttf",     g_strDejaVu + "/DejaVuSans-Bold.ttf",
    g_strDejaVu + "/DejaVuSansMono.ttf", g_strDejaVu + "/DejaVuSansMono-Bold.ttf",
    g_strDejaVu + "/DejaVuSerif.ttf",    g_strDejaVu + "/DejaVuSerif-Bold.ttf",
};

struct SPatternDeleter
{
    void operator()(FcPattern* pPattern) const { FcPatternDestroy(pPattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, SPatternDeleter>;

// What fontconfig gives a program that asks for the pattern in fontconfig's own notation
// ("monospace:bold"), as Qt asks: the configuration's substitutions, the defaults, the best match.
PatternPtr Match(const std::string& strPattern)
{
    PatternPtr pPattern(FcNameParse(reinterpret_cast<const FcChar8*>(strPattern.c_str())));
    if (!pPattern)
        return nullptr;
    FcConfigSubstitute(nullptr, pPattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pPattern.get());
    FcResult eResult = FcResultNoMatch;
    return PatternPtr(FcFontMatch(nullptr, pPattern.get(), &eResult));
}

std::string FileOf(const FcPattern* pFont)
{
    FcChar8* pFile = nullptr;
    if (!pFont || FcPatternGetString(pFont, FC_FILE, 0, &pFile) != FcResultMatch)
        return "(no file)";
    return reinterpret_cast<const char*>(pFile);
}

std::set<std::string> Strings(FcStrList* pList)
{
    std::set<std::string> setStrings;
    while (FcChar8* pString = FcStrListNext(pList))
        setStrings.insert(reinterpret_cast<const char*>(pString));
    FcStrListDone(pList);
    return setStrings;
}

std::string RealPath(const std::string& strPath)
{
    char acPath[PATH_MAX];
    return realpath(strPath.c_str(), acPath) ? std::string(acPath) : strPath;
}
} // namespace

TEST(PinnedFonts, FontconfigReadsTheTestRunsConfigurationAndNoSystemFolder)
{
    const char* pFile = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(std::string(pFile), dvtest::PinnedFontConfiguration());
    ASSERT_TRUE(FcInit());

    std::set<std::string> setConfigFiles;
    for (const std::string& strFile : Strings(FcConfigGetConfigFiles(nullptr)))
        setConfigFiles.insert(RealPath(strFile));
    EXPECT_EQ(setConfigFiles, std::set<std::string>{RealPath(dvtest::PinnedFontConfiguration())});
    EXPECT_EQ(Strings(FcConfigGetFontDirs(nullptr)), std::set<std::string>{g_strDejaVu});

    // The font cache is the test run's own, in its temporary cache folder.
    const std::set<std::string> setCaches = Strings(FcConfigGetCacheDirs(nullptr));
    const char* pCacheHome = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(pCacheHome, nullptr);
    ASSERT_EQ(setCaches.size(), 1u);
    EXPECT_EQ(*setCaches.begin(), std::string(pCacheHome) + "/fontconfig");
}

TEST(PinnedFonts, OnlyTheFilesOfTheCorePackageAreFonts)
{
    ASSERT_TRUE(FcInit());
    PatternPtr pAll(FcPatternCreate());
    FcObjectSet* pObjects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* pSet = FcFontList(nullptr, pAll.get(), pObjects);
    FcObjectSetDestroy(pObjects);
    ASSERT_NE(pSet, nullptr);
    std::set<std::string> setFiles;
    for (int i = 0; i < pSet->nfont; ++i)
        setFiles.insert(FileOf(pSet->fonts[i]));
    FcFontSetDestroy(pSet);
    EXPECT_EQ(setFiles, g_setCoreFiles);
}

TEST(PinnedFonts, GenericAndMissingFamiliesResolveToTheCoreFiles)
{
    struct SCase
    {
        const char* m_pPattern;
        const char* m_pFile;
    };
    const SCase asCases[] = {
        {"monospace", "DejaVuSansMono.ttf"},
        {"sans-serif", "DejaVuSans.ttf"},
        {"serif", "DejaVuSerif.ttf"},
        // No family at all, as a program's default font asks: sans-serif.
        {":pixelsize=11", "DejaVuSans.ttf"},
        {"monospace:bold", "DejaVuSansMono-Bold.ttf"},
        {"sans-serif:bold", "DejaVuSans-Bold.ttf"},
        // An italic comes from the upright file (the core package has no italics; drawn slanted).
        {"sans-serif:italic", "DejaVuSans.ttf"},
        // Families a machine may well have installed are not there for the tests.
        {"Noto Sans Mono", "DejaVuSans.ttf"},
        {"DejaVu Sans Condensed", "DejaVuSans.ttf"},
        {"DejaVu Sans:light", "DejaVuSans.ttf"},
    };
    ASSERT_TRUE(FcInit());
    for (const SCase& sCase : asCases)
        EXPECT_EQ(FileOf(Match(sCase.m_pPattern).get()), g_strDejaVu + "/" + sCase.m_pFile)
            << sCase.m_pPattern;
}

TEST(PinnedFonts, TextIsAntialiasedWithSlightHintingAndUnhintedWhenTiny)
{
    ASSERT_TRUE(FcInit());
    struct SCase
    {
        const char* m_pPattern;
        FcBool m_bHinting;
    };
    for (const SCase& sCase :
         {SCase{"monospace:pixelsize=11", FcTrue}, SCase{"sans-serif:pixelsize=13", FcTrue},
          SCase{"sans-serif:pixelsize=6", FcFalse}})
    {
        const PatternPtr pFont = Match(sCase.m_pPattern);
        ASSERT_TRUE(pFont) << sCase.m_pPattern;
        FcBool bAntialias = FcFalse, bHinting = !sCase.m_bHinting, bAutohint = FcTrue;
        int nHintStyle = -1, nRgba = -1, nLcdFilter = -1;
        EXPECT_EQ(FcPatternGetBool(pFont.get(), FC_ANTIALIAS, 0, &bAntialias), FcResultMatch);
        EXPECT_EQ(FcPatternGetBool(pFont.get(), FC_HINTING, 0, &bHinting), FcResultMatch);
        EXPECT_EQ(FcPatternGetBool(pFont.get(), FC_AUTOHINT, 0, &bAutohint), FcResultMatch);
        EXPECT_EQ(FcPatternGetInteger(pFont.get(), FC_HINT_STYLE, 0, &nHintStyle), FcResultMatch);
        EXPECT_EQ(FcPatternGetInteger(pFont.get(), FC_RGBA, 0, &nRgba), FcResultMatch);
        EXPECT_EQ(FcPatternGetInteger(pFont.get(), FC_LCD_FILTER, 0, &nLcdFilter), FcResultMatch);
        EXPECT_TRUE(bAntialias) << sCase.m_pPattern;
        EXPECT_EQ(bHinting, sCase.m_bHinting) << sCase.m_pPattern;
        EXPECT_FALSE(bAutohint) << sCase.m_pPattern;
        EXPECT_EQ(nHintStyle, FC_HINT_SLIGHT) << sCase.m_pPattern;
        EXPECT_EQ(nRgba, FC_RGBA_NONE) << sCase.m_pPattern;
        EXPECT_EQ(nLcdFilter, FC_LCD_DEFAULT) << sCase.m_pPattern;
    }
}
