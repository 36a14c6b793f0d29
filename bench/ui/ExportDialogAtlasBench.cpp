// The export dialog's waits that a user sits through: one atlas recompute of the shipped sample in Game
// mode with everything in the atlas, and of eight copies of it combined (the recompute follows every
// burst of option changes); and the texture-packing dialog writing a packer of 16 textures.
// Targets: the sample's recompute at most 300 ms, the eight combined at most 1 s, the packer 10 ms. Each
// recompute reports its groups and a digest of what the preview shows (the groups' places and their
// chunks' texture coordinates), which a faster build must keep.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/export/CTexturePackingDialog.h"
#include "ui/export/CTexturePackingDialogUi.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "bench/support/SkinDigest.h"
#include "bench/ui/BenchMainWindow.h"

#include "export/ExporterRegistration.h"
#include "framework/OrlProperty.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SExportOptions.h"
#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using EP = SExportOptions::EExportProperties;

// The window with the sample opened nCopies times; the models, empty when the sample did not open.
std::vector<CTreeModel*> OpenSamples(MainWindow& cWindow, int nCopies)
{
    std::vector<CTreeModel*> vModels;
    const QString strSample = QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    for (int i = 0; i < nCopies; ++i)
    {
        // A document open already is only brought forward: each further one is a copy beside the sample,
        // so that its textures are found, removed once it is open.
        const QString strFile =
            i == 0 ? strSample : strSample.chopped(4) + QStringLiteral("_bench%1.dvm").arg(i);
        if (i > 0 && !QFile::copy(strSample, strFile))
            return {};
        const bool bOpened = cWindow.LoadFile(strFile, false, false);
        if (i > 0)
            QFile::remove(strFile);
        if (!bOpened || cWindow.GetActiveTreeWindow(false) == nullptr)
            return {};
        vModels.push_back(&cWindow.GetActiveTreeWindow(false)->GetModel());
    }
    // Every model computed, as the user sees them drawn before exporting.
    QElapsedTimer cTimer;
    cTimer.start();
    auto Computed = [&vModels]
    {
        for (CTreeModel* pModel : vModels)
            if (!pModel->HasComputedOnce())
                return false;
        return true;
    };
    // Windows in the background compute when they are drawn: the models are computed here.
    for (CTreeModel* pModel : vModels)
        if (!pModel->HasComputedOnce())
            pModel->Compute();
    while (!Computed() && cTimer.elapsed() < 60000)
    {
        cWindow.OnIdle();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return Computed() ? vModels : std::vector<CTreeModel*>();
}

void RecomputeAtlas(benchmark::State& cState, int nCopies)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    RegisterExporters();
    auto pWindow = dvbench::ShownMainWindow();
    const std::vector<CTreeModel*> vModels = OpenSamples(*pWindow, nCopies);
    if (vModels.empty())
    {
        cState.SkipWithError("the sample did not open or compute");
        return;
    }
    CCombinedExportDialog cDialog(pWindow.get(), vModels);
    if (!cDialog.PrepareForCommandLine(true, "tree.obj", QString()))
    {
        cState.SkipWithError("no game OBJ export");
        return;
    }
    cDialog.Prop(EP::AtlasInclude)->SetAsInt(SExportOptions::ATLAS_INCLUDE_EVERYTHING);
    if (nCopies > 1)
        cDialog.Prop(EP::CombinedExport)->SetAsBool(true);
    for (auto _ : cState)
        cDialog.RecomputeAtlas();
    const CTreeGeometry* pGeometry = cDialog.GetAtlasGeometry();
    if (pGeometry == nullptr || pGeometry->m_mapChunkGroups.empty())
    {
        cState.SkipWithError("nothing was packed");
        return;
    }
    // What the preview shows: every group's place and the texture coordinates of its chunks' vertices.
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    for (const auto& sEntry : pGeometry->m_mapChunkGroups)
    {
        const std::string strName = sEntry.first.GetName();
        dvbench::AddBytesDigest(strName.data(), strName.size(), uiDigest);
        const SChunkGroup& sGroup = sEntry.second;
        const float afPlace[] = {sGroup.m_vecOutPos.x,  sGroup.m_vecOutPos.y, sGroup.m_vecOutSize.x,
                                 sGroup.m_vecOutSize.y, sGroup.m_vecMin.x,    sGroup.m_vecMin.y,
                                 sGroup.m_vecMax.x,     sGroup.m_vecMax.y,    sGroup.m_fAngle};
        dvbench::AddBytesDigest(afPlace, sizeof(afPlace), uiDigest);
        for (const STreeGeometryChunk* pChunk : sGroup.m_vecChunks)
        {
            const CSkin* pSkin = pChunk != nullptr ? pChunk->m_pSkin : nullptr;
            if (pSkin == nullptr || pSkin->GetIndices() == nullptr)
                continue;
            const unsigned int* pIndices = pSkin->GetIndices();
            for (unsigned int i = 0; i < pSkin->GetNumIndices(); ++i)
            {
                if (pIndices[i] >= pSkin->GetNumVertices())
                    continue;
                const OrlVec2 vecUv = pGeometry->ChunkTexCoord(*pChunk, pIndices[i], sGroup.m_bUnwrapped);
                dvbench::AddBytesDigest(&vecUv, sizeof(vecUv), uiDigest);
            }
        }
    }
    cState.counters["groups"] = static_cast<double>(pGeometry->m_mapChunkGroups.size());
    cState.counters["digest"] = static_cast<double>(uiDigest);
}

void BM_RecomputeAtlasOfTheSample(benchmark::State& cState)
{
    RecomputeAtlas(cState, 1);
}
BENCHMARK(BM_RecomputeAtlasOfTheSample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecomputeAtlasOfEightCombinedSamples(benchmark::State& cState)
{
    RecomputeAtlas(cState, 8);
}
BENCHMARK(BM_RecomputeAtlasOfEightCombinedSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritePackerOfSixteenTextures(benchmark::State& cState)
{
    // The user's folder of a test run, not the person's.
    QStandardPaths::setTestModeEnabled(true);
    CTexturePackingDialog cDialog;
    for (int i = 1; i < 16; ++i)
        cDialog.Add();
    cDialog.Form()->m_pName->setText(QStringLiteral("bench_sixteen"));
    std::string strError;
    for (auto _ : cState)
    {
        if (cDialog.WritePacker(strError).empty())
        {
            cState.SkipWithError(strError.c_str());
            break;
        }
    }
    QFile::remove(CTexturePackingDialog::UserFolder() + "bench_sixteen.xml");
    QFile::remove(CTexturePackingDialog::UserFolder() + "bench_sixteen.fx");
    QStandardPaths::setTestModeEnabled(false);
}
BENCHMARK(BM_WritePackerOfSixteenTextures)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
