// The texture streamer's queue: placeholders, priority order, progress, collection and shutdown, and
// no request lost while the worker ends and new requests arrive from several threads.

#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TgaBytes.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <omp.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Holds the worker inside its first preparation until released, and records the order of preparation.
class CGate
{
public:
    // Runs on the thread that prepares. The id is recorded before the wait, so a held request
    // already shows in the order. Waiting releases the mutex, which lets the test thread call the
    // other methods meanwhile. Once the gate is open, later requests pass without stopping.
    void Prepare(STextureLoad& sRequest)
    {
        {
            std::unique_lock<std::mutex> cLock(m_cMutex);
            m_vOrder.push_back(sRequest.m_uiMaterialId);
            m_bEntered = true;
            m_cChanged.notify_all();
            // The predicate covers a gate that was opened before the first request arrived, and
            // wake-ups without a cause.
            m_cChanged.wait(cLock, [this] { return m_bOpen; });
        }
        sRequest.m_bLoaded = true;
        // The single word carries the request's id, so a test can tell whose pixels a result
        // holds. No texture size is set.
        sRequest.m_vPixels.assign(1, sRequest.m_uiMaterialId);
    }
    // After this returns, the first request has left the queue and sits in the worker's hands,
    // which makes the pending counts in the tests exact.
    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> cLock(m_cMutex);
        m_cChanged.wait(cLock, [this] { return m_bEntered; });
    }
    // There is no way to close the gate again; a test that needs to hold the worker takes a new
    // gate.
    void Open()
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_bOpen = true;
        m_cChanged.notify_all();
    }
    // Hands out a copy made under the lock, because the worker may still be appending.
    std::vector<std::uint32_t> Order()
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        return m_vOrder;
    }

private:
    std::mutex m_cMutex;
    // One variable serves both conditions, entered and open, so the notifications go to all
    // waiters and each checks its own flag.
    std::condition_variable m_cChanged;
    bool m_bEntered = false;
    bool m_bOpen = false;
    std::vector<std::uint32_t> m_vOrder;
};

// The file names only matter by being empty or not: tests that use them put their own preparation
// in place, so nothing opens them. With 0 files and no generator the request is an empty one.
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
    // The deadline turns a lost request into a short result instead of a hang, so callers have to
    // check the size of what they get.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (vDone.size() < uiCount && std::chrono::steady_clock::now() < tEnd)
    {
        // A new record for each attempt, since the previous one may have been moved from.
        STextureLoad s;
        if (cStreamer.CheckLoad(s))
            vDone.push_back(std::move(s));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Lets calls posted to the GUI thread run, which would otherwise wait until the test
        // returns to an event loop.
        QCoreApplication::processEvents();
    }
    return vDone;
}

// A request for a material slot naming up to two files.
STextureLoad FileRequest(EGlTextures eKind, const std::string& strFile = {}, const std::string& strFile2 = {})
{
    STextureLoad sLoad;
    sLoad.m_eTextures = eKind;
    // The layers are derived from the kind, as they are for a material's slots. The limit set
    // below is large enough not to matter for the small pictures here; a test that checks limits
    // overwrites it.
    sLoad.m_eLayer = CAssets::SlotColorLayer(eKind);
    sLoad.m_eLayer2 = CAssets::SlotAlphaLayer(eKind);
    sLoad.m_strFilename = strFile;
    sLoad.m_strFilename2 = strFile2;
    sLoad.m_nMaxResolution = 8192;
    return sLoad;
}

// Reads the word as it lies in memory, where a little-endian machine puts blue at byte 0 and alpha
// at byte 3. Copying the bytes avoids an aliasing cast; nByte must be 0 to 3.
std::uint8_t Byte(std::uint32_t uiWord, int nByte)
{
    std::uint8_t aBytes[4];
    std::memcpy(aBytes, &uiWord, 4);
    return aBytes[nByte];
}
} // namespace

// A request that names no file and no generator has nothing to prepare, so it is answered inside
// Load on the calling thread. The colour depends on the kind: for the height slot alpha is 0x80,
// the middle of the range, and the flat normal has its own colour.
TEST(TextureStreamer, EmptyRequestsGetThePlaceholderOfTheirKindAtOnce)
{
    const struct
    {
        EGlTextures eKind;
        std::uint32_t uiColor;
    } aCases[] = {{GL_TEXTURES_CUSTOM2_HEIGHT, 0x80ffffffu},
                  {GL_TEXTURES_NORMAL_GLOSS, 0xff8080ffu},
                  {GL_TEXTURES_SUBSURFACE, 0xffffffffu},
                  {GL_TEXTURES_CUSTOM_AO, 0xffffffffu},
                  {GL_TEXTURES_COLOR_OPACITY, 0xffffffffu}};
    for (const auto& c : aCases)
    {
        CTextureStreamer cStreamer;
        STextureLoad s = Request(1, c.eKind, 0);
        // Pixels that the empty request held before are replaced.
        s.m_vPixels.assign(4, 0x12345678u);
        cStreamer.Load(s, false);
        // Stops on a wrong size, since the loop below reads that many words.
        ASSERT_EQ(s.m_vPixels.size(), static_cast<std::size_t>(CTextureStreamer::c_nPlaceholderWords));
        EXPECT_EQ(s.m_fTextureWidth, 16.0f);
        EXPECT_EQ(s.m_fTextureHeight, 16.0f);
        for (int i = 0; i < CTextureStreamer::c_nPlaceholderWords; ++i)
            ASSERT_EQ(s.m_vPixels[i], c.uiColor) << "kind " << c.eKind << " word " << i;
        // A placeholder is not a result, so the loaded flag stays down. The next two checks show
        // that no worker was started and nothing was queued.
        EXPECT_FALSE(s.m_bLoaded);
        EXPECT_FALSE(cStreamer.isRunning());
        EXPECT_EQ(cStreamer.PendingCount(), 0u);
    }
    // The flat normal's bytes in memory: blue 0xFF, green 0x80, red 0x80, alpha 0xFF.
    EXPECT_EQ(Byte(0xFF8080FFu, 0), 0xFF);
    EXPECT_EQ(Byte(0xFF8080FFu, 2), 0x80);
    EXPECT_EQ(Byte(0xFF8080FFu, 3), 0xFF);
}

TEST(TextureStreamer, QueuedRequestKeepsCallerPixelsOrGetsPlaceholder)
{
    CTextureStreamer cStreamer;
    CGate cGate;
    cStreamer.SetPreparation([&cGate](STextureLoad& s) { cGate.Prepare(s); });
    // Opened before the first request, so the gate only records and never holds the worker in this
    // test.
    cGate.Open();

    // Stands for a texture already on display; the value is one that no placeholder has.
    const std::vector<std::uint32_t> vShown(342, 0x12345678u);
    STextureLoad sHeld = Request(1, GL_TEXTURES_COLOR_OPACITY, 1);
    sHeld.m_vPixels = vShown;
    cStreamer.Load(sHeld, false);
    EXPECT_EQ(sHeld.m_vPixels, vShown);
    // The caller's pixels are left alone and so is the size that goes with them, here still the 0
    // of a new record.
    EXPECT_EQ(sHeld.m_fTextureWidth, 0.0f);

    // This request brings no pixels, so it gets something to show at once although its file is
    // queued as well.
    STextureLoad sBare = Request(2, GL_TEXTURES_NORMAL_GLOSS, 1);
    cStreamer.Load(sBare, false);
    ASSERT_FALSE(sBare.m_vPixels.empty());
    EXPECT_EQ(sBare.m_vPixels[0], 0xff8080ffu);

    // Cleared before Collect processes events, so that the count of redraws starts from zero.
    dvtest::SysApp().Clear();
    std::vector<STextureLoad> vDone = Collect(cStreamer, 2);
    ASSERT_EQ(vDone.size(), 2u);
    // Each prepared request asks the GUI thread for a redraw, which collects results.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A result can be collected before the redraw it asked for has been delivered, so events are
    // processed for a while longer.
    while (dvtest::SysApp().ActiveDisplayRedraws() < 2 && std::chrono::steady_clock::now() < tEnd)
        QCoreApplication::processEvents();
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 2);
    for (const STextureLoad& s : vDone)
    {
        EXPECT_TRUE(s.m_bLoaded);
        // The queued copy never carried the pixels shown meanwhile.
        ASSERT_EQ(s.m_vPixels.size(), 1u);
        // The word must be the request's own id and not the 0x12345678 that the caller kept.
        EXPECT_EQ(s.m_vPixels[0], s.m_uiMaterialId);
    }
}

// With streaming off (a run that never shows its textures), nothing is prepared for a request that is not
// synchronous: the caller keeps its pixels or gets the placeholder at once, the worker never starts and
// what was pending when streaming was turned off is dropped. Synchronous requests are still prepared.
TEST(TextureStreamer, WithoutStreamingRequestsAreAnsweredAtOnceAndNothingIsPrepared)
{
    CTextureStreamer cStreamer;
    CGate cGate;
    // Atomic because the worker counts while the test thread reads.
    std::atomic<int> nPrepared{0};
    cStreamer.SetPreparation(
        [&](STextureLoad& s)
        {
            // Counted before the gate, so a request held there is already included.
            ++nPrepared;
            cGate.Prepare(s);
        });
    // One request in the worker's hands, one waiting behind it.
    STextureLoad sFirst = Request(1, GL_TEXTURES_COLOR_OPACITY, 1);
    cStreamer.Load(sFirst, false);
    // Without this wait the first request might still be queued, and the pending count of 1 below
    // could just as well be 2.
    cGate.WaitUntilEntered();
    STextureLoad sWaiting = Request(2, GL_TEXTURES_COLOR_OPACITY, 1);
    cStreamer.Load(sWaiting, false);
    EXPECT_EQ(cStreamer.PendingCount(), 1u);

    // Returns while the gate is still closed, so turning streaming off drops what waits but does
    // not wait for the request in progress.
    cStreamer.SetStreaming(false);
    EXPECT_FALSE(cStreamer.IsStreaming());
    EXPECT_EQ(cStreamer.PendingCount(), 0u);

    const std::vector<std::uint32_t> vShown(342, 0x12345678u);
    STextureLoad sHeld = Request(3, GL_TEXTURES_COLOR_OPACITY, 1);
    sHeld.m_vPixels = vShown;
    cStreamer.Load(sHeld, false);
    EXPECT_EQ(sHeld.m_vPixels, vShown);
    // Even with two files named it is answered by the placeholder of its kind, in the same call.
    STextureLoad sBare = Request(4, GL_TEXTURES_NORMAL_GLOSS, 2);
    cStreamer.Load(sBare, false);
    ASSERT_EQ(sBare.m_vPixels.size(), static_cast<std::size_t>(CTextureStreamer::c_nPlaceholderWords));
    EXPECT_EQ(sBare.m_vPixels[0], CTextureStreamer::c_uiNeutralNormal);
    EXPECT_EQ(sBare.m_fTextureWidth, static_cast<float>(CTextureStreamer::c_nPlaceholderSide));
    STextureLoad sNamesNothing = Request(5, GL_TEXTURES_COLOR_OPACITY, 0);
    // Pixels held by a request that names nothing are replaced, unlike those of the request for a
    // file above: here there is no later picture to bridge the time for.
    sNamesNothing.m_vPixels = vShown;
    cStreamer.Load(sNamesNothing, false);
    EXPECT_EQ(sNamesNothing.m_vPixels[0], CTextureStreamer::c_uiNeutralWhite);
    EXPECT_EQ(cStreamer.PendingCount(), 0u);

    // Only the request already in the worker's hands is finished.
    cGate.Open();
    std::vector<STextureLoad> vDone = Collect(cStreamer, 1);
    ASSERT_EQ(vDone.size(), 1u);
    EXPECT_EQ(vDone[0].m_uiMaterialId, 1u);
    // Joins the worker, which makes the count below final.
    cStreamer.wait();
    EXPECT_EQ(nPrepared.load(), 1);
    STextureLoad sNone;
    // The dropped request must not turn up later as a result.
    EXPECT_FALSE(cStreamer.CheckLoad(sNone));

    // A generated map lets the synchronous path run without a file.
    STextureLoad sAtOnce = Request(6, GL_TEXTURES_COLOR_OPACITY, 0);
    sAtOnce.m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    sAtOnce.m_nMaxResolution = 64;
    cStreamer.Load(sAtOnce, true);
    EXPECT_TRUE(sAtOnce.m_bLoaded);
    // The gate sets no texture size, so a width of 64 shows that the real preparation ran.
    EXPECT_EQ(sAtOnce.m_fTextureWidth, 64.0f);
}

// Under a limit of address space that leaves no room for a thread's stack, a queued request is prepared on
// the calling thread and can be collected; it had waited for a worker that never started.
TEST(TextureStreamerDeathTest, WithoutAThreadTheQueueIsPreparedHere)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    // In this style the child process starts the test program anew instead of continuing a fork,
    // so it does not inherit other threads in an unknown state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The address space is limited in a child process, which keeps the limit away from the other
    // tests. The child calls CheckLoad once, without waiting or processing events, so the result
    // has to be ready when Load returns. It exits with 0 if the request was collected and prepared
    // on the calling thread, otherwise with 2; the empty pattern accepts any output.
    EXPECT_EXIT(
        {
            dvtest::MapTheStacksOfNewThreads();
            CTextureStreamer cStreamer;
            std::thread::id idPrepared;
            cStreamer.SetPreparation(
                [&idPrepared](STextureLoad& s)
                {
                    // The thread is noted during preparation, since the result itself does not
                    // tell where it was made.
                    idPrepared = std::this_thread::get_id();
                    s.m_bLoaded = true;
                });
            STextureLoad sRequest = Request(7, GL_TEXTURES_COLOR_OPACITY, 1);
            {
                const dvtest::ScopedAddressSpaceLimit cLimit(16u << 20);
                cStreamer.Load(sRequest, false);
            }
            STextureLoad sDone;
            const bool bCollected =
                cStreamer.CheckLoad(sDone) && sDone.m_bLoaded && sDone.m_uiMaterialId == 7;
            std::exit(bCollected && idPrepared == std::this_thread::get_id() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// Order only shows when several requests wait together, so the first one is held at the gate while
// the other six are queued in an order that differs from the expected one.
TEST(TextureStreamer, PreparesByKindThenFewerFilesThenArrival)
{
    CTextureStreamer cStreamer;
    CGate cGate;
    cStreamer.SetPreparation([&cGate](STextureLoad& s) { cGate.Prepare(s); });
    std::vector<STextureLoad> vRequests = {
        Request(100, GL_TEXTURES_COLOR_OPACITY, 1),    Request(3, GL_TEXTURES_SUBSURFACE, 1),
        Request(20, GL_TEXTURES_SPECULAR_METALLIC, 2), Request(0, GL_TEXTURES_COLOR_OPACITY, 1),
        Request(21, GL_TEXTURES_SPECULAR_METALLIC, 1), Request(1, GL_TEXTURES_NORMAL_GLOSS, 1),
        Request(22, GL_TEXTURES_SPECULAR_METALLIC, 1)};
    cStreamer.Load(vRequests[0], false);
    // If the worker had not yet taken request 100, it would be sorted in with the others.
    cGate.WaitUntilEntered();
    for (size_t i = 1; i < vRequests.size(); ++i)
        cStreamer.Load(vRequests[i], false);
    cGate.Open();
    std::vector<STextureLoad> vDone = Collect(cStreamer, vRequests.size());
    ASSERT_EQ(vDone.size(), vRequests.size());
    // Colour comes before normal, specular and subsurface, so 3 is last although it was queued
    // first of the six. Among the specular ones, 21 and 22 name one file and keep their order of
    // arrival; 20 names two and comes after them although it arrived earlier.
    EXPECT_EQ(cGate.Order(), (std::vector<std::uint32_t>{100, 0, 1, 21, 22, 20, 3}));
    // Results come out in the order they were finished.
    for (size_t i = 0; i < vDone.size(); ++i)
        EXPECT_EQ(vDone[i].m_uiMaterialId, cGate.Order()[i]);
}

TEST(TextureStreamer, ProgressFollowsThePendingCount)
{
    CTextureStreamer cStreamer;
    float fFraction = -1.0f;
    // The fraction is optional, and a null pointer only asks whether work is going on.
    EXPECT_FALSE(cStreamer.IsLoading(nullptr));
    EXPECT_FALSE(cStreamer.IsLoading(&fFraction));
    // An idle streamer reports complete rather than leaving the value untouched.
    EXPECT_EQ(fFraction, 1.0f);

    CGate cGate;
    cStreamer.SetPreparation([&cGate](STextureLoad& s) { cGate.Prepare(s); });
    STextureLoad sFirst = Request(0, GL_TEXTURES_COLOR_OPACITY, 1);
    cStreamer.Load(sFirst, false);
    cGate.WaitUntilEntered();
    // Only the request in preparation: running, and the overlay reads 100%.
    EXPECT_TRUE(cStreamer.IsLoading(&fFraction));
    EXPECT_EQ(fFraction, 1.0f);

    // The expected values match (100 - n) / (100 + n) for n pending requests, held at 0 from 100
    // on: 99 / 101 is 0.980, 90 / 110 is 0.818 and 50 / 150 is 0.333.
    const struct
    {
        int nPending;
        float fExpected;
    } aCases[] = {{1, 0.980f}, {10, 0.818f}, {50, 0.333f}, {100, 0.0f}, {150, 0.0f}};
    // Carried from case to case, so each case only adds the difference: 1, 9, 40, 50 and 50
    // requests. The gate stays closed, so none of them leaves the queue meanwhile.
    int nQueued = 0;
    for (const auto& c : aCases)
    {
        for (; nQueued < c.nPending; ++nQueued)
        {
            STextureLoad s = Request(1, GL_TEXTURES_COLOR_OPACITY, 1);
            cStreamer.Load(s, false);
        }
        // Reset so that a call that writes nothing cannot pass on the previous case's value.
        fFraction = -1.0f;
        EXPECT_TRUE(cStreamer.IsLoading(&fFraction));
        EXPECT_NEAR(fFraction, c.fExpected, 0.0005f) << c.nPending << " pending";
    }
    cGate.Open();
    // The 150 queued requests and the one held at the gate.
    EXPECT_EQ(Collect(cStreamer, 151).size(), 151u);
}

// A caller may poll with a record that is in use, so a call without a result has to leave its
// fields alone. The values 77 and 3 are there to be recognised afterwards.
TEST(TextureStreamer, CheckLoadWithoutResultLeavesTheRecord)
{
    CTextureStreamer cStreamer;
    STextureLoad s;
    s.m_uiMaterialId = 77;
    s.m_fTextureWidth = 3.0f;
    EXPECT_FALSE(cStreamer.CheckLoad(s));
    EXPECT_EQ(s.m_uiMaterialId, 77u);
    EXPECT_EQ(s.m_fTextureWidth, 3.0f);
    EXPECT_TRUE(s.m_vPixels.empty());
}

TEST(TextureStreamer, DestroyingDiscardsPendingAndWaitsForTheOneInProgress)
{
    // The gate, the counter and the opener are declared outside the block because they are still
    // used while the streamer's destructor runs.
    CGate cGate;
    std::atomic<int> nFinished{0};
    std::thread cOpener;
    {
        CTextureStreamer cStreamer;
        cStreamer.SetPreparation(
            [&](STextureLoad& s)
            {
                cGate.Prepare(s);
                // Leaves a gap between opening and finishing, so a destructor that did not wait
                // would most likely be caught with the counter at 0.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++nFinished;
            });
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            STextureLoad s = Request(i, GL_TEXTURES_COLOR_OPACITY, 1);
            cStreamer.Load(s, false);
            // Waiting once is enough: with the first request at the gate, the next three stay
            // pending.
            if (i == 0)
                cGate.WaitUntilEntered();
        }
        EXPECT_EQ(cStreamer.PendingCount(), 3u);
        // The gate has to be opened from another thread, since this one is about to block in the
        // destructor. The delay gives the destructor time to begin and discard the queue first.
        cOpener = std::thread(
            [&cGate]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                cGate.Open();
            });
    }
    // A thread that is still joinable when destroyed ends the program, so it is joined before the
    // checks.
    cOpener.join();
    // The destructor returned only after the request in progress was prepared; the three others were
    // discarded, and the finished result's buffer was released with the streamer.
    EXPECT_EQ(nFinished.load(), 1);
    // The ids 1 to 3 never reached the preparation.
    EXPECT_EQ(cGate.Order(), (std::vector<std::uint32_t>{0}));
}

TEST(TextureStreamer, NoRequestIsLostWhileTheWorkerEnds)
{
    CTextureStreamer cStreamer;
    std::atomic<int> nPrepared{0};
    cStreamer.SetPreparation(
        [&nPrepared](STextureLoad& s)
        {
            // The preparation is nearly free, so the worker empties the queue again and again and
            // keeps running into its decision to end.
            s.m_vPixels.assign(1, s.m_uiMaterialId);
            ++nPrepared;
        });
    // Several rounds: each time the worker drains the queue and decides to end while a submitter adds
    // the next request.
    constexpr int c_nThreads = 8;
    constexpr int c_nEach = 150;
    // Submitters take turns, so Load is never called by two threads at the same moment; what
    // remains is the race between a submitter and the worker.
    std::mutex cSubmit;
    std::vector<std::thread> vThreads;
    for (int t = 0; t < c_nThreads; ++t)
        vThreads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < c_nEach; ++i)
                {
                    // Thread t uses the ids from t * 150 to t * 150 + 149, which makes all 1200
                    // ids distinct and usable as indexes below.
                    STextureLoad s =
                        Request(static_cast<std::uint32_t>(t * c_nEach + i), GL_TEXTURES_COLOR_OPACITY, 1);
                    {
                        std::lock_guard<std::mutex> cLock(cSubmit);
                        cStreamer.Load(s, false);
                    }
                    // A pause after every sixteenth request helps the queue run dry between
                    // submissions.
                    if (i % 16 == 0)
                        std::this_thread::yield();
                }
            });
    for (std::thread& cThread : vThreads)
        cThread.join();
    // Started after all submitters have ended, so no later request could restart a worker that
    // stopped too early; one left in the queue would show as a missing result.
    std::vector<STextureLoad> vDone = Collect(cStreamer, c_nThreads * c_nEach);
    EXPECT_EQ(vDone.size(), static_cast<size_t>(c_nThreads * c_nEach));
    EXPECT_EQ(nPrepared.load(), c_nThreads * c_nEach);
    // With exactly 1200 results and no id missing, none can have come twice.
    std::vector<bool> vSeen(c_nThreads * c_nEach, false);
    for (const STextureLoad& s : vDone)
        vSeen[s.m_uiMaterialId] = true;
    EXPECT_EQ(std::count(vSeen.begin(), vSeen.end(), false), 0);
}

// No file is named but a generator is, so the request is not an empty one and does not get the
// placeholder.
TEST(TextureStreamer, SynchronousLoadPreparesAtOnce)
{
    CTextureStreamer cStreamer;
    STextureLoad s = Request(5, GL_TEXTURES_COLOR_OPACITY, 0);
    s.m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    s.m_nMaxResolution = 64;
    cStreamer.Load(s, true);
    EXPECT_TRUE(s.m_bLoaded);
    EXPECT_EQ(s.m_vPixels.size(), STextureLoad::LevelChainWords(64, 64));
    EXPECT_EQ(s.m_fTextureWidth, 64.0f);
    // The generator's own size stays 1024 while the texture is held to the limit of 64.
    EXPECT_EQ(s.m_fWidth, 1024.0f);
    EXPECT_FALSE(cStreamer.isRunning());
    EXPECT_EQ(cStreamer.PendingCount(), 0u);
    STextureLoad sNone;
    // The result is in the caller's record and is not offered a second time for collection.
    EXPECT_FALSE(cStreamer.CheckLoad(sNone));
}

// A library that has loaded nothing answers like an idle streamer: not loading, fraction 1, and
// the argument may be left out.
TEST(TextureStreamer, TheLibraryReportsItsStreamersProgress)
{
    CAssets cAssets;
    float fFraction = -1.0f;
    EXPECT_FALSE(cAssets.IsLoadingTextures(&fFraction));
    EXPECT_EQ(fFraction, 1.0f);
    EXPECT_FALSE(cAssets.IsLoadingTextures());
}

TEST(TexturePrepare, SizesPacksAndLevelsFromFiles)
{
    dvtest::TempDir cDir;
    // The colour map 1500 x 1000, the alpha map's red channel 100 everywhere.
    const std::string strLarge =
        cDir.WriteFile("large.tga", dvtest::SolidTgaBytes(1500, 1000, 10, 20, 30, 255));
    // Alpha is 7 and red is 100, so a loader that took the wrong channel for the alpha map would
    // be noticed.
    const std::string strSmall = cDir.WriteFile("small.tga", dvtest::SolidTgaBytes(300, 200, 0, 0, 100, 7));
    const struct
    {
        std::string strFile;
        std::string strFile2;
        int nLimit;
        float fWidth;
        float fHeight;
    } aCases[] = {{strLarge, strSmall, 1024, 1024.0f, 1024.0f},
                  {strSmall, {}, 1024, 512.0f, 256.0f},
                  {{}, strSmall, 128, 128.0f, 128.0f},
                  {strLarge, {}, 0, 2048.0f, 1024.0f}};
    for (const auto& c : aCases)
    {
        STextureLoad sLoad = FileRequest(GL_TEXTURES_SPECULAR_METALLIC, c.strFile, c.strFile2);
        sLoad.m_nMaxResolution = c.nLimit;
        // A temporary streamer is enough, because a synchronous load leaves its results in the
        // record.
        CTextureStreamer().Load(sLoad, true);
        EXPECT_TRUE(sLoad.m_bLoaded);
        ASSERT_EQ(sLoad.m_fTextureWidth, c.fWidth) << c.strFile << " " << c.nLimit;
        ASSERT_EQ(sLoad.m_fTextureHeight, c.fHeight);
        const auto uiWidth = static_cast<std::size_t>(c.fWidth);
        const auto uiHeight = static_cast<std::size_t>(c.fHeight);
        ASSERT_EQ(sLoad.m_vPixels.size(), STextureLoad::LevelChainWords(uiWidth, uiHeight));
        const std::uint32_t uiFirst = sLoad.m_vPixels.front();
        // Byte 0 is blue: 10 in the large picture, 0 in the small one, and 0xFF where no colour
        // map is named. Byte 3 is alpha, which is opaque without a second map.
        EXPECT_EQ(Byte(uiFirst, 0), c.strFile.empty() ? 0xFF : (c.strFile == strLarge ? 10 : 0));
        EXPECT_EQ(Byte(uiFirst, 3), c.strFile2.empty() ? 0xFF : 100);
        // A picture of one colour keeps it on the next level.
        EXPECT_EQ(sLoad.m_vPixels[uiWidth * uiHeight], uiFirst);
        if (!c.strFile2.empty())
        {
            EXPECT_FLOAT_EQ(sLoad.m_fMin, 100.0f / 255.0f);
            EXPECT_FLOAT_EQ(sLoad.m_fMax, 100.0f / 255.0f);
            // The second map reports its own file size, even where it was resampled to the size of
            // the first.
            EXPECT_EQ(sLoad.m_fWidth2, 300.0f);
            EXPECT_EQ(sLoad.m_fHeight2, 200.0f);
        }
    }
}

// One bad map must not spoil the other: the flag is raised for the first only, and the size comes
// from the good second one. Text under a picture's name and a missing file are treated alike.
TEST(TexturePrepare, UnreadableMapsAreReportedAndTheRestIsPrepared)
{
    dvtest::TempDir cDir;
    const std::string strGood = cDir.WriteFile("good.tga", dvtest::SolidTgaBytes(32, 32, 1, 2, 3, 255));
    const std::string strText = cDir.WriteFile("text.png", "this is not a picture");
    for (const std::string& strBad : {strText, cDir.File("missing.png")})
    {
        STextureLoad sLoad = FileRequest(GL_TEXTURES_COLOR_OPACITY, strBad, strGood);
        CTextureStreamer().Load(sLoad, true);
        EXPECT_TRUE(sLoad.m_bFailed) << strBad;
        EXPECT_FALSE(sLoad.m_bFailed2);
        EXPECT_EQ(sLoad.m_fTextureWidth, 32.0f);
        EXPECT_FALSE(sLoad.m_vPixels.empty());
    }
}

TEST(TexturePrepare, FilesGiveTheSameWordsOnAnyNumberOfThreads)
{
    dvtest::TempDir cDir;
    std::vector<std::uint8_t> vPixels;
    // The four bytes follow different patterns and wrap at 256, so a row or channel put in the
    // wrong place changes the words. At 300 x 200 the picture also has to be resampled, which
    // brings that step into the comparison.
    for (unsigned int y = 0; y < 200; ++y)
        for (unsigned int x = 0; x < 300; ++x)
            vPixels.insert(vPixels.end(),
                           {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                            static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + y)});
    const std::string strPath = cDir.WriteFile("gradient.tga", dvtest::TgaBytes(300, 200, 4, vPixels));
    std::vector<STextureLoad> vResults;
    for (const int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        STextureLoad sLoad = FileRequest(GL_TEXTURES_COLOR_OPACITY, strPath, strPath);
        // Alpha is x + y modulo 256, which takes every byte value; this is why the minimum below
        // is 0, the maximum 1 and the average near a half.
        sLoad.m_nChannel2 = 4;
        // Called directly instead of through a streamer's worker, because the OpenMP thread count
        // set above belongs to the calling thread.
        CTextureStreamer::ActualLoad(sLoad);
        vResults.push_back(sLoad);
    }
    // Ends the setting of 16 threads before the tests that follow.
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(vResults[0].m_vPixels, vResults[1].m_vPixels);
    EXPECT_EQ(vResults[0].m_fAverage, vResults[1].m_fAverage);
    EXPECT_EQ(vResults[0].m_fMin, 0.0f);
    EXPECT_EQ(vResults[0].m_fMax, 1.0f);
    EXPECT_GT(vResults[0].m_fAverage, 0.3f);
    EXPECT_LT(vResults[0].m_fAverage, 0.7f);
}

TEST(MaterialTextureTest, TheResolutionChoosesTheLargestSize)
{
    QSettings cSettings;
    // Settings outlive the process, so a stored preference would change the first table's default
    // of 2048.
    cSettings.remove("preferences/m_nMaxTextureResolution");
    const struct
    {
        int nResolution;
        int nSize;
    } aCases[] = {{0, 2048}, {2, 4096}, {3, 2048}, {4, 1024}, {5, 512}, {6, 256}, {9, 2048}, {-1, 2048}};
    for (const auto& c : aCases)
        EXPECT_EQ(CAssets::MaxTextureResolution(c.nResolution), c.nSize) << c.nResolution;
    cSettings.setValue("preferences/m_nMaxTextureResolution", 1024);
    // The preference replaces the default for 0 and 7, while code 5 names a size and keeps its
    // 512.
    EXPECT_EQ(CAssets::MaxTextureResolution(0), 1024);
    EXPECT_EQ(CAssets::MaxTextureResolution(7), 1024);
    EXPECT_EQ(CAssets::MaxTextureResolution(5), 512);
    // Removed again so that other tests see the default.
    cSettings.remove("preferences/m_nMaxTextureResolution");
}

TEST(MaterialTextureTest, SrgbColoursBecomeLinear)
{
    // The first value sits at the end of the linear part of the sRGB curve, 0.04045 / 12.92 =
    // 0.00313. The second is on the power part, ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.2140, and the
    // ends 0 and 1 stay fixed.
    const OrlVec3 vec = sRgbToLinear(OrlVec3(0.04045f, 0.5f, 1.0f));
    EXPECT_NEAR(vec.x, 0.00313f, 1e-5f);
    EXPECT_NEAR(vec.y, 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(vec.z, 1.0f);
    EXPECT_EQ(sRgbToLinear(OrlVec3(0.0f, 0.0f, 0.0f)).x, 0.0f);
}

TEST(MaterialTextureTest, ReloadMarksEveryMapAndRedraws)
{
    CAssets cAssets;
    cAssets.MakeNewMaterial("Bark", 3);
    CAssets::SMaterial* pMaterial = cAssets.FindMaterial(3);
    ASSERT_NE(pMaterial, nullptr);
    // Puts the maps into a known state first, so the mark found later must come from the reload
    // and not from creating the material.
    for (auto& sMap : pMaterial->m_aMaps)
        sMap.m_uiLoadState = 0;
    // Drops redraws that creating the material may have caused.
    dvtest::SysApp().Clear();
    cAssets.ReloadMaterialMaps(3);
    for (const auto& sMap : pMaterial->m_aMaps)
        EXPECT_EQ(sMap.m_uiLoadState, CAssets::SMaterial::SMap::LOAD_REGENERATE);
    // No material was made here with id 99. The call has to return normally, and the redraw count
    // below covers both calls.
    cAssets.ReloadMaterialMaps(99);
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 2);
}
