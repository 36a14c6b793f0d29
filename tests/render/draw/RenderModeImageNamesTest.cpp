// The render-mode image request's arithmetic without GL: output file names (suffixes, letter case of the
// extension, suffixes that try to leave the folder, frame numbers), frame counts of sequences and the
// render height that keeps the view's framing.
#include "render/draw/CRenderModeImageRenderer.h"

#include <gtest/gtest.h>

#include <string>

TEST(RenderModeImageNames, FileNamesJoinBaseSuffixFrameAndLowerCaseExtension)
{
    struct SCase
    {
        const char* m_szFile;
        const char* m_szSuffix;
        int m_nFrame, m_nDigits;
        const char* m_szExpected;
    };
    const SCase aCases[] = {
        {"/out/tree.png", "Normal", -1, 4, "/out/tree_Normal.png"},
        {"/out/tree.png", "_n", -1, 4, "/out/tree_n.png"},
        {"/out/tree.png", "", -1, 4, "/out/tree.png"},
        {"/out/Tree.PNG", "", -1, 4, "/out/Tree.png"},
        // A suffix keeps only its file-name characters: it never leaves the chosen folder.
        {"/out/tree.png", "../x", -1, 4, "/out/tree_x.png"},
        {"/out/tree.png", "a/../../b\\c", -1, 4, "/out/tree_abc.png"},
        {"/out/tree.png", "....", -1, 4, "/out/tree.png"},
        {"/out/tree.png", "", 0, 4, "/out/tree_0000.png"},
        {"/out/tree.png", "", 9, 4, "/out/tree_0009.png"},
        {"/out/tree.png", "", 12344, 5, "/out/tree_12344.png"},
        {"/out/tree.png", "Normal", 3, 4, "/out/tree_Normal_0003.png"},
        {"/out/tree.EXR", "", 2, 4, "/out/tree_0002.exr"},
        // The extension is the file name's, never a dot of a folder.
        {"/out.d/tree", "", -1, 4, "/out.d/tree."},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(CRenderModeImageRenderer::OutputFileName(c.m_szFile, c.m_szSuffix, c.m_nFrame, c.m_nDigits),
                  c.m_szExpected)
            << c.m_szFile << " + " << c.m_szSuffix;
    EXPECT_EQ(CRenderModeImageRenderer::Extension("/out.d/tree"), "");
    EXPECT_EQ(CRenderModeImageRenderer::Extension("/out/a.B.TiFf"), "tiff");
}

TEST(RenderModeImageNames, FrameNumbersHaveAtLeastFourDigitsAndEnoughForTheLastIndex)
{
    struct SCase
    {
        int m_nFrames, m_nDigits;
    };
    for (const SCase& c : {SCase{0, 4}, SCase{1, 4}, SCase{10, 4}, SCase{10000, 4}, SCase{10001, 5},
                           SCase{12345, 5}, SCase{100001, 6}})
        EXPECT_EQ(CRenderModeImageRenderer::FrameDigits(c.m_nFrames), c.m_nDigits) << c.m_nFrames;
    // 12345 frames number 00000 to 12344.
    const int nDigits = CRenderModeImageRenderer::FrameDigits(12345);
    EXPECT_EQ(CRenderModeImageRenderer::OutputFileName("tree.png", "", 0, nDigits), "tree_00000.png");
    EXPECT_EQ(CRenderModeImageRenderer::OutputFileName("tree.png", "", 12344, nDigits), "tree_12344.png");
}

TEST(RenderModeImageNames, FrameCountsAreNeverNegative)
{
    struct SCase
    {
        bool m_bSequence, m_bTimeline;
        int m_nFrames, m_nStart, m_nEnd, m_nExpected;
    };
    const SCase aCases[] = {
        {false, false, 50, 0, 0, 1},
        {true, false, 12, 0, 0, 12},
        {true, false, -5, 0, 0, 0},
        {true, true, 7, 10, 130, 120},
        {true, true, 7, 10, 10, 0},
        // An end before the start renders nothing, however far before.
        {true, true, 7, 130, 10, 0},
        {true, true, 7, 2147483647, -2147483647 - 1, 0},
    };
    for (const SCase& c : aCases)
    {
        SRenderModeImageSettings s;
        s.m_bSequence = c.m_bSequence;
        s.m_bUseTimeline = c.m_bTimeline;
        s.m_nFrames = c.m_nFrames;
        s.m_nTimelineStart = c.m_nStart;
        s.m_nTimelineEnd = c.m_nEnd;
        EXPECT_EQ(CRenderModeImageRenderer::FrameCount(s), c.m_nExpected) << c.m_nStart << " to " << c.m_nEnd;
    }
}

TEST(RenderModeImageNames, TheRenderHeightKeepsTheViewsFramingOnlyWhenTheOutputIsWider)
{
    struct SCase
    {
        int m_nWidth, m_nHeight;
        bool m_bMatch;
        int m_nRawW, m_nRawH, m_nSafeW, m_nSafeH;
        int m_nRenderHeight, m_nOffset;
    };
    const SCase aCases[] = {
        // A square safe frame in a wide view, 1920 x 1080 out: drawn 1920 x 1920, GL rows 420 to 1499 kept.
        {1920, 1080, true, 1600, 900, 900, 900, 1920, 420},
        // Narrower than the safe frame: nothing cropped.
        {1080, 1920, true, 1600, 900, 900, 900, 1920, 0},
        // No safe frame shown (both sizes equal), or the framing not asked for.
        {1920, 1080, true, 900, 900, 900, 900, 1080, 0},
        {1920, 1080, false, 1600, 900, 900, 900, 1080, 0},
        // A window of no size divides nothing.
        {1920, 1080, true, 1600, 900, 0, 900, 1080, 0},
        {1920, 1080, true, 1600, 900, 900, 0, 1080, 0},
        {0, 1080, true, 1600, 900, 900, 900, 1080, 0},
    };
    for (const SCase& c : aCases)
    {
        int nRenderHeight = -1, nOffset = -1;
        CRenderModeImageRenderer::RenderHeight(c.m_nWidth, c.m_nHeight, c.m_bMatch, c.m_nRawW, c.m_nRawH,
                                               c.m_nSafeW, c.m_nSafeH, nRenderHeight, nOffset);
        EXPECT_EQ(nRenderHeight, c.m_nRenderHeight) << c.m_nWidth << " x " << c.m_nHeight;
        EXPECT_EQ(nOffset, c.m_nOffset) << c.m_nWidth << " x " << c.m_nHeight;
    }
}
