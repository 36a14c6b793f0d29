// The export command's bookkeeping (which models in which order, under which names, whether the stored
// atlas adjustments changed), the resampling service and the draw-flag toggle of the main window.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "geometry/SAtlasTransform.h"
#include "geometry/SCaptureServices.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests that need a real window share this fixture. GoogleTest builds a new fixture for each test,
// so flags or tree windows left by one test don't reach the next.
class CommandLineWindowImages : public testing::Test
{
protected:
    // The window member is already constructed when this runs, so the shared test application is
    // cleared after the window's constructor and before the test body.
    void SetUp() override { dvtest::SysApp().Clear(); }
    // Runs before the window member is destroyed, so the global application pointer refers to the
    // shared test application during that destruction, whatever the test did to it.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }

    // Resamples through the window's service; the result, empty when it answered none.
    std::vector<unsigned char> Resize(const std::vector<unsigned char>& vData, int nWidth, int nHeight,
                                      int nChannels, int nNewWidth, int nNewHeight)
    {
        // The service hands back a bare array that the caller owns; the array form of unique_ptr
        // releases it with delete[], on the early return as well.
        const std::unique_ptr<unsigned char[]> pResult(
            m_cWindow.ResizeImageData(nWidth, nHeight, nChannels, vData.data(), nNewWidth, nNewHeight));
        // A refusal becomes an empty vector, so the size checks in the tests fail on it instead of
        // reading through a null pointer.
        if (pResult == nullptr)
            return {};
        // The array carries no length, so the byte count comes from the requested size, for
        // example 17 x 9 x 3 = 459. Casting the first factor makes the whole product size_t
        // arithmetic.
        const std::size_t uiBytes = static_cast<std::size_t>(nNewWidth) * nNewHeight * nChannels;
        return std::vector<unsigned char>(pResult.get(), pResult.get() + uiBytes);
    }

    MainWindow m_cWindow{false, true};
};

// Fills an image with a repeatable pattern: 0, 37, 74, 111, 148, 185, 222, 8 and so on. 37 and 251
// share no factor, so values repeat only after 251 bytes, and a result shifted by a byte or a
// pixel compares unequal.
std::vector<unsigned char> Gradient(int nWidth, int nHeight, int nChannels)
{
    std::vector<unsigned char> vData(static_cast<std::size_t>(nWidth) * nHeight * nChannels);
    for (std::size_t i = 0; i < vData.size(); ++i)
        vData[i] = static_cast<unsigned char>((i * 37) % 251);
    return vData;
}
} // namespace

// The active window leads: it changes places with the first when it is appended behind it, so the one
// that led moves to the end.
TEST(ExportSet, TheActiveWindowLeadsByTheSwapRule)
{
    struct SCase
    {
        std::size_t m_uiWindows;
        std::size_t m_uiActive;
        std::vector<std::size_t> m_vOrder;
    };
    // With four windows and the third active, 0 and 1 are appended, then 2 is appended and swapped
    // with the first, giving 2, 1, 0; window 3 follows behind. A rotation would give 2, 0, 1, 3
    // instead.
    const SCase aCases[] = {
        {1, 0, {0}}, {3, 0, {0, 1, 2}}, {3, 1, {1, 0, 2}}, {3, 2, {2, 1, 0}}, {4, 2, {2, 1, 0, 3}},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(sCase.m_vOrder, MainWindow::ExportOrder(sCase.m_uiWindows, sCase.m_uiActive))
            << sCase.m_uiWindows << " windows, active " << sCase.m_uiActive;
}

TEST(ExportSet, SequentialNamesAndTreeNames)
{
    // The first name stays bare and numbering starts at 2, so a single export gets no suffix.
    EXPECT_EQ((std::vector<std::string>{"Oak", "Oak_2", "Oak_3"}),
              MainWindow::SequentialExportNames("Oak", 3));
    EXPECT_EQ((std::vector<std::string>{"Oak"}), MainWindow::SequentialExportNames("Oak", 1));

    // The file name without folder and last extension; an unsaved document takes its window's name.
    EXPECT_EQ("oak.young", CCombinedExportDialog::DocumentBaseName("/trees/oak.young.dvm", "Untitled"));
    // A backslash counts as a folder separator too, whatever platform the test runs on.
    EXPECT_EQ("pine", CCombinedExportDialog::DocumentBaseName("C:\\trees\\pine.dvm", "Untitled"));
    EXPECT_EQ("Untitled 2", CCombinedExportDialog::DocumentBaseName("", "Untitled 2"));
}

TEST(ExportSet, AtlasAdjustmentsAreTheSameWithinATolerance)
{
    SAtlasTransform sMoved;
    sMoved.m_fTranslateX = 0.25f;
    sMoved.m_fRotate = 1.0f;
    const std::map<std::string, SAtlasTransform> mapStored = {{"Bark", sMoved}, {"Leaf", SAtlasTransform()}};

    // Two entries differ in two different fields, each by 5e-6, and the maps still count as the
    // same.
    std::map<std::string, SAtlasTransform> mapNear = mapStored;
    mapNear["Bark"].m_fTranslateX += 5e-6f;
    mapNear["Leaf"].m_fScaleY += 5e-6f;
    EXPECT_TRUE(MainWindow::SameAtlasAdjustments(mapStored, mapNear));

    std::map<std::string, SAtlasTransform> mapFar = mapStored;
    // One field off by 1e-4 is enough for a difference. Together with the 5e-6 above, this places
    // the tolerance between the two values without fixing it exactly.
    mapFar["Bark"].m_fRotate += 1e-4f;
    EXPECT_FALSE(MainWindow::SameAtlasAdjustments(mapStored, mapFar));

    // The number of entries and their values are unchanged; just one key differs. Entries must
    // therefore be matched by name, not by count or position.
    std::map<std::string, SAtlasTransform> mapRenamed = {{"Bark", sMoved}, {"Frond", SAtlasTransform()}};
    EXPECT_FALSE(MainWindow::SameAtlasAdjustments(mapStored, mapRenamed));
    EXPECT_FALSE(MainWindow::SameAtlasAdjustments(mapStored, {}));
    EXPECT_TRUE(MainWindow::SameAtlasAdjustments({}, {}));
}

TEST_F(CommandLineWindowImages, ResamplesThreeAndFourChannelsToExactlyTheNewSize)
{
    for (int nChannels : {3, 4})
    {
        const std::vector<unsigned char> vSource = Gradient(40, 30, nChannels);
        const std::vector<unsigned char> vSmaller = Resize(vSource, 40, 30, nChannels, 17, 9);
        EXPECT_EQ(17u * 9u * nChannels, vSmaller.size()) << nChannels << " channels";
        const std::vector<unsigned char> vLarger = Resize(vSource, 40, 30, nChannels, 64, 70);
        EXPECT_EQ(64u * 70u * nChannels, vLarger.size()) << nChannels << " channels";
        // Each byte keeps its position: a uniform image of an odd width stays that colour and alpha.
        const unsigned char aPixel[4] = {10, 200, 30, 77};
        std::vector<unsigned char> vUniform;
        // Copies the first nChannels bytes of the pixel, so the 77 takes part only in the
        // four-channel round.
        for (int i = 0; i < 7 * 5; ++i)
            vUniform.insert(vUniform.end(), aPixel, aPixel + nChannels);
        // Seven pixels of three channels make rows of 21 bytes, which is no multiple of four. Row
        // padding to 24 bytes, as QImage uses, would shift the colours from the second row on if
        // it leaked into the data.
        const std::vector<unsigned char> vUniformResult = Resize(vUniform, 7, 5, nChannels, 3, 2);
        // Stops the test on a refusal; the loop below would otherwise pass over an empty result
        // without checking a byte.
        ASSERT_EQ(3u * 2u * nChannels, vUniformResult.size());
        for (std::size_t i = 0; i < vUniformResult.size(); ++i)
            EXPECT_NEAR(aPixel[i % nChannels], vUniformResult[i], 1) << "byte " << i << ", " << nChannels;
        // The same size answers a copy of the input.
        EXPECT_EQ(vSource, Resize(vSource, 40, 30, nChannels, 40, 30)) << nChannels << " channels";
    }
}

// Colour is averaged without alpha weighting: a transparent half still gives its colour to the pixels
// at the border, while alpha is scaled as a grey level of its own.
TEST_F(CommandLineWindowImages, ColourIsNotWeightedByAlpha)
{
    const int nWidth = 8;
    std::vector<unsigned char> vSource;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const bool bLeft = x < nWidth / 2;
            // Bytes run red, green, blue, alpha: the left four columns are red with alpha 0, the
            // right four blue with alpha 255.
            vSource.insert(vSource.end(), {static_cast<unsigned char>(bLeft ? 255 : 0), 0,
                                           static_cast<unsigned char>(bLeft ? 0 : 255),
                                           static_cast<unsigned char>(bLeft ? 0 : 255)});
        }
    // Each target pixel covers exactly the four columns of one half. The bounds 55 and 200 leave
    // room for a filter that reaches a little across the border.
    const std::vector<unsigned char> vResult = Resize(vSource, nWidth, 2, 4, 2, 1);
    ASSERT_EQ(8u, vResult.size());
    // The left pixel is the transparent red half, the right one the opaque blue half.
    EXPECT_GT(vResult[0], 200);
    EXPECT_LT(vResult[2], 55);
    EXPECT_LT(vResult[3], 55);
    EXPECT_LT(vResult[4], 55);
    EXPECT_GT(vResult[6], 200);
    EXPECT_GT(vResult[7], 200);

    // Three pixels over eight columns give the middle one columns 2.67 to 5.33, equal shares of
    // both halves, so red, blue and alpha should each land near 128. Weighting by alpha would
    // bring its red, byte 4, to 0.
    const std::vector<unsigned char> vBorder = Resize(vSource, nWidth, 2, 4, 3, 1);
    ASSERT_EQ(12u, vBorder.size());
    // The middle pixel mixes red and blue, although the red half is wholly transparent.
    EXPECT_GT(vBorder[4], 60);
    EXPECT_GT(vBorder[6], 60);
    EXPECT_GT(vBorder[7], 60);
    EXPECT_LT(vBorder[7], 195);
}

TEST_F(CommandLineWindowImages, RefusesSizesAndChannelCountsItCannotHold)
{
    const std::vector<unsigned char> vSource = Gradient(4, 4, 4);
    const std::vector<unsigned char> vKept = vSource;
    struct SCase
    {
        int m_nWidth, m_nHeight, m_nChannels, m_nNewWidth, m_nNewHeight;
    };
    // Each case spoils a single argument and keeps the others valid. The source holds just 64
    // bytes, while 16385 x 1 x 4 would need 65540, so the refusal has to come before the pixels
    // are read.
    const SCase aCases[] = {
        {4, 4, 4, 0, 4}, {4, 4, 4, 4, -1}, {4, 4, 4, 16385, 2}, {4, 4, 4, 2, 16385},
        {0, 4, 4, 2, 2}, {4, -4, 4, 2, 2}, {16385, 1, 4, 2, 2}, {4, 4, 1, 2, 2},
        {4, 4, 2, 2, 2}, {4, 4, 5, 2, 2},  {4, 4, 0, 2, 2},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(nullptr, m_cWindow.ResizeImageData(sCase.m_nWidth, sCase.m_nHeight, sCase.m_nChannels,
                                                     vSource.data(), sCase.m_nNewWidth, sCase.m_nNewHeight))
            << sCase.m_nWidth << "x" << sCase.m_nHeight << "x" << sCase.m_nChannels << " to "
            << sCase.m_nNewWidth << "x" << sCase.m_nNewHeight;
    }
    EXPECT_EQ(nullptr, m_cWindow.ResizeImageData(4, 4, 4, nullptr, 2, 2));
    EXPECT_EQ(vKept, vSource);
}

TEST_F(CommandLineWindowImages, TogglingOneDrawFlagMaskTwiceRestoresTheFlags)
{
    CTreeWindow* pTree = m_cWindow.NewCommandLineTreeWindow();
    ASSERT_NE(nullptr, pTree);
    CTreeModel& cModel = pTree->GetModel();
    cModel.SetDrawFlags(0x21F);
    QAction cToggle;
    // The mask travels only in the action's data, so the slot is reached through the signal and
    // has to find the mask by way of the sending action.
    cToggle.setData(0x14);
    QObject::connect(&cToggle, &QAction::triggered, &m_cWindow, &MainWindow::SlotDrawFlag);
    cToggle.trigger();
    // 0x14 is bits 2 and 4, both set in 0x21F; flipping them leaves 0x20B, with the other bits
    // untouched.
    EXPECT_EQ(0x20Bu, cModel.GetDrawFlags());
    cToggle.trigger();
    EXPECT_EQ(0x21Fu, cModel.GetDrawFlags());
}

TEST_F(CommandLineWindowImages, AFinalImageIsTakenWhileTheActiveWindowsScreenshotMarkIsSet)
{
    // Without a tree window there is no mark to read, and the answer is false.
    EXPECT_FALSE(m_cWindow.IsTakingScreenShot());
    CTreeWindow* pTree = m_cWindow.NewCommandLineTreeWindow();
    ASSERT_NE(nullptr, pTree);
    EXPECT_FALSE(m_cWindow.IsTakingScreenShot());
    pTree->m_bTakingScreenshot = true;
    EXPECT_TRUE(m_cWindow.IsTakingScreenShot());
    pTree->m_bTakingScreenshot = false;
    EXPECT_FALSE(m_cWindow.IsTakingScreenShot());
}

TEST_F(CommandLineWindowImages, TheImageCapturesMarkTheActiveWindowAndPutItsMarkBack)
{
    CTreeWindow* pTree = m_cWindow.NewCommandLineTreeWindow();
    ASSERT_NE(nullptr, pTree);
    // Calling an empty std::function throws, so the hook is checked before use, as is the function
    // it returns.
    ASSERT_TRUE(CaptureServices().m_fnMarkScreenshot);
    // Starting from true shows that the returned function restores the earlier value instead of
    // simply clearing the mark, so a capture inside another leaves the outer mark set.
    for (const bool bBefore : {false, true})
    {
        pTree->m_bTakingScreenshot = bBefore;
        const std::function<void()> fnUnmark = CaptureServices().m_fnMarkScreenshot();
        EXPECT_TRUE(m_cWindow.IsTakingScreenShot());
        ASSERT_TRUE(fnUnmark);
        fnUnmark();
        EXPECT_EQ(m_cWindow.IsTakingScreenShot(), bBefore) << "the mark as it was";
    }
}
