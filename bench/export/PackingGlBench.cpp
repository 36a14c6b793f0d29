// Texture packing of one material on the current context: six merged sources of 2048 x 2048 (the colour
// map a file of that size, the others constants brought to its size), the installed standard packer's
// three outputs rendered, read back and analysed; the files are not written (TextureSkipWriting), so the
// figure is the packing itself.
#include "export/core/TexturePacking.h"
#include "geometry/CTreeGeometry.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void BM_PackStandardMaterial2048(benchmark::State& state)
{
    const std::string strFile = QDir::tempPath().toStdString() + "/dv_packing_bench_color.png";
    FIBITMAP* pBitmap = FreeImage_Allocate(2048, 2048, 24);
    for (int y = 0; y < 2048; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < 3 * 2048; ++x)
            pLine[x] = static_cast<BYTE>(x ^ y);
    }
    FreeImage_Save(FIF_PNG, pBitmap, strFile.c_str());
    FreeImage_Unload(pBitmap);

    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.TexturePacking = "Standard";
    sOptions.TextureSkipWriting = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Bench_Mat";
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strFile;
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    CTexturePacker cPacker(cGeometry);
    if (!cPacker.Prepare())
    {
        state.SkipWithError("the standard packer cannot be built (data folders beside the program?)");
        return;
    }
    std::vector<SPackedTexture> vPacked;
    for (auto _ : state)
    {
        if (!cPacker.PackTextures(sMaterial, QDir::tempPath().toStdString() + "/bench.obj", vPacked, true,
                                  nullptr))
            state.SkipWithError("packing failed");
    }
    QFile::remove(QString::fromStdString(strFile));
}
BENCHMARK(BM_PackStandardMaterial2048)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
