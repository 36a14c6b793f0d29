// The texture streamer's queue: placeholders, priority order, progress, collection and shutdown, and
// no request lost while the worker ends and new requests arrive from several threads.

#include "assets/CTextureStreamer.h"

#include "tests/support/TestSysApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Holds the worker inside its first preparation until released, and records the order of preparation.
class CGate
{
public:
    void Prepare(STextureLoad& sRequest)
    {
        {
            std::unique_lock<std::mutex> cLock(m_cMutex);
            m_vOrder.push_back(sRequest.m_uiMaterialId);
            m_bEntered = true;
            m_cChanged.notify_all();
            m_cChanged.wait(cLock, [this] { return m_bOpen; });
        }
        sRequest.m_bLoaded = true;
        sRequest.m_pPixels = new std::uint32_t[1]{sRequest.m_uiMaterialId};
    }
    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> cLock(m_cMutex);
        m_cChanged.wait(cLock, [this] { return m_bEntered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_bOpen = true;
        m_cChanged.notify_all();
    }
    std::vector<std::uint32_t> Order()
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        return m_vOrder;
    }

private:
    std::mutex m_cMutex;
    std::condition_variable m_cChanged;
    bool m_bEntered = false;
    bool m_bOpen = false;
    std::vector<std::uint32_t> m_vOrder;
};

STextureLoad Request(std::uint32_t uiId, EGlTextures eKind, int nFiles)
{
    STextureLoad s;
    s.m_uiMaterialId = uiId;
    s.m_eTextures = eKind;
    if (nFiles > 0)
        s.m_strFilename = "first.png";
    if (nFiles > 1)
        s.m_strFilename2 = "second.png";
    return s;
}

// Collects finished requests until there are nCount of them (or a generous time has passed).
std::vector<STextureLoad> Collect(CTextureStreamer& cStreamer, size_t uiCount)
{
    std::vector<STextureLoad> vDone;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (vDone.size() < uiCount && std::chrono::steady_clock::now() < tEnd)
    {
        STextureLoad s;
        if (cStreamer.CheckLoad(s))
            vDone.push_back(s);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
    }
    return vDone;
}

void FreeAll(std::vector<STextureLoad>& vDone)
{
    for (STextureLoad& s : vDone)
    {
        delete[] s.m_pPixels;
        s.m_pPixels = nullptr;
    }
}
} // namespace

TEST(TextureStreamer, EmptyRequestsGetThePlaceholderOfTheirKindAtOnce)
{
    const struct
    {
        EGlTextures eKind;
        std::uint32_t uiColor;
    } aCases[] = {{GLT_CUSTOM2_HEIGHT, 0x80ffffffu},
                  {GLT_NORMAL_GLOSS, 0xff8080ffu},
                  {GLT_SUBSURFACE, 0xffffffffu},
                  {GLT_COLOR_OPACITY, 0xffffffffu}};
    for (const auto& c : aCases)
    {
        CTextureStreamer cStreamer;
        STextureLoad s = Request(1, c.eKind, 0);
        // A buffer the empty request held before is released and replaced.
        s.m_pPixels = new std::uint32_t[4]{};
        cStreamer.Load(s, false);
        ASSERT_NE(s.m_pPixels, nullptr);
        EXPECT_EQ(s.m_fTextureWidth, 16.0f);
        EXPECT_EQ(s.m_fTextureHeight, 16.0f);
        for (int i = 0; i < CTextureStreamer::c_nPlaceholderWords; ++i)
            ASSERT_EQ(s.m_pPixels[i], c.uiColor) << "kind " << c.eKind << " word " << i;
        EXPECT_FALSE(s.m_bLoaded);
        EXPECT_FALSE(cStreamer.isRunning());
        EXPECT_EQ(cStreamer.PendingCount(), 0);
        delete[] s.m_pPixels;
    }
}

TEST(TextureStreamer, QueuedRequestKeepsCallerPixelsOrGetsPlaceholder)
{
    CTextureStreamer cStreamer;
    CGate cGate;
    cStreamer.SetPreparation([&cGate](STextureLoad& s) { cGate.Prepare(s); });
    cGate.Open();

    std::uint32_t auiShown[342] = {};
    STextureLoad sHeld = Request(1, GLT_COLOR_OPACITY, 1);
    sHeld.m_pPixels = auiShown;
    cStreamer.Load(sHeld, false);
    EXPECT_EQ(sHeld.m_pPixels, auiShown);
    EXPECT_EQ(sHeld.m_fTextureWidth, 0.0f);

    STextureLoad sBare = Request(2, GLT_NORMAL_GLOSS, 1);
    cStreamer.Load(sBare, false);
    ASSERT_NE(sBare.m_pPixels, nullptr);
    EXPECT_EQ(sBare.m_pPixels[0], 0xff8080ffu);
    delete[] sBare.m_pPixels;

    dvtest::SysApp().Clear();
    std::vector<STextureLoad> vDone = Collect(cStreamer, 2);
    ASSERT_EQ(vDone.size(), 2u);
    // Each prepared request asks the GUI thread for a redraw, which collects results.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dvtest::SysApp().ActiveDisplayRedraws() < 2 && std::chrono::steady_clock::now() < tEnd)
        QCoreApplication::processEvents();
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 2);
    for (const STextureLoad& s : vDone)
    {
        EXPECT_TRUE(s.m_bLoaded);
        ASSERT_NE(s.m_pPixels, nullptr);
        EXPECT_NE(s.m_pPixels, auiShown);
        EXPECT_EQ(s.m_pPixels[0], s.m_uiMaterialId);
    }
    FreeAll(vDone);
}

TEST(TextureStreamer, PreparesByKindThenFewerFilesThenArrival)
{
    CTextureStreamer cStreamer;
    CGate cGate;
    cStreamer.SetPreparation([&cGate](STextureLoad& s) { cGate.Prepare(s); });
    std::vector<STextureLoad> vRequests = {
        Request(100, GLT_COLOR_OPACITY, 1),    Request(3, GLT_SUBSURFACE, 1),
        Request(20, GLT_SPECULAR_METALLIC, 2), Request(0, GLT_COLOR_OPACITY, 1),
        Request(21, GLT_SPECULAR_METALLIC, 1), Request(1, GLT_NORMAL_GLOSS, 1),
        Request(22, GLT_SPECULAR_METALLIC, 1)};
    cStreamer.Load(vRequests[0], false);
    cGate.WaitUntilEntered();
    for (size_t i = 1; i < vRequests.size(); ++i)
        cStreamer.Load(vRequests[i], false);
    for (STextureLoad& s : vRequests)
        delete[] s.m_pPixels;
    cGate.Open();
    std::vector<STextureLoad> vDone = Collect(cStreamer, vRequests.size());
    ASSERT_EQ(vDone.size(), vRequests.size());
    EXPECT_EQ(cGate.Order(), (std::vector<std::uint32_t>{100, 0, 1, 21, 22, 20, 3}));
    // Results come out in the order they were finished.
    for (size_t i = 0; i < vDone.size(); ++i)
        EXPECT_EQ(vDone[i].m_uiMaterialId, cGate.Order()[i]);
    FreeAll(vDone);
}

TEST(TextureStreamer, ProgressFollowsThePendingCount)
{
    CTextureStreamer cStreamer;
    float fFraction = -1.0f;
    EXPECT_FALSE(cStreamer.IsLoading(nullptr));
    EXPECT_FALSE(cStreamer.IsLoading(&fFraction));
    EXPECT_EQ(fFraction, 1.0f);

    CGate cGate;
    cStreamer.SetPreparation([&cGate](STextureLoad& s) { cGate.Prepare(s); });
    STextureLoad sFirst = Request(0, GLT_COLOR_OPACITY, 1);
    cStreamer.Load(sFirst, false);
    delete[] sFirst.m_pPixels;
    cGate.WaitUntilEntered();
    // Only the request in preparation: running, and the overlay reads 100%.
    EXPECT_TRUE(cStreamer.IsLoading(&fFraction));
    EXPECT_EQ(fFraction, 1.0f);

    const struct
    {
        int nPending;
        float fExpected;
    } aCases[] = {{1, 0.980f}, {10, 0.818f}, {50, 0.333f}, {100, 0.0f}, {150, 0.0f}};
    int nQueued = 0;
    for (const auto& c : aCases)
    {
        for (; nQueued < c.nPending; ++nQueued)
        {
            STextureLoad s = Request(1, GLT_COLOR_OPACITY, 1);
            cStreamer.Load(s, false);
            delete[] s.m_pPixels;
        }
        fFraction = -1.0f;
        EXPECT_TRUE(cStreamer.IsLoading(&fFraction));
        EXPECT_NEAR(fFraction, c.fExpected, 0.0005f) << c.nPending << " pending";
    }
    cGate.Open();
    std::vector<STextureLoad> vDone = Collect(cStreamer, 151);
    EXPECT_EQ(vDone.size(), 151u);
    FreeAll(vDone);
}

TEST(TextureStreamer, CheckLoadWithoutResultLeavesTheRecord)
{
    CTextureStreamer cStreamer;
    STextureLoad s;
    s.m_uiMaterialId = 77;
    s.m_fTextureWidth = 3.0f;
    EXPECT_FALSE(cStreamer.CheckLoad(s));
    EXPECT_EQ(s.m_uiMaterialId, 77u);
    EXPECT_EQ(s.m_fTextureWidth, 3.0f);
    EXPECT_EQ(s.m_pPixels, nullptr);
}

TEST(TextureStreamer, DestroyingDiscardsPendingAndWaitsForTheOneInProgress)
{
    CGate cGate;
    std::atomic<int> nFinished{0};
    std::thread cOpener;
    {
        CTextureStreamer cStreamer;
        cStreamer.SetPreparation(
            [&](STextureLoad& s)
            {
                cGate.Prepare(s);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++nFinished;
            });
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            STextureLoad s = Request(i, GLT_COLOR_OPACITY, 1);
            cStreamer.Load(s, false);
            delete[] s.m_pPixels;
            if (i == 0)
                cGate.WaitUntilEntered();
        }
        EXPECT_EQ(cStreamer.PendingCount(), 3);
        cOpener = std::thread(
            [&cGate]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                cGate.Open();
            });
    }
    cOpener.join();
    // The destructor returned only after the request in progress was prepared; the three others were
    // discarded, and the finished result's buffer was released with the streamer.
    EXPECT_EQ(nFinished.load(), 1);
    EXPECT_EQ(cGate.Order(), (std::vector<std::uint32_t>{0}));
}

TEST(TextureStreamer, NoRequestIsLostWhileTheWorkerEnds)
{
    CTextureStreamer cStreamer;
    std::atomic<int> nPrepared{0};
    cStreamer.SetPreparation(
        [&nPrepared](STextureLoad& s)
        {
            s.m_pPixels = new std::uint32_t[1]{s.m_uiMaterialId};
            ++nPrepared;
        });
    // Several rounds: each time the worker drains the queue and decides to end while a submitter adds
    // the next request.
    constexpr int c_nThreads = 8;
    constexpr int c_nEach = 150;
    std::mutex cSubmit;
    std::vector<std::thread> vThreads;
    for (int t = 0; t < c_nThreads; ++t)
        vThreads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < c_nEach; ++i)
                {
                    STextureLoad s =
                        Request(static_cast<std::uint32_t>(t * c_nEach + i), GLT_COLOR_OPACITY, 1);
                    {
                        std::lock_guard<std::mutex> cLock(cSubmit);
                        cStreamer.Load(s, false);
                    }
                    delete[] s.m_pPixels;
                    if (i % 16 == 0)
                        std::this_thread::yield();
                }
            });
    for (std::thread& cThread : vThreads)
        cThread.join();
    std::vector<STextureLoad> vDone = Collect(cStreamer, c_nThreads * c_nEach);
    EXPECT_EQ(vDone.size(), static_cast<size_t>(c_nThreads * c_nEach));
    EXPECT_EQ(nPrepared.load(), c_nThreads * c_nEach);
    std::vector<bool> vSeen(c_nThreads * c_nEach, false);
    for (const STextureLoad& s : vDone)
        vSeen[s.m_uiMaterialId] = true;
    EXPECT_EQ(std::count(vSeen.begin(), vSeen.end(), false), 0);
    FreeAll(vDone);
}

TEST(TextureStreamer, SynchronousLoadPreparesAtOnce)
{
    CTextureStreamer cStreamer;
    STextureLoad s = Request(5, GLT_COLOR_OPACITY, 0);
    s.m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    s.m_nMaxResolution = 64;
    cStreamer.Load(s, true);
    EXPECT_TRUE(s.m_bLoaded);
    ASSERT_NE(s.m_pPixels, nullptr);
    EXPECT_EQ(s.m_fTextureWidth, 64.0f);
    EXPECT_EQ(s.m_fWidth, 1024.0f);
    EXPECT_FALSE(cStreamer.isRunning());
    EXPECT_EQ(cStreamer.PendingCount(), 0);
    STextureLoad sNone;
    EXPECT_FALSE(cStreamer.CheckLoad(sNone));
    delete[] s.m_pPixels;
}
