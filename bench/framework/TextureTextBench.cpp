// Labels drawn with the program's bitmap font (OrlTextureText) into a 1280 x 1024 view: 1,000 labels a
// frame, each its own Draw after one PrepareForDrawing, as the views label nodes and rulers (target: at
// most 2 ms of the drawing thread's CPU a frame). The frame ends with glFinish, so that the rasteriser's
// work of the frame is done before the next one starts; with llvmpipe's own threads it is not the
// drawing thread's CPU, with LP_NUM_THREADS=0 it is. Each label is one run of quads, so the frame costs
// the driver a thousand draws. LabelsFrameBatched draws the same labels as the views' text queues draw
// theirs: each label laid out into quads (LayOut) and given to one OrlDrawBatch, which draws them all at
// the frame's end in a few calls. LabelsFrameCached draws them through an OrlLabelCache, as the tree
// window's text queues do: each label one quad of its image in the cache's atlas (made in the frames
// before the timed ones). LabelsFrameCachedChanging/1 gives every label a text it never had each frame
// (each drawn by its glyphs, with the cache's look-ups on top); /2 shows each text two frames, so that
// each frame renders half the labels into the atlas for their second frame and never draws them again
// (the atlas fills, is emptied and filled again). LabelsLayout is the text's own share of the frame without OpenGL: the
// limit, the width and the alignment of the same 1,000 labels.
#include "framework/OrlDrawBatch.h"
#include "framework/OrlLabelCache.h"
#include "framework/OrlTextureText.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nViewWidth = 1280;
constexpr int c_nViewHeight = 1024;
constexpr int c_nLabels = 1000;

// Where label i is placed.
float LabelX(int i)
{
    return static_cast<float>(32 + (i % 40) * 30);
}

float LabelY(int i)
{
    return static_cast<float>(20 + (i / 40) * 40);
}

// The font loaded, the 1,000 labels and the text set to their size and alignment; false (the benchmark
// skipped) when the font does not load.
bool SetUpLabels(benchmark::State& state, OrlTextureText& cText, std::vector<std::string>& vLabels)
{
    std::string strReason;
    if (!OrlTextureText::InitializeFromFile(std::string(DV_APP_DATA_DIR) + "/DejaVuSans.fnt", strReason))
    {
        state.SkipWithError(("the font does not load: " + strReason).c_str());
        return false;
    }
    for (int i = 0; i < c_nLabels; ++i)
        vLabels.push_back("Branch " + std::to_string(i));
    cText.SetSize(12.0f);
    cText.SetAlignment(TEXT_ALIGN_MIDDLE_CENTER);
    return true;
}

// The labels laid out and gathered into the batch, as the views' text queues gather theirs.
void GatherLabels(const OrlTextureText& cText, const std::vector<std::string>& vLabels, OrlDrawBatch& cBatch,
                  std::vector<OrlQuadCorner>& vCorners)
{
    const std::array<float, 4> afWhite{{1.0f, 1.0f, 1.0f, 1.0f}};
    cBatch.Begin(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(c_nViewWidth, c_nViewHeight)), c_nViewWidth,
                 c_nViewHeight);
    for (int i = 0; i < c_nLabels; ++i)
    {
        vCorners.clear();
        cText.LayOut(vLabels[static_cast<std::size_t>(i)], 0.0f, LabelX(i), LabelY(i), vCorners);
        cBatch.AddQuads(OrlTextureText::GetFontTexture(), false, afWhite, vCorners.data(),
                        vCorners.size() / 4);
    }
}

// Times frames of the 1,000 labels drawn by fnDraw(labels) into a framebuffer of the view's size with the
// text prepared; skipped when the font or the framebuffer is missing.
template <class FnDraw>
void RunLabelFrames(benchmark::State& state, OrlTextureText& cText, FnDraw&& fnDraw)
{
    std::vector<std::string> vLabels;
    if (!SetUpLabels(state, cText, vLabels))
        return;
    const auto pTarget = std::make_unique<QOpenGLFramebufferObject>(c_nViewWidth, c_nViewHeight,
                                                                    QOpenGLFramebufferObject::Depth);
    if (!pTarget->isValid() || !pTarget->bind())
    {
        state.SkipWithError("no framebuffer of the view's size");
        return;
    }
    glViewport(0, 0, c_nViewWidth, c_nViewHeight);

    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        OrlTextureText::StartFlatProjection(c_nViewWidth, c_nViewHeight);
        cText.PrepareForDrawing(true);
        fnDraw(vLabels);
        OrlTextureText::EndFlatProjection();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * c_nLabels);
    state.counters["labels"] = c_nLabels;
    pTarget->release();
    OrlTextureText::DestroyFont();
}

void LabelsFrame(benchmark::State& state)
{
    OrlTextureText cText;
    cText.SetUseTranslation(false);
    RunLabelFrames(state, cText,
                   [&cText](const std::vector<std::string>& vLabels)
                   {
                       for (int i = 0; i < c_nLabels; ++i)
                       {
                           glLoadIdentity();
                           glTranslatef(LabelX(i), LabelY(i), 0.0f);
                           cText.Draw(vLabels[static_cast<std::size_t>(i)], 0.0f);
                       }
                   });
}
BENCHMARK(LabelsFrame)->Unit(benchmark::kMillisecond);

void LabelsFrameBatched(benchmark::State& state)
{
    OrlTextureText cText;
    OrlDrawBatch cBatch;
    std::vector<OrlQuadCorner> vCorners;
    RunLabelFrames(state, cText,
                   [&](const std::vector<std::string>& vLabels)
                   {
                       GatherLabels(cText, vLabels, cBatch, vCorners);
                       cBatch.Draw();
                   });
    state.counters["draws"] = static_cast<double>(cBatch.GetDrawCount());
}
BENCHMARK(LabelsFrameBatched)->Unit(benchmark::kMillisecond);

// The labels through the cache into the batch, drawn.
void DrawCachedLabels(const OrlTextureText& cText, const std::vector<std::string>& vLabels,
                      OrlLabelCache& cCache, OrlDrawBatch& cBatch, std::vector<OrlQuadCorner>& vCorners)
{
    const std::array<float, 4> afWhite{{1.0f, 1.0f, 1.0f, 1.0f}};
    cBatch.Begin(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(c_nViewWidth, c_nViewHeight)), c_nViewWidth,
                 c_nViewHeight);
    cCache.BeginFrame(c_nViewWidth, c_nViewHeight);
    for (int i = 0; i < c_nLabels; ++i)
        cCache.AddText(cBatch, cText, vLabels[static_cast<std::size_t>(i)], 0.0f, LabelX(i), LabelY(i),
                       afWhite, vCorners);
    cCache.RenderPending();
    cBatch.Draw();
}

void LabelsFrameCached(benchmark::State& state)
{
    OrlTextureText cText;
    OrlDrawBatch cBatch;
    OrlLabelCache cCache;
    std::vector<OrlQuadCorner> vCorners;
    bool bWarm = false;
    RunLabelFrames(state, cText,
                   [&](const std::vector<std::string>& vLabels)
                   {
                       for (int n = bWarm ? 1 : 3; n > 0; --n)
                           DrawCachedLabels(cText, vLabels, cCache, cBatch, vCorners);
                       bWarm = true;
                   });
    state.counters["draws"] = static_cast<double>(cBatch.GetDrawCount());
    state.counters["images"] = static_cast<double>(cCache.GetFrameCounts().m_uiImages);
    state.counters["rendered"] = static_cast<double>(cCache.GetFrameCounts().m_uiRendered);
}
BENCHMARK(LabelsFrameCached)->Unit(benchmark::kMillisecond);

void LabelsFrameCachedChanging(benchmark::State& state)
{
    const long long nPeriod = state.range(0);
    OrlTextureText cText;
    OrlDrawBatch cBatch;
    OrlLabelCache cCache;
    std::vector<OrlQuadCorner> vCorners;
    std::vector<std::string> vTexts(c_nLabels);
    long long nFrame = 0;
    double dRendered = 0.0;
    RunLabelFrames(state, cText,
                   [&](const std::vector<std::string>&)
                   {
                       // Short enough to need no allocation.
                       char acText[32];
                       const long long nSerial = nFrame++ / nPeriod;
                       for (int i = 0; i < c_nLabels; ++i)
                       {
                           std::snprintf(acText, sizeof(acText), "B%d:%lld", i, nSerial);
                           vTexts[static_cast<std::size_t>(i)] = acText;
                       }
                       DrawCachedLabels(cText, vTexts, cCache, cBatch, vCorners);
                       dRendered += static_cast<double>(cCache.GetFrameCounts().m_uiRendered);
                   });
    state.counters["rendered"] = benchmark::Counter(dRendered, benchmark::Counter::kAvgIterations);
    state.counters["resets"] = static_cast<double>(cCache.GetResetCount());
}
BENCHMARK(LabelsFrameCachedChanging)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The batch's own share of LabelsFrameBatched: the same labels laid out and gathered, not drawn (the next
// Begin drops them).
void LabelsGathered(benchmark::State& state)
{
    OrlTextureText cText;
    std::vector<std::string> vLabels;
    if (!SetUpLabels(state, cText, vLabels))
        return;
    OrlDrawBatch cBatch;
    std::vector<OrlQuadCorner> vCorners;
    for (auto _ : state)
    {
        GatherLabels(cText, vLabels, cBatch, vCorners);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_nLabels);
    OrlTextureText::DestroyFont();
}
BENCHMARK(LabelsGathered)->Unit(benchmark::kMicrosecond);

void LabelsLayout(benchmark::State& state)
{
    OrlTextureText cText;
    std::vector<std::string> vLabels;
    if (!SetUpLabels(state, cText, vLabels))
        return;
    for (auto _ : state)
    {
        float fSum = 0.0f;
        for (const std::string& strLabel : vLabels)
        {
            float fX = 0.0f;
            float fY = 0.0f;
            float fWidth = 0.0f;
            float fHeight = 0.0f;
            cText.GetAlignBounds(cText.GetLimitedText(strLabel, 40.0f), fX, fY, fWidth, fHeight);
            fSum += fX + fY;
        }
        benchmark::DoNotOptimize(fSum);
    }
    state.SetItemsProcessed(state.iterations() * c_nLabels);
    OrlTextureText::DestroyFont();
}
BENCHMARK(LabelsLayout)->Unit(benchmark::kMicrosecond);
} // namespace
