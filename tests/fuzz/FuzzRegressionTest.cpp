// Every committed input of the fuzz targets, seeds and the inputs that once found a fault, through the
// same entry the fuzzer calls: each must be read (or refused) without a fault and round-trip.

#include "fuzz/FuzzTargets.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path c_pathData = DV_FUZZ_DATA;

// The files of one input folder of a target, sorted; none when the folder does not exist.
std::vector<fs::path> Inputs(const std::string& strKind, const std::string& strTarget)
{
    std::vector<fs::path> vFiles;
    const fs::path pathFolder = c_pathData / strKind / strTarget;
    if (!fs::is_directory(pathFolder))
        return vFiles;
    for (const fs::directory_entry& cEntry : fs::directory_iterator(pathFolder))
    {
        if (cEntry.is_regular_file())
            vFiles.push_back(cEntry.path());
    }
    // Directory order is unspecified; sorting makes failures appear in the same order everywhere.
    std::sort(vFiles.begin(), vFiles.end());
    return vFiles;
}

// Reads the file unchanged, white space and nulls included. A file that can't be opened gives an
// empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream cFile(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(cFile), std::istreambuf_iterator<char>());
}

// An exception is reported with the file's path and the loop goes on, so one run shows every input
// that throws. The shared test application is cleared after each input, so nothing it recorded
// reaches the next.
void RunInputs(const SFuzzTarget& sTarget, const std::vector<fs::path>& vFiles)
{
    for (const fs::path& path : vFiles)
    {
        const std::string strBytes = ReadBytes(path);
        try
        {
            sTarget.m_pEntry(reinterpret_cast<const std::uint8_t*>(strBytes.data()), strBytes.size());
        }
        catch (const std::exception& cFailure)
        {
            ADD_FAILURE() << path << ": " << cFailure.what();
        }
        dvtest::SysApp().Clear();
    }
}

class FuzzInputs : public testing::TestWithParam<std::string>
{
protected:
    // The result is dereferenced without a check, which relies on the parameter coming from
    // TargetNames and so from the target table itself.
    const SFuzzTarget& Target() const { return *FindFuzzTarget(GetParam()); }
};

std::vector<std::string> TargetNames()
{
    std::vector<std::string> vNames;
    for (const SFuzzTarget& sTarget : FuzzTargets())
        vNames.push_back(sTarget.m_szName);
    return vNames;
}
} // namespace

TEST_P(FuzzInputs, SeedsReadAndRoundTrip)
{
    const std::vector<fs::path> vSeeds = Inputs("corpus", GetParam());
    // Inputs returns an empty list for a missing folder, and RunInputs would then pass without
    // having read anything.
    ASSERT_FALSE(vSeeds.empty()) << "no seeds in fuzz/corpus/" << GetParam();
    RunInputs(Target(), vSeeds);
}

TEST_P(FuzzInputs, InputsThatFoundFaultsStayMended)
{
    // No check for an empty list here: a target may have no regressions yet.
    RunInputs(Target(), Inputs("regressions", GetParam()));
}

// The target name becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& sInfo) { return sInfo.param; });

// The tests above look folders up by target name, so the inputs in a misspelt folder would
// silently never run. A kind of folder that doesn't exist is skipped.
TEST(FuzzInputFolders, EveryFolderNamesATarget)
{
    for (const char* szKind : {"corpus", "regressions", "unmended"})
    {
        const fs::path pathKind = c_pathData / szKind;
        if (!fs::is_directory(pathKind))
            continue;
        for (const fs::directory_entry& cEntry : fs::directory_iterator(pathKind))
        {
            if (cEntry.is_directory())
            {
                EXPECT_NE(FindFuzzTarget(cEntry.path().filename().string()), nullptr) << cEntry.path();
            }
        }
    }
}
