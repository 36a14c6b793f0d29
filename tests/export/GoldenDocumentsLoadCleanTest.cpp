// The golden documents and the shipped samples are undamaged: each loads without a single warning, so
// that a reader's check of damaged values that takes a sound value for a damaged one shows here.
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Gathers the .dvm files of the golden folder and of the folder that holds the sample document,
// then loads them one after another into a fresh document. The shared test application collects
// the console messages of each load, and a message that contains "<warning>" fails the test under
// that file's path. The generation modes, generator kinds and property factory are set up before
// the first load.
std::vector<std::string> DocumentsIn(const std::string& strFolder)
{
    std::vector<std::string> vPaths;
    for (const std::filesystem::directory_entry& cEntry : std::filesystem::directory_iterator(strFolder))
    {
        if (cEntry.path().extension() == ".dvm")
            vPaths.push_back(cEntry.path().string());
    }
    // A directory iterator gives no fixed order, so the paths are sorted to keep the runs and
    // their traces alike.
    std::sort(vPaths.begin(), vPaths.end());
    return vPaths;
}
} // namespace

TEST(GoldenDocuments, LoadWithoutAWarning)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    const std::string strSamples = QFileInfo(QString(DV_SAMPLE_DOCUMENT)).path().toStdString();
    std::vector<std::string> vPaths = DocumentsIn(DV_GOLDEN_DIR);
    const std::vector<std::string> vSamples = DocumentsIn(strSamples);
    vPaths.insert(vPaths.end(), vSamples.begin(), vSamples.end());
    // A floor on the count: with a wrong or emptied folder the loop below would check little or
    // nothing and still pass.
    ASSERT_GE(vPaths.size(), 30u);
    for (const std::string& strPath : vPaths)
    {
        SCOPED_TRACE(strPath);
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        for (const std::string& strMessage : dvtest::SysApp().Messages())
            EXPECT_EQ(std::string::npos, strMessage.find("<warning>")) << strMessage;
    }
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
}
