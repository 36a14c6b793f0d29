// The fixed-function materials: Activate and Deactivate of a material with eight texture layers, in the
// value form and the property form (target: at most 20 µs a pair), and an XML round trip of 1,000 value
// materials of two layers each, written, serialised, parsed and read back (target: at most 50 ms).
#include "framework/OrlMaterial.h"
#include "framework/OrlMaterialInterface.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlTexture.h"
#include "framework/OrlXMLInterface.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// The layer count of both GL benchmarks; a LayerFiles result of any other size makes them skip.
constexpr unsigned int c_uiLayers = 8;

// Eight small picture files of their own, so that every layer binds a texture of its own.
std::vector<std::string> LayerFiles(const QTemporaryDir& cDir)
{
    std::vector<std::string> vFiles;
    // A picture that cannot be saved gives back an empty list instead of a shorter one, so the
    // callers need only compare the size with c_uiLayers.
    for (unsigned int i = 0; i < c_uiLayers; ++i)
    {
        QImage cImage(16, 16, QImage::Format_RGB32);
        // The index sets the colour, from (0, 255, 128) for layer 0 to (210, 45, 128) for layer 7.
        // The ramp stays within 0 to 255 for up to nine layers; a tenth would ask for a red of
        // 270.
        cImage.fill(QColor(static_cast<int>(30 * i), 255 - static_cast<int>(30 * i), 128));
        const QString strPath = cDir.filePath(QString("layer%1.png").arg(i));
        if (!cImage.save(strPath))
            return {};
        vFiles.push_back(strPath.toStdString());
    }
    return vFiles;
}

// Both GL benchmarks build their layers here, so they measure the same settings. vFiles must hold
// at least c_uiLayers names, since it is indexed without a check.
OrlMaterial EightLayerMaterial(const std::vector<std::string>& vFiles)
{
    OrlMaterial cMaterial;
    for (unsigned int i = 0; i < c_uiLayers; ++i)
    {
        OrlMaterial::STexture sLayer;
        sLayer.m_strFilename = vFiles[i];
        // The function repeats after five layers, the coordinates and the tiling after four, so no
        // two of the eight layers share all three: layer 4 has function 4 with coordinates 0,
        // layer 5 has function 0 with coordinates 1.
        sLayer.m_nFunction = static_cast<int>(i % 5);
        sLayer.m_nCoordinates = static_cast<int>(i % 4);
        sLayer.m_nTile = static_cast<int>(i % 4);
        sLayer.m_fTileU = 2.0f;
        sLayer.m_fRotation = 15.0f;
        cMaterial.m_vTextures.push_back(sLayer);
    }
    return cMaterial;
}

// The least container that a property material can be created in: it passes Calculate on to the
// material. The pointer is not owned and is used without a null check, so it must be set before
// anything can call Calculate.
class CBenchContainer : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return "Material Bench"; }
    void Calculate() override { m_pMaterial->Calculate(); }
    OrlMaterialInterface* m_pMaterial = nullptr;
};

void BM_ValueMaterialActivateDeactivate8(benchmark::State& state)
{
    // The directory deletes itself and its pictures when it goes out of scope, so it is declared
    // before everything that names those files.
    const QTemporaryDir cDir;
    const std::vector<std::string> vFiles = LayerFiles(cDir);
    if (vFiles.size() != c_uiLayers)
    {
        state.SkipWithError("no layer files");
        return;
    }
    const OrlMaterial cMaterial = EightLayerMaterial(vFiles);
    glEnable(GL_TEXTURE_2D);
    // One pair before the loop keeps whatever the first use of the eight files costs out of the
    // timing.
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    cMaterial.Deactivate();
    for (auto _ : state)
    {
        // Each timed pair starts with texturing enabled, whatever the Deactivate before it left;
        // the call's own small cost counts in the pair.
        glEnable(GL_TEXTURE_2D);
        cMaterial.Activate(OrlVec4(1.0f, 0.5f, 0.5f, 1.0f), 1.0f, 1.0f, 1.0f, 1.0f);
        cMaterial.Deactivate();
    }
    // Finishing and the error query come after the loop, so neither is timed. GL keeps an error
    // until it is queried, so this one check also covers the pair before the loop.
    glFinish();
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("a GL error");
    OrlTexture::FlushCache(true);
}
BENCHMARK(BM_ValueMaterialActivateDeactivate8)->Unit(benchmark::kMicrosecond);

void BM_PropertyMaterialActivateDeactivate8(benchmark::State& state)
{
    const QTemporaryDir cDir;
    const std::vector<std::string> vFiles = LayerFiles(cDir);
    if (vFiles.size() != c_uiLayers)
    {
        state.SkipWithError("no layer files");
        return;
    }
    // Locals are destroyed in reverse order, so the material goes before the container that its
    // properties were created for.
    CBenchContainer cContainer;
    OrlMaterialInterface cMaterial;
    cContainer.m_pMaterial = &cMaterial;
    cMaterial.CreateProperties(&cContainer, "Material", true, false, false, true, true, true, false);
    const OrlMaterial cSource = EightLayerMaterial(vFiles);
    // The property form takes over the same eight layers as the value form, which makes the two
    // timings comparable.
    cMaterial.Set(&cSource);
    glEnable(GL_TEXTURE_2D);
    cMaterial.Activate(OrlVec4::kOne, 1.0f, 1.0f, 1.0f, 1.0f);
    cMaterial.Deactivate(false);
    for (auto _ : state)
    {
        glEnable(GL_TEXTURE_2D);
        cMaterial.Activate(OrlVec4(1.0f, 0.5f, 0.5f, 1.0f), 1.0f, 1.0f, 1.0f, 1.0f);
        cMaterial.Deactivate(false);
    }
    glFinish();
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("a GL error");
    OrlTexture::FlushCache(true);
}
BENCHMARK(BM_PropertyMaterialActivateDeactivate8)->Unit(benchmark::kMicrosecond);

void BM_MaterialXmlRoundTrip1000(benchmark::State& state)
{
    std::vector<OrlMaterial> vMaterials(1000);
    for (std::size_t i = 0; i < vMaterials.size(); ++i)
    {
        OrlMaterial& cMaterial = vMaterials[i];
        cMaterial.m_strName = "material " + std::to_string(i);
        cMaterial.m_vDiffuse = OrlVec4(0.5f, 0.25f, static_cast<float>(i) / 1000.0f, 1.0f);
        cMaterial.m_vTextures.resize(2);
        // The first file name differs in every material and the second is shared by all, so the
        // text carries 1,001 different names.
        cMaterial.m_vTextures[0].m_strFilename = "/data/maps/bark" + std::to_string(i) + ".png";
        cMaterial.m_vTextures[1].m_strFilename = "/data/maps/detail.png";
        cMaterial.m_vTextures[1].m_fTileU = 4.0f;
    }
    for (auto _ : state)
    {
        // Both interfaces are made anew in each iteration, so building and destroying the
        // documents is part of the measured time.
        OrlMasterXMLInterface cOut;
        cOut.NewData("Materials", "");
        for (const OrlMaterial& cMaterial : vMaterials)
        {
            cOut.AddAndMoveToChildNode("Material");
            cMaterial.Save(&cOut, false);
            // Without this step back up, the next material would become a child of this one, and
            // the reader, which walks siblings, would find only the first.
            cOut.MoveToParent();
        }
        const std::string strText = cOut.SaveDataToString();

        OrlMasterXMLInterface cIn;
        if (!cIn.LoadDataFromString(strText))
        {
            state.SkipWithError("the text does not parse");
            return;
        }
        cIn.MoveToRootNode();
        std::vector<OrlMaterial> vRead;
        vRead.reserve(vMaterials.size());
        if (cIn.MoveToFirstChildNode())
        {
            // The cursor already stands on the first child, so the move comes after the read. This
            // relies on Load leaving the cursor on the node it was given.
            do
            {
                vRead.emplace_back();
                vRead.back().Load(&cIn);
            } while (cIn.MoveToNextSibling());
        }
        // The size is compared first, so back() is not reached on an empty vector. Only the last
        // material's layer count is checked, which keeps the test cheap inside the timed loop.
        if (vRead.size() != vMaterials.size() || vRead.back().m_vTextures.size() != 2)
        {
            state.SkipWithError("the materials did not come back");
            return;
        }
        benchmark::DoNotOptimize(vRead.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MaterialXmlRoundTrip1000)->Unit(benchmark::kMillisecond);
} // namespace
