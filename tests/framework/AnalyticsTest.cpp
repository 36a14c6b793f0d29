/*
 * Runs CAnalytics against an INI file in a temporary directory and checks the user identifier kept
 * under the key "id" and the text built for an event. The analytics objects and the plain
 * QSettings objects of a test open the same path, so what one stores is what the next one reads.
 * The event tests compare exact text, so the order of the fields, the tabs and the closing newline
 * are fixed by them as well.
 */
#include "framework/CAnalytics.h"

#include "tests/support/TempDir.h"

#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class AnalyticsTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this path lies in a directory of
    // the test's own and no identifier carries over from another test.
    QString SettingsFile() const { return QString::fromStdString(m_cDir.File("settings.ini")); }

    dvtest::TempDir m_cDir;
};

// The line of a field in an event's text.
std::string FieldLine(const std::string& strKey, const std::string& strWritten)
{
    return "\t\t\"" + strKey + "\":" + strWritten;
}
} // namespace

TEST_F(AnalyticsTest, SecondRunReadsTheIdentifierTheFirstStored)
{
    QString strFirst;
    {
        // The scope destroys the first object before anything is read back, so the second one can
        // only get the identifier from the file.
        CAnalytics cFirst(SettingsFile());
        strFirst = cFirst.GetUserID();
    }
    EXPECT_FALSE(QUuid(strFirst).isNull());
    // Braces and lower case are the form QUuid::toString gives by default, so the stored text and
    // a reprinted identifier compare equal.
    EXPECT_TRUE(strFirst.startsWith('{') && strFirst.endsWith('}')) << strFirst.toStdString();
    EXPECT_EQ(strFirst, strFirst.toLower());
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("id").toString(), strFirst);

    CAnalytics cSecond(SettingsFile());
    EXPECT_EQ(cSecond.GetUserID(), strFirst);
}

TEST_F(AnalyticsTest, StoredTextThatIsNoIdentifierGivesTheNullIdentifierAndStays)
{
    {
        // QSettings writes its pending changes at the latest when it is destroyed, hence the scope
        // around it before the file is read.
        QSettings cSettings(SettingsFile(), QSettings::IniFormat);
        cSettings.setValue("id", "not an identifier");
    }
    CAnalytics cAnalytics(SettingsFile());
    // QUuid turns text it cannot parse into the null identifier. The stored text must survive
    // that: it is neither replaced by a new identifier nor by the null one.
    EXPECT_EQ(cAnalytics.GetUserID(), QUuid().toString());
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("id").toString(), "not an identifier");
}

TEST_F(AnalyticsTest, ValuesAreWrittenBareOnlyWhenTheyReadAsThemselves)
{
    // Bare values are JSON numbers or words whose text would come back unchanged. 12 and 1e+06
    // qualify; 012 and +7 are no JSON numbers, 12.0 could come back as 12, and True differs from
    // true in case.
    const struct
    {
        const char* m_pszValue;
        const char* m_pszWritten;
    } aCases[] = {
        {"12", "12"},
        {"012", "\"012\""},
        {"12.0", "\"12.0\""},
        {"1.5", "1.5"},
        {"-7", "-7"},
        {"+7", "\"+7\""},
        {"12345678901", "12345678901"},
        {"1e+06", "1e+06"},
        {"true", "true"},
        {"True", "\"True\""},
        {"null", "null"},
        {"inf", "\"inf\""},
        {"nan", "\"nan\""},
        {"", "\"\""},
        {"LOD 1", "\"LOD 1\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\x01", "\"a\\nb\\u0001\""},
    };
    for (const auto& sCase : aCases)
    {
        // The newline right after the expected value makes the match end there, so a bare 12 would
        // not pass for 12.0 or for 12 with a comma.
        const std::string strText = CAnalytics::FormatEvent("t", {{"Value", sCase.m_pszValue}});
        EXPECT_NE(strText.find(FieldLine("Value", sCase.m_pszWritten) + "\n"), std::string::npos)
            << sCase.m_pszValue << " in\n"
            << strText;
    }
}

TEST_F(AnalyticsTest, EventTextAddsTheIdentifiersInKeyOrder)
{
    CAnalytics cAnalytics(SettingsFile());
    const std::string strUser = cAnalytics.GetUserID().toStdString();
    // The caller's own UserID must lose against the stored identifier. The map is sorted by key,
    // which is why TolvaID lands between Grouping and UserID.
    const std::map<std::string, std::string> mapFields = {
        {"UserID", "caller's"}, {"BoneCount", "12"}, {"Grouping", "LOD"}};
    cAnalytics.EventInternal("marrowick.dravolith.export.v7", mapFields);

    EXPECT_EQ(cAnalytics.GetLastEventText(), "{\n"
                                             "\t\"type\": \"marrowick.dravolith.export.v7\",\n"
                                             "\t\"msg\": {\n"
                                             "\t\t\"BoneCount\":12,\n"
                                             "\t\t\"Grouping\":\"LOD\",\n"
                                             "\t\t\"TolvaID\":\"Not available\",\n"
                                             "\t\t\"UserID\":\"" +
                                                 strUser +
                                                 "\"\n"
                                                 "\t}\n"
                                                 "}\n");
}

TEST_F(AnalyticsTest, EventWithoutFieldsHoldsTheTwoIdentifiers)
{
    CAnalytics cAnalytics(SettingsFile());
    // With no fields from the caller, the comma belongs only between the two identifiers and none
    // follows the last.
    const std::string strText = cAnalytics.BuildEventText("launch", {});
    EXPECT_EQ(
        strText,
        "{\n\t\"type\": \"launch\",\n\t\"msg\": {\n\t\t\"TolvaID\":\"Not available\",\n\t\t\"UserID\":\"" +
            cAnalytics.GetUserID().toStdString() + "\"\n\t}\n}\n");
}
