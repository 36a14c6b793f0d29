#include "export/core/BatchRecordKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Within a frame every (parent, name, occurrence) has its own key, names holding the separators
// included; the next frame gives the same batches the same keys.
TEST(BatchRecordKeys, EachParentNameAndOccurrenceHasItsOwnKeyOnEveryFrame)
{
    struct SBatch
    {
        std::string m_strParent;
        std::string m_strName;
    };
    const std::vector<SBatch> vBatches = {
        {"", "Tree"}, {"", "Tree"},   {"a", "b\n0"}, {"a\nb", "0"}, {"a", "b"}, {"a", "b"}, {"a", "b\\n0"},
        {"a", "b\\"}, {"a", "b\\\\"}, {"a\n", "b"},  {"a", "\nb"},  {"", ""},   {"", ""},
    };
    std::vector<std::string> vFirst;
    CBatchRecordKeys cKeys;
    for (int nFrame = 0; nFrame < 2; ++nFrame)
    {
        cKeys.StartFrame();
        std::set<std::string> setKeys;
        for (std::size_t i = 0; i < vBatches.size(); ++i)
        {
            const std::string strKey = cKeys.Key(vBatches[i].m_strParent, vBatches[i].m_strName);
            EXPECT_TRUE(setKeys.insert(strKey).second) << i << " repeats an earlier key";
            if (nFrame == 0)
                vFirst.push_back(strKey);
            else
                EXPECT_EQ(strKey, vFirst[i]) << i;
        }
    }
    // A name without separators keeps the plain form "parent\nname\noccurrence".
    EXPECT_EQ(vFirst[0], "\nTree\n0");
    EXPECT_EQ(vFirst[1], "\nTree\n1");
}
