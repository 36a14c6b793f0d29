// The test run's fonts as Qt sees them on the test display: the system's fonts for each role, the
// application's default font and the generic families are the pinned DejaVu ones, and Qt knows no other.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(PinnedFonts, QtKnowsOnlyTheThreeDejaVuFamilies)
{
    std::set<std::string> setFamilies;
    for (const QString& strFamily : QFontDatabase().families())
        setFamilies.insert(strFamily.toStdString());
    // Beside the fonts' own families, Qt's names for the generic ones (resolved below).
    const std::set<std::string> setExpected = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                                               "Monospace",   "Sans Serif",       "Serif"};
    EXPECT_EQ(setFamilies, setExpected);
}

TEST(PinnedFonts, QtsSystemAndGenericFontsAreDejaVu)
{
    struct SCase
    {
        const char* m_pName;
        QFont m_cFont;
        const char* m_pFamily;
    };
    QFont cSerif("serif");
    cSerif.setStyleHint(QFont::Serif);
    QFont cMonospace("monospace");
    cMonospace.setStyleHint(QFont::TypeWriter);
    const SCase asCases[] = {
        {"application font", QGuiApplication::font(), "DejaVu Sans"},
        {"fixed font", QFontDatabase::systemFont(QFontDatabase::FixedFont), "DejaVu Sans Mono"},
        {"general font", QFontDatabase::systemFont(QFontDatabase::GeneralFont), "DejaVu Sans"},
        {"title font", QFontDatabase::systemFont(QFontDatabase::TitleFont), "DejaVu Sans"},
        {"sans-serif", QFont("sans-serif"), "DejaVu Sans"},
        {"Sans Serif", QFont("Sans Serif"), "DejaVu Sans"},
        {"serif", cSerif, "DejaVu Serif"},
        {"monospace", cMonospace, "DejaVu Sans Mono"},
    };
    for (const SCase& sCase : asCases)
        EXPECT_EQ(QFontInfo(sCase.m_cFont).family().toStdString(), sCase.m_pFamily) << sCase.m_pName;
    EXPECT_TRUE(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch());
}
