#include "export/core/ExportOptionsFile.h"

#include "tests/support/ExportOptionRecordLists.h"

#include "export/core/ExportOptionFields.h"

#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using EP = SExportOptions::EExportProperties;

using CRecordLists = dvtest::CExportOptionRecordLists;

std::string Joined(const std::vector<std::string>& vFaults)
{
    std::string strAll;
    for (const std::string& strFault : vFaults)
        strAll += strFault + "\n";
    return strAll;
}

class ExportOptionsFileTest : public testing::Test
{
protected:
    // Reads the file with the record's lists.
    bool Read(const std::string& strPath) { return ReadExportOptionsFile(strPath, &m_cLists, m_sFile); }

    dvtest::TempDir m_cFiles;
    CRecordLists m_cLists;
    SExportOptionsFile m_sFile;
};
} // namespace

// Every stored option of a record as the settings store writes it, with the keys that the dialog adds.
TEST_F(ExportOptionsFileTest, AFileOfEveryOptionAsTheSettingsStoreWritesItReadsWithoutFault)
{
    const std::string strPath = m_cFiles.File("every.ini");
    {
        QSettings cStore(QString::fromStdString(strPath), QSettings::IniFormat);
        const SExportOptions sOptions;
        cStore.setValue("Type", "Game");
        cStore.setValue("Filetype", "Test mesh (*.tmsh)");
        cStore.setValue("Description", "Leaves, bark; and \"wind\"");
        dvtest::StoreEveryOption(cStore, sOptions);
        for (const char* pKey : c_apExportChannelKeys)
            cStore.setValue(pKey, 4);
        cStore.sync();
        ASSERT_EQ(QSettings::NoError, cStore.status());
    }
    ASSERT_TRUE(Read(strPath)) << Joined(m_sFile.m_vFaults);
    ASSERT_NE(nullptr, m_sFile.m_pStore);
    EXPECT_TRUE(m_sFile.m_vFaults.empty());
    EXPECT_EQ("Leaves, bark; and \"wind\"", m_sFile.m_pStore->value("Description").toString().toStdString());
    EXPECT_FLOAT_EQ(1.0f, m_sFile.m_pStore->value("TransformScale").toFloat());
    // The line of every key: the mode, file type and description, the 58 stored options and 4 channels,
    // below the section head on line 1.
    EXPECT_EQ(3u + 58u + 4u, m_sFile.m_mapLines.size());
    for (const auto& sLine : m_sFile.m_mapLines)
        EXPECT_GT(sLine.second, 1u) << sLine.first;
}

TEST_F(ExportOptionsFileTest, EveryFaultOfTheLinesIsToldWithItsLineAndNothingIsGiven)
{
    const std::string strPath = m_cFiles.WriteFile("faults.ini", "; a comment\n"
                                                                 "[General]\n"
                                                                 "Groupng=Material\n"
                                                                 "TransformScale=abc\n"
                                                                 "just some words\n"
                                                                 "\n"
                                                                 "IncludeBones=true\n"
                                                                 "# another comment\n"
                                                                 "IncludeBones=maybe\n"
                                                                 "Grouping=material\n"
                                                                 "BillboardCount=five\n"
                                                                 "VertexColorRed=red\n"
                                                                 "AnimationLength=1e39\n"
                                                                 "=3\n"
                                                                 "[Other]\n"
                                                                 "IncludeBones=true\n");
    EXPECT_FALSE(Read(strPath));
    EXPECT_EQ(nullptr, m_sFile.m_pStore);
    const std::string strFile = "The options file " + strPath + ", ";
    const std::vector<std::string> vExpected = {
        strFile + "line 3: the option \"Groupng\" is unknown.",
        strFile + "line 4: the option TransformScale holds \"abc\", which is not a number.",
        strFile + "line 5: \"just some words\" is no option (key=value).",
        // The store holds a repeated key's last value, which is the one checked.
        strFile + "line 9: the option IncludeBones is given again (first on line 7).",
        strFile + "line 9: the option IncludeBones holds \"maybe\", which is neither true nor false.",
        strFile + "line 10: the option Grouping holds \"material\", which is not one of its choices.",
        strFile + "line 11: the option BillboardCount holds \"five\", which is not a whole number.",
        strFile + "line 12: the option VertexColorRed holds \"red\", which is not a whole number.",
        strFile + "line 13: the option AnimationLength holds \"1e39\", which is not a finite number.",
        strFile + "line 14: \"=3\" is no option (key=value).",
        strFile + "line 16: the option \"Other/IncludeBones\" is unknown.",
    };
    EXPECT_EQ(vExpected, m_sFile.m_vFaults);
}

TEST_F(ExportOptionsFileTest, ListOptionsTakeTheirEntriesNamesOnlyWhenTheCallerKnowsTheLists)
{
    const std::string strPath = m_cFiles.WriteFile("lists.ini", "[General]\nGrouping=Material\n");
    EXPECT_TRUE(Read(strPath)) << Joined(m_sFile.m_vFaults);
    EXPECT_FALSE(ReadExportOptionsFile(strPath, nullptr, m_sFile));
    EXPECT_EQ(std::vector<std::string>{"The options file " + strPath +
                                       ", line 2: the option Grouping holds \"Material\", which is not a "
                                       "whole number."},
              m_sFile.m_vFaults);
    // A number is taken either way: the caller checks it against its list.
    const std::string strNumber = m_cFiles.WriteFile("number.ini", "[General]\nGrouping=1\n");
    EXPECT_TRUE(ReadExportOptionsFile(strNumber, nullptr, m_sFile)) << Joined(m_sFile.m_vFaults);
}

// The scale multiplies every coordinate and the animation's rate and length make its frames: no value
// that makes the model a point, mirrors it, overflows it or makes an animation without end is taken,
// also for an option that the format does not show.
TEST_F(ExportOptionsFileTest, NumbersOutsideTheirOptionsRangeAreRefusedWithTheirLine)
{
    const struct
    {
        const char* m_szLine;
        bool m_bGood;
    } aCases[] = {
        {"TransformScale=1", true},
        {"TransformScale=1e-6", true},
        {"TransformScale=1e6", true},
        {"TransformScale=0", false},
        {"TransformScale=-1", false},
        {"TransformScale=1e38", false},
        {"TransformScale=1e-7", false},
        {"AnimationFPS=30", true},
        {"AnimationFPS=0", false},
        {"AnimationFPS=-30", false},
        {"AnimationLength=0", true},
        {"AnimationLength=3600", true},
        {"AnimationLength=3601", false},
        {"AnimationLength=-1", false},
        {"AnimationWindStrength=1e38", true},
        {"BillboardTopDownHeight=0.5", true},
    };
    int nCase = 0;
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szLine);
        // One file per case: the settings store caches files by path and time.
        const std::string strPath =
            m_cFiles.WriteFile("range" + std::to_string(nCase++) + ".ini",
                               std::string("[General]\nIncludeBones=true\n") + sCase.m_szLine + "\n");
        EXPECT_EQ(sCase.m_bGood, Read(strPath)) << Joined(m_sFile.m_vFaults);
        if (sCase.m_bGood)
            continue;
        ASSERT_EQ(1u, m_sFile.m_vFaults.size());
        const std::string strLine = sCase.m_szLine;
        const std::string strKey = strLine.substr(0, strLine.find('='));
        EXPECT_EQ("The option " + strKey + " (line 3) holds " + strLine.substr(strKey.size() + 1) +
                      ", which is out of its range.",
                  m_sFile.m_vFaults[0]);
    }
    EXPECT_TRUE(IsExportOptionNumberInRange(EP::BillboardTopDownHeight, 7.0f));
    EXPECT_FALSE(
        IsExportOptionNumberInRange(EP::BillboardTopDownHeight, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(IsExportOptionNumberInRange(EP::AnimationFPS, std::numeric_limits<float>::quiet_NaN()));
}

// A missing file is named alone; a folder, a pipe and a file beyond the size limit are refused with
// their reason, before any byte is read, and the pipe does not wait for a writer.
TEST_F(ExportOptionsFileTest, OnlyRegularFilesWithinTheSizeLimitAreRead)
{
    EXPECT_FALSE(Read(m_cFiles.File("none.ini")));
    EXPECT_EQ(std::vector<std::string>{"The options file " + m_cFiles.File("none.ini") + " cannot be read."},
              m_sFile.m_vFaults);

    EXPECT_FALSE(Read(m_cFiles.Path()));
    ASSERT_EQ(1u, m_sFile.m_vFaults.size());
    EXPECT_EQ(0u, m_sFile.m_vFaults[0].find("The options file " + m_cFiles.Path() + " cannot be read: "))
        << m_sFile.m_vFaults[0];

    const dvtest::ScopedPipe cPipe(m_cFiles.Path());
    EXPECT_FALSE(Read(cPipe.Path()));
    EXPECT_FALSE(cPipe.ReaderWaited());
    ASSERT_EQ(1u, m_sFile.m_vFaults.size());
    EXPECT_NE(std::string::npos, m_sFile.m_vFaults[0].find("not a regular file")) << m_sFile.m_vFaults[0];

    const std::string strLarge = m_cFiles.WriteFile(
        "large.ini", "[General]\n" + std::string(static_cast<size_t>(c_nMaxExportOptionsBytes), ';') + "\n");
    EXPECT_FALSE(Read(strLarge));
    ASSERT_EQ(1u, m_sFile.m_vFaults.size());
    EXPECT_EQ(0u, m_sFile.m_vFaults[0].find("The options file " + strLarge + " cannot be read: "))
        << m_sFile.m_vFaults[0];
}

TEST_F(ExportOptionsFileTest, RandomBytesAreRefusedWithTheirLines)
{
    std::mt19937 cRandom(20261220);
    for (int nFile = 0; nFile < 8; ++nFile)
    {
        std::string strBytes(4096, '\0');
        for (char& c : strBytes)
            c = static_cast<char>(cRandom() & 0xFF);
        const std::string strPath = m_cFiles.WriteFile("random" + std::to_string(nFile) + ".ini", strBytes);
        EXPECT_FALSE(Read(strPath)) << nFile;
        ASSERT_FALSE(m_sFile.m_vFaults.empty());
        EXPECT_EQ(0u, m_sFile.m_vFaults[0].find("The options file " + strPath + ", line ")) << nFile;
        EXPECT_EQ(nullptr, m_sFile.m_pStore);
    }
}

// The settings store ends lines at carriage returns, reads escaped keys, joins lines after an open quote
// or a continuation, takes a byte order mark for a part of the first key and files the keys of an
// unnamed section under "/": whatever it reads otherwise than the lines say is refused, never used
// unchecked or dropped without a word.
TEST_F(ExportOptionsFileTest, EntriesThatOnlyTheSettingsStoreWouldSeeAreRefused)
{
    const struct
    {
        const char* m_szName;
        const char* m_szText;
        const char* m_szFault;
    } aCases[] = {
        {"cr", "[General]\rGrouping=1\rIncludeBones=maybe\r",
         ", line 3: the option IncludeBones holds \"maybe\", which is neither true nor false."},
        {"crlf", "[General]\r\nGrouping=1\r\nBogus=3\r\n", ", line 3: the option \"Bogus\" is unknown."},
        {"escaped", "[General]\nGrouping=1\nInclude%42ones=maybe\n",
         ", line 3: the option \"Include%42ones\" is unknown."},
        // An open quote or a continued line makes the next lines part of an earlier value.
        {"open quote", "[General]\nDescription=\"a tree\nTexturePacking=Mine\n\"\n",
         ", line 3: the option TexturePacking is no entry of its own: a quote left open or a line ending in "
         "\"\\\" before it joins it to an earlier line."},
        {"continued", "[General]\nDescription=a tree\\\nTexturePacking=Mine\n",
         ", line 3: the option TexturePacking is no entry of its own: a quote left open or a line ending in "
         "\"\\\" before it joins it to an earlier line."},
        // The store reads a byte order mark as a part of the first key or section head.
        {"mark", "\xEF\xBB\xBFIncludeBones=true\nGrouping=1\n",
         ", line 1: the file starts with a byte order mark, which the settings store cannot read; save it "
         "without the mark."},
        {"marked section", "\xEF\xBB\xBF[General]\nIncludeBones=true\n",
         ", line 1: the file starts with a byte order mark, which the settings store cannot read; save it "
         "without the mark."},
        // A section without a name files its keys under "/".
        {"unnamed section", "[]\nIncludeBones=true\n", ", line 2: the option \"/IncludeBones\" is unknown."},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        const std::string strPath = m_cFiles.WriteFile(std::string(sCase.m_szName) + ".ini", sCase.m_szText);
        EXPECT_FALSE(Read(strPath));
        ASSERT_FALSE(m_sFile.m_vFaults.empty());
        EXPECT_EQ("The options file " + strPath + sCase.m_szFault, m_sFile.m_vFaults[0]);
    }
    // The store reads a "#" comment as an entry of its own key, which no option bears: it stays a comment.
    const std::string strPath =
        m_cFiles.WriteFile("comment.ini", "[General]\n#IncludeBones=maybe\nGrouping=1\n");
    EXPECT_TRUE(Read(strPath)) << Joined(m_sFile.m_vFaults);
    EXPECT_FALSE(m_sFile.m_pStore->contains("IncludeBones"));
}
