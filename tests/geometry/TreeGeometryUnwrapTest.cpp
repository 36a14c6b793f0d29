/*
 * Runs CTreeGeometry::Unwrap from chunks to image files and materials, with the drawing replaced
 * by flat colours so that no display is needed. A test fills materials and chunks, sets the unwrap
 * settings and calls Unwrap, which groups the chunks, lays the groups out as atlas cells or UDIM
 * tiles, draws one image per map layer and then points the materials at the files. The tests read
 * the results from the geometry's maps and from the disk. Where exported polygons matter, Batch is
 * called after Unwrap, because it takes up the placed coordinates and the replaced materials.
 */
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include "tests/support/geometry/GeometryBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
using dvtest::CGeometryBuilder;

// Also true for a folder, not just for a file.
bool Exists(const std::string& strFile)
{
    return QFileInfo::exists(QString::fromStdString(strFile));
}

// A geometry whose maps are "drawn" by a function of the layer (one flat colour per layer unless the
// function paints more), that counts the UDIM questions and can cancel after a number of polls.
class CDrawnGeometry : public CTreeGeometry
{
public:
    using CTreeGeometry::CTreeGeometry;

    // The red channel differs per layer, which makes the layers distinguishable. None of these
    // colours counts as empty, so by default every layer is written.
    std::function<QRgb(int nLayer)> m_fnColour = [](int nLayer) { return qRgb(40 + nLayer, 90, 200); };
    // Paints over the flat colour; may be empty.
    std::function<void(int nLayer, QImage&)> m_fnPaint;
    bool m_bAnswer = true;
    // When false, the call goes on to the base class, which fails here for want of a display. The
    // tests use that to provoke a drawing error.
    bool m_bDraws = true;
    int m_nQuestions = 0;
    // Counts the images painted here; calls handed on to the base class are not included.
    int m_nDraws = 0;

protected:
    // Answers from m_bAnswer in place of asking a user, and counts how often the question came up.
    bool AsksToRenderManyTiles(int /*nGroups*/) override
    {
        ++m_nQuestions;
        return m_bAnswer;
    }
    bool DrawUnwrappedMap(const std::vector<const SChunkGroup*>& vGroups, int nLayer, int nWidth, int nHeight,
                          bool bDisplacement, QImage& cImage, std::string& strError) override
    {
        if (!m_bDraws)
            return CTreeGeometry::DrawUnwrappedMap(vGroups, nLayer, nWidth, nHeight, bDisplacement, cImage,
                                                   strError);
        ++m_nDraws;
        // The image is created here at the requested size. The groups are ignored, so the content
        // says nothing about the layout.
        cImage = QImage(nWidth, nHeight, QImage::Format_RGB32);
        cImage.fill(m_fnColour(nLayer));
        if (m_fnPaint)
            m_fnPaint(nLayer, cImage);
        return true;
    }
};

class UnwrapTest : public ::testing::Test
{
protected:
    // Add returns references into m_vecChunks and the groups point into it, so the vector must not
    // reallocate. Tests with a geometry of their own reserve for themselves.
    UnwrapTest() { m_cGeometry.m_vecChunks.reserve(64); }

    // A 1 x 1 grid chunk of material nMaterial on a node of its own, its corners at the texture
    // coordinates (fLow, fLow) to (fHigh, fHigh).
    STreeGeometryChunk& Add(CTreeGeometry& cGeometry, int nMaterial, float fLow = 0.0f, float fHigh = 1.0f)
    {
        CSkin& cSkin = m_cBuilder.Grid(1, 1);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            CSkinVertex& v = cSkin.GetVertices()[i];
            // Maps the grid's 0 to 1 onto fLow to fHigh: with 2 and 3, a corner at 0 goes to 2 and
            // a corner at 1 goes to 3.
            v.m_fU = fLow + (fHigh - fLow) * v.m_fU;
            v.m_fV = fLow + (fHigh - fLow) * v.m_fV;
        }
        cGeometry.AddChunk(
            CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &cSkin, GEOMETRY_LEAVES, nMaterial));
        // Indexing the map creates the record if there is none, even for -1. Tests that need a
        // chunk without a record erase it after this call.
        cGeometry.m_mapMaterials[nMaterial].m_nId = nMaterial;
        return cGeometry.m_vecChunks.back();
    }
    void Material(CTreeGeometry& cGeometry, int nMaterial, const std::string& strAtlas,
                  bool bTwoSided = false)
    {
        // Works before or after Add, since both index the same record and leave its other fields
        // alone.
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        sMaterial.m_nId = nMaterial;
        sMaterial.m_strName = "Material" + std::to_string(nMaterial);
        sMaterial.m_strAtlasName = strAtlas;
        sMaterial.m_bTwoSided = bTwoSided;
    }
    // Every chunk in a UV space of its own (the first row of the material control unwrapped).
    static void EveryChunkApart(CTreeGeometry& cGeometry)
    {
        cGeometry.m_sUnwrapSettings.m_vecRows.assign(1, SUnwrapSettings::SRow{true, 1.0f});
    }
    // The base name "tree" of the images comes from this export path. The images themselves go to
    // a temporary folder, so nothing needs to exist at /out.
    bool Unwrap(CTreeGeometry& cGeometry, bool bLayoutOnly = false,
                const std::map<std::string, SAtlasTransform>* pAdjustments = nullptr)
    {
        // Cleared so that a message seen afterwards belongs to this call and not to an earlier one
        // in the same test.
        m_strError.clear();
        return cGeometry.Unwrap("/out/tree.fbx", nullptr, false, bLayoutOnly, pAdjustments, m_strError);
    }

    // Declared before the geometry, so it is destroyed after it: the chunks point to skins and
    // nodes that this builder made.
    CGeometryBuilder m_cBuilder;
    CDrawnGeometry m_cGeometry;
    std::string m_strError;
};

TEST(UnwrapTexturePath, NamesTheBaseTheAtlasTheLayerAndTheTile)
{
    struct SCase
    {
        bool m_bAtlas;
        const char* m_pszAtlas;
        EMapLayer m_eLayer;
        int m_nTile;
        const char* m_pszPath;
    };
    // With an atlas the tile number is ignored: 1001 gives treeBark_Gloss.tif. Without one it is
    // put before the extension, and -1 becomes the <UDIM> placeholder. The colour layer has no
    // suffix. In "../up/x" the two leading dots and both slashes each become an underscore, giving
    // ___up_x.
    const SCase aCases[] = {
        {true, "", MAP_NORMAL, -1, "/t/tree_Normal.tif"},
        {true, "", MAP_COLOR, -1, "/t/tree.tif"},
        {true, "Bark", MAP_GLOSS, 1001, "/t/treeBark_Gloss.tif"},
        {false, "", MAP_GLOSS, 1001, "/t/tree_Gloss.1001.tif"},
        {false, "", MAP_COLOR, -1, "/t/tree.<UDIM>.tif"},
        {false, "Leaf", MAP_CUSTOM2, 1012, "/t/treeLeaf_Custom2.1012.tif"},
        // Atlas names come from documents: they never lead out of the folder.
        {true, "../up/x", MAP_OPACITY, -1, "/t/tree___up_x_Opacity.tif"},
        {true, "a\\b", MAP_AO, -1, "/t/treea_b_AO.tif"},
    };
    for (const SCase& c : aCases)
    {
        CTreeGeometry cGeometry;
        // The base is set directly, which is enough to build paths without running Unwrap.
        cGeometry.m_strUnwrapBase = "/t/tree";
        cGeometry.m_sUnwrapSettings.m_bAtlas = c.m_bAtlas;
        CAssets::SMaterial sMaterial;
        sMaterial.m_strAtlasName = c.m_pszAtlas;
        EXPECT_EQ(cGeometry.GetUnwrapTexturePath(&sMaterial, c.m_eLayer, c.m_nTile), c.m_pszPath)
            << c.m_pszAtlas << " layer " << c.m_eLayer << " tile " << c.m_nTile;
    }
    // With no base set the path is empty rather than a bare suffix, and a null material is
    // accepted.
    CTreeGeometry cEmpty;
    EXPECT_EQ(cEmpty.GetUnwrapTexturePath(nullptr, MAP_NORMAL, -1), "") << "nothing rendered yet";
    // Tile 0 adds no number, and the displacement image is named by a layer constant of its own.
    EXPECT_EQ(CTreeGeometry::UnwrappedImageName("/t/x", CTreeGeometry::c_nDisplacementLayer, 0, ".tif"),
              "/t/x_VertexDisplacement.tif");
    // Only the leading dots are replaced. The dots after the slash stay, as they can no longer
    // start a path component once the slash is an underscore.
    EXPECT_EQ(CTreeGeometry::FileNamePart("..hidden/..x"), "__hidden_..x");
}

TEST_F(UnwrapTest, AnAtlasOfOneGroupIsWrittenToThePrivateFolderAndNamedInEveryMap)
{
    Material(m_cGeometry, 1, "");
    Add(m_cGeometry, 1);
    m_cGeometry.m_sUnwrapSettings.m_nSize = 32;
    ASSERT_TRUE(Unwrap(m_cGeometry)) << m_strError;
    const CAssets::SMaterial& sMaterial = m_cGeometry.m_mapMaterials.at(1);
    // Copied, not referenced, because the path is needed again after Clear.
    const std::string strNormal = sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename;
    const QString strFolder = QFileInfo(QString::fromStdString(strNormal)).absolutePath();
    EXPECT_EQ(QFileInfo(QString::fromStdString(strNormal)).fileName(), "tree_Normal.tif");
    EXPECT_NE(strFolder, QDir::tempPath()) << "a folder of the geometry's own, not the shared one";
    // Together with the check before it, this places the images in a subfolder of the temporary
    // directory, which is what Clear can later remove as a whole.
    EXPECT_TRUE(strFolder.startsWith(QDir::tempPath()));
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
    {
        const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[nLayer];
        EXPECT_TRUE(sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED));
        // The name stored in the material and the one computed on request must agree, since
        // callers may use either to find the file.
        EXPECT_EQ(sMap.m_strTexFilename, m_cGeometry.GetUnwrapTexturePath(&sMaterial, EMapLayer(nLayer), -1));
        EXPECT_TRUE(Exists(sMap.m_strTexFilename)) << sMap.m_strTexFilename;
        QImageReader cReader(QString::fromStdString(sMap.m_strTexFilename));
        // The format is read from the file's content, so this checks more than the .tif extension.
        EXPECT_EQ(cReader.format(), "tiff");
        EXPECT_EQ(cReader.size(), QSize(32, 32));
    }
    EXPECT_EQ(m_cGeometry.m_mapMaterialsByName.at("Material1"), 1);
    // 1001 is a material number here, the variation 1000 + 1 of material 1, and not a UDIM tile.
    EXPECT_EQ(m_cGeometry.m_mapAtlasedMaterials.count(1001u), 1u) << "the variations are drawn too";
    m_cGeometry.Clear(false);
    EXPECT_FALSE(Exists(strNormal)) << "Clear removes the images";
    EXPECT_FALSE(QFileInfo::exists(strFolder));
}

TEST_F(UnwrapTest, FlatLayersOfTheEmptyColourAreDroppedAndTheOpacityIsAlwaysWritten)
{
    struct SCase
    {
        int m_nLayer;
        QRgb m_uiColour;
        bool m_bWritten;
    };
    // The pairs bracket the tolerance. For gloss and metallic, 2 steps in blue still count as the
    // empty colour and 3 do not; for normals one step in blue passes but one step in green does
    // not. Opacity is written even when flat black, and the custom layer even when flat grey.
    const SCase aCases[] = {
        {MAP_NORMAL, qRgb(128, 128, 254), false},   {MAP_NORMAL, qRgb(128, 129, 255), true},
        {MAP_GLOSS, qRgb(64, 64, 66), false},       {MAP_GLOSS, qRgb(64, 64, 67), true},
        {MAP_SPECULAR, qRgb(191, 191, 191), false}, {MAP_COLOR, qRgb(255, 255, 253), false},
        {MAP_METALLIC, qRgb(0, 0, 2), false},       {MAP_METALLIC, qRgb(0, 0, 3), true},
        {MAP_OPACITY, qRgb(0, 0, 0), true},         {MAP_CUSTOM2, qRgb(128, 128, 128), true},
    };
    for (const SCase& c : aCases)
    {
        CDrawnGeometry cGeometry;
        cGeometry.m_vecChunks.reserve(4);
        Material(cGeometry, 1, "");
        Add(cGeometry, 1);
        cGeometry.m_sUnwrapSettings.m_nSize = 16;
        // The other layers get a colour that is not empty, so the layer under test is the only one
        // whose outcome varies.
        cGeometry.m_fnColour = [&](int nLayer)
        { return nLayer == c.m_nLayer ? c.m_uiColour : qRgb(9, 99, 9); };
        ASSERT_TRUE(Unwrap(cGeometry)) << m_strError;
        const CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials.at(1);
        const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[c.m_nLayer];
        // The path is computed and not read from the map, because a dropped layer leaves the map's
        // file name empty and there would be nothing to look up.
        const std::string strFile = cGeometry.GetUnwrapTexturePath(&sMaterial, EMapLayer(c.m_nLayer), -1);
        EXPECT_EQ(Exists(strFile), c.m_bWritten)
            << GetMapName(EMapLayer(c.m_nLayer)) << " " << std::hex << c.m_uiColour;
        if (c.m_bWritten)
        {
            EXPECT_EQ(sMap.m_strTexFilename, strFile);
            continue;
        }
        // A dropped layer is its flat colour, with no image to look for.
        EXPECT_TRUE(sMap.m_strTexFilename.empty()) << sMap.m_strTexFilename;
        // The material takes the colour that was drawn, not the nominal empty one: a gloss of (64,
        // 64, 66) gives about 0.251, 0.251 and 0.259.
        EXPECT_FLOAT_EQ(sMap.m_vecColor.x, static_cast<float>(qRed(c.m_uiColour)) / 255.0f);
        EXPECT_FLOAT_EQ(sMap.m_vecColor.y, static_cast<float>(qGreen(c.m_uiColour)) / 255.0f);
        EXPECT_FLOAT_EQ(sMap.m_vecColor.z, static_cast<float>(qBlue(c.m_uiColour)) / 255.0f);
    }
}

TEST_F(UnwrapTest, ALayerThatIsNotFlatIsWrittenWhateverItsFirstPixel)
{
    Material(m_cGeometry, 1, "");
    Add(m_cGeometry, 1);
    m_cGeometry.m_sUnwrapSettings.m_nSize = 16;
    // Normal and gloss get the same colour, which is empty for normals only. The remaining layers
    // are white.
    m_cGeometry.m_fnColour = [](int nLayer)
    { return nLayer == MAP_NORMAL || nLayer == MAP_GLOSS ? qRgb(128, 128, 255) : qRgb(255, 255, 255); };
    m_cGeometry.m_fnPaint = [](int nLayer, QImage& cImage)
    {
        // Changes the last pixel of the 16 x 16 image by one step in blue. An image entirely of
        // that colour would be dropped, so the comparison between pixels is exact, and it has to
        // reach the final pixel.
        if (nLayer == MAP_NORMAL)
            cImage.setPixel(15, 15, qRgb(128, 128, 254));
    };
    ASSERT_TRUE(Unwrap(m_cGeometry)) << m_strError;
    const CAssets::SMaterial& sMaterial = m_cGeometry.m_mapMaterials.at(1);
    EXPECT_TRUE(Exists(sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename));
    EXPECT_TRUE(Exists(sMaterial.m_aMaps[MAP_GLOSS].m_strTexFilename))
        << "flat, but not gloss's empty colour";
    // White counts as empty for metallic, in addition to the near-black accepted in the test
    // above.
    EXPECT_FALSE(Exists(m_cGeometry.GetUnwrapTexturePath(&sMaterial, MAP_METALLIC, -1))) << "flat white";
    EXPECT_TRUE(sMaterial.m_aMaps[MAP_METALLIC].m_strTexFilename.empty());
}

TEST_F(UnwrapTest, ManyUdimTilesAskBeforeTheyAreRendered)
{
    // Runs once at the limit and once just above it: the limit itself is still rendered without a
    // question.
    for (const int nGroups :
         {CTreeGeometry::c_nUdimTilesWithoutQuestion, CTreeGeometry::c_nUdimTilesWithoutQuestion + 1})
    {
        CGeometryBuilder cBuilder;
        CDrawnGeometry cGeometry;
        cGeometry.m_vecChunks.reserve(static_cast<std::size_t>(nGroups));
        // All chunks share one skin. They still form separate groups, because each sits on a node
        // of its own and the row is unwrapped.
        CSkin& cSkin = cBuilder.Grid(1, 1);
        for (int i = 0; i < nGroups; ++i)
            cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin, GEOMETRY_LEAVES, 1));
        Material(cGeometry, 1, "");
        EveryChunkApart(cGeometry);
        cGeometry.m_sUnwrapSettings.m_bAtlas = false;
        cGeometry.m_sUnwrapSettings.m_nSize = 16;
        // A declined question renders nothing; an unasked one renders, here failing at once.
        cGeometry.m_bAnswer = false;
        cGeometry.m_bDraws = false;
        std::string strError;
        const bool bResult = cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError);
        // Both outcomes below depend on the number of groups, so the setup must have produced
        // exactly one group per chunk.
        ASSERT_EQ(cGeometry.m_mapChunkGroups.size(), static_cast<std::size_t>(nGroups));
        const bool bAsks = nGroups > CTreeGeometry::c_nUdimTilesWithoutQuestion;
        EXPECT_EQ(cGeometry.m_nQuestions, bAsks ? 1 : 0) << nGroups;
        // Declining is a success without images, whereas the unasked run reaches the base class's
        // drawing and returns its failure. The result thus shows which path was taken.
        EXPECT_EQ(bResult, bAsks) << "declined: no tile drawn; otherwise the drawing fails: " << strError;
        if (bAsks)
        {
            // The tile count is set although nothing was drawn.
            EXPECT_EQ(cGeometry.m_nMaxTileCount, nGroups);
            const QString strTiled =
                QString::fromStdString(cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename);
            EXPECT_EQ(QFileInfo(strTiled).fileName(), "tree.<UDIM>.tif")
                << "the materials still name their tiles";
        }
    }
}

TEST_F(UnwrapTest, EveryAtlasNumbersItsTilesFrom1001)
{
    m_cGeometry.m_sOptions.AtlasAllowSeparate = true;
    Material(m_cGeometry, 1, "A");
    Material(m_cGeometry, 2, "B");
    Material(m_cGeometry, 3, "C");
    // Three chunks for atlas A, one for B and two for C give six groups in all.
    for (int nMaterial : {1, 1, 1, 2, 3, 3})
        Add(m_cGeometry, nMaterial);
    EveryChunkApart(m_cGeometry);
    m_cGeometry.m_sUnwrapSettings.m_bAtlas = false;
    m_cGeometry.m_sUnwrapSettings.m_nSize = 16;
    ASSERT_TRUE(Unwrap(m_cGeometry)) << m_strError;
    std::map<int, std::vector<int>> mapTiles;
    // The map is walked in key order, so the lists also show that tile numbers rise with the keys
    // inside an atlas.
    for (const auto& sEntry : m_cGeometry.m_mapChunkGroups)
        mapTiles[sEntry.first.m_nAtlas].push_back(sEntry.second.m_nTile);
    EXPECT_EQ(mapTiles[0], (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(mapTiles[1], (std::vector<int>{1001}));
    EXPECT_EQ(mapTiles[2], (std::vector<int>{1001, 1002}));
    // The maximum over the atlases, not the sum: 3 from A, although there are six tiles.
    EXPECT_EQ(m_cGeometry.m_nMaxTileCount, 3);
    const CAssets::SMaterial& sC = m_cGeometry.m_mapMaterials.at(3);
    const std::string strTiled = sC.m_aMaps[MAP_GLOSS].m_strTexFilename;
    EXPECT_EQ(QFileInfo(QString::fromStdString(strTiled)).fileName(), "treeC_Gloss.<UDIM>.tif");
    // C has two tiles, so 1002 is its last. Equal tile numbers of different atlases do not
    // collide, since the atlas name is part of the file name.
    EXPECT_TRUE(Exists(m_cGeometry.GetUnwrapTexturePath(&sC, MAP_GLOSS, 1002)));
    EXPECT_FALSE(Exists(m_cGeometry.GetUnwrapTexturePath(&sC, MAP_GLOSS, 1003)));
    // One drawing per tile and layer. The count is taken at the drawing, so it would be the same
    // if some layers were dropped afterwards.
    EXPECT_EQ(m_cGeometry.m_nDraws, 6 * MAP_COUNT);
}

TEST_F(UnwrapTest, SeveralGroupsGetDisjointCellsWithAMarginOfLog2TexelsInside)
{
    Material(m_cGeometry, 1, "");
    // The upper corners run from 0.5 to 0.9, so the five groups have different sizes and the cells
    // cannot all be alike.
    for (int i = 0; i < 5; ++i)
        Add(m_cGeometry, 1, 0.0f, 0.5f + 0.1f * static_cast<float>(i));
    EveryChunkApart(m_cGeometry);
    m_cGeometry.m_sUnwrapSettings.m_nSize = 2048;
    ASSERT_TRUE(Unwrap(m_cGeometry, true)) << m_strError;
    ASSERT_EQ(m_cGeometry.m_mapChunkGroups.size(), 5u);
    // The margin is log2 of the image size in texels: log2(2048) = 11, and 11 / 2048 is about
    // 0.0054 of the atlas.
    const float m = 11.0f / 2048.0f;
    std::vector<const SChunkGroup*> vGroups;
    for (const auto& sEntry : m_cGeometry.m_mapChunkGroups)
    {
        const SChunkGroup& sGroup = sEntry.second;
        vGroups.push_back(&sGroup);
        for (const STreeGeometryChunk* pChunk : sGroup.m_vecChunks)
        {
            for (unsigned int v = 0; v < pChunk->m_pSkin->GetNumVertices(); ++v)
            {
                // The chain a vertex goes through: the chunk's own coordinate first, then its
                // place inside the group's cell.
                const OrlVec2 p =
                    PlaceTexCoord(sGroup, m_cGeometry.ChunkTexCoord(*pChunk, v, sGroup.m_bUnwrapped));
                // A margin m on both sides is squeezed into the cell with its content, which
                // shrinks it by w / (w + 2m) for a cell of width w. For w = 0.5 that leaves about
                // 10.8 of the 11 texels, and the factor 0.99 allows for rounding, so about 10.7
                // are required.
                const float fGapU = 0.99f * m / (1.0f + 2.0f * m / sGroup.m_vecOutSize.x);
                const float fGapV = 0.99f * m / (1.0f + 2.0f * m / sGroup.m_vecOutSize.y);
                EXPECT_GE(p.x, sGroup.m_vecOutPos.x + fGapU);
                EXPECT_LE(p.x, sGroup.m_vecOutPos.x + sGroup.m_vecOutSize.x - fGapU);
                EXPECT_GE(p.y, sGroup.m_vecOutPos.y + fGapV);
                EXPECT_LE(p.y, sGroup.m_vecOutPos.y + sGroup.m_vecOutSize.y - fGapV);
                EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f);
            }
        }
    }
    for (std::size_t a = 0; a < vGroups.size(); ++a)
    {
        for (std::size_t b = a + 1; b < vGroups.size(); ++b)
        {
            const SChunkGroup& A = *vGroups[a];
            const SChunkGroup& B = *vGroups[b];
            // Two rectangles are disjoint if one ends before the other begins on at least one
            // axis. The 1e-6 lets neighbouring cells share an edge.
            const bool bApart = A.m_vecOutPos.x + A.m_vecOutSize.x <= B.m_vecOutPos.x + 1e-6f ||
                                B.m_vecOutPos.x + B.m_vecOutSize.x <= A.m_vecOutPos.x + 1e-6f ||
                                A.m_vecOutPos.y + A.m_vecOutSize.y <= B.m_vecOutPos.y + 1e-6f ||
                                B.m_vecOutPos.y + B.m_vecOutSize.y <= A.m_vecOutPos.y + 1e-6f;
            EXPECT_TRUE(bApart) << a << " and " << b << " overlap";
        }
    }
    EXPECT_EQ(m_cGeometry.m_nDraws, 0) << "layout only draws nothing";
}

TEST_F(UnwrapTest, GameExportsReplaceTheDrawnMaterialsByAtlasMaterials)
{
    struct SCase
    {
        bool m_bMaterialSeparate;
        const char* m_apszAtlas[2];
        bool m_abTwoSided[2];
        int m_anRemap[2];
        std::map<int, std::string> m_mapMade;
    };
    // Ids start at 23456 for two-sided and 12345 for one-sided materials, plus 10 per further
    // atlas, so the one-sided material of atlas B is 12355. Without the separate option every
    // atlas gets the two-sided id, even for one-sided materials. The _TwoSided and _Opaque endings
    // appear where one atlas is split into both kinds.
    const SCase aCases[] = {
        {false, {"A", "B"}, {false, true}, {23456, 23466}, {{23456, "treeA"}, {23466, "treeB"}}},
        {true, {"A", "B"}, {true, false}, {23456, 12355}, {{23456, "treeA"}, {12355, "treeB"}}},
        {true, {"", ""}, {true, false}, {23456, 12345}, {{23456, "tree_TwoSided"}, {12345, "tree_Opaque"}}},
        {false, {"", ""}, {true, false}, {23456, 23456}, {{23456, "tree"}}},
    };
    for (const SCase& c : aCases)
    {
        CDrawnGeometry cGeometry;
        cGeometry.m_vecChunks.reserve(8);
        cGeometry.m_sOptions.GameMode = true;
        cGeometry.m_sOptions.AtlasMaterialSeparate = c.m_bMaterialSeparate;
        cGeometry.m_sUnwrapSettings.m_nSize = 32;
        for (int i = 0; i < 2; ++i)
        {
            Material(cGeometry, i + 1, c.m_apszAtlas[i], c.m_abTwoSided[i]);
            Add(cGeometry, i + 1);
        }
        ASSERT_TRUE(Unwrap(cGeometry)) << m_strError;
        for (int i = 0; i < 2; ++i)
        {
            // The remap leads from the drawn material's number to the new one. It is the only
            // remaining link, since the old record is gone.
            EXPECT_EQ(cGeometry.m_mapMaterialRemap.at(i + 1), c.m_anRemap[i]);
            EXPECT_EQ(cGeometry.m_mapMaterials.count(i + 1), 0u) << "the drawn material is replaced";
        }
        std::map<int, std::string> mapMade;
        for (const auto& sEntry : cGeometry.m_mapMaterials)
        {
            mapMade[sEntry.first] = sEntry.second.m_strName;
            EXPECT_EQ(sEntry.second.m_nId, sEntry.first);
            // The ids alone tell the sides: all two-sided ids lie at or above this constant and
            // the one-sided ones below it.
            EXPECT_EQ(sEntry.second.m_bTwoSided, sEntry.first >= CTreeGeometry::c_nTwoSidedAtlasMaterialId);
            const CAssets::SMaterial::SMap& sColor = sEntry.second.m_aMaps[MAP_COLOR];
            EXPECT_TRUE(Exists(sColor.m_strTexFilename)) << sColor.m_strTexFilename;
            EXPECT_EQ(cGeometry.m_mapMaterialsByName.at(sEntry.second.m_strName), sEntry.first);
        }
        EXPECT_EQ(mapMade, c.m_mapMade);
    }
}

TEST_F(UnwrapTest, ChunksWithoutAMaterialRecordTakeTheirAtlasMaterialToo)
{
    // No material (-1) and a number without a record are drawn into the atlas like material 1.
    for (const bool bMaterialSeparate : {false, true})
    {
        CDrawnGeometry cGeometry;
        cGeometry.m_vecChunks.reserve(8);
        cGeometry.m_sOptions.GameMode = true;
        cGeometry.m_sOptions.AtlasMaterialSeparate = bMaterialSeparate;
        cGeometry.m_sUnwrapSettings.m_nSize = 32;
        // Material 1 is two-sided, so with separate materials it has to part from the two chunks
        // that have no record.
        Material(cGeometry, 1, "", true);
        Add(cGeometry, 1);
        for (int nMaterial : {-1, 7})
        {
            Add(cGeometry, nMaterial);
            // Add has just created the record, so it is erased again to leave a chunk whose
            // material number leads nowhere.
            cGeometry.m_mapMaterials.erase(nMaterial);
        }
        ASSERT_TRUE(Unwrap(cGeometry)) << m_strError;
        // A chunk without a record counts as one-sided. That makes a difference only when the
        // materials are separated; otherwise all chunks share the two-sided one.
        const int nOneSided = bMaterialSeparate ? CTreeGeometry::c_nOneSidedAtlasMaterialId
                                                : CTreeGeometry::c_nTwoSidedAtlasMaterialId;
        const std::map<int, int> mapRemap = {
            {-1, nOneSided}, {1, CTreeGeometry::c_nTwoSidedAtlasMaterialId}, {7, nOneSided}};
        EXPECT_EQ(cGeometry.m_mapMaterialRemap, mapRemap) << bMaterialSeparate;
        // Every target of the remap must have a record, or the remapped chunks would again point
        // to a missing material.
        for (const auto& sEntry : mapRemap)
            EXPECT_EQ(cGeometry.m_mapMaterials.count(sEntry.second), 1u) << sEntry.second << " is made";
    }
}

TEST_F(UnwrapTest, LayoutOnlyAndACancelledExportLeaveTheMaterialsAlone)
{
    for (const bool bLayoutOnly : {true, false})
    {
        CDrawnGeometry cGeometry;
        cGeometry.m_vecChunks.reserve(8);
        // A completed game export would replace both materials, so their survival shows that the
        // run stopped before that step.
        cGeometry.m_sOptions.GameMode = true;
        cGeometry.m_sUnwrapSettings.m_nSize = 32;
        Material(cGeometry, 1, "");
        Material(cGeometry, 2, "");
        Add(cGeometry, 1);
        Add(cGeometry, 2);
        // A recognisable file name, which would be overwritten as soon as the materials were
        // pointed at the atlas.
        cGeometry.m_mapMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename = "bark.png";
        // Cancelled at the fifth poll: after the layout, the sizing and two layers.
        int nPolls = 0;
        SCaptureServices sServices;
        // For the layout-only run the condition stops at its first part: it never cancels and
        // never counts. Otherwise polls one to four answer no and the fifth answers yes.
        sServices.m_fnWasCancelled = [&] { return !bLayoutOnly && ++nPolls > 4; };
        CCaptureServicesScope cScope(sServices);
        std::map<std::string, SAtlasTransform> mapAdjust;
        // In a game export control and object are 0, so this is the name of material 1's group.
        mapAdjust["1_0_0_0_0"].m_fTranslateX = 0.25f;
        // Cancelling is not an error: Unwrap returns true in both runs, and the caller cannot tell
        // a cancel from the result alone.
        ASSERT_TRUE(Unwrap(cGeometry, bLayoutOnly, &mapAdjust)) << m_strError;
        EXPECT_EQ(cGeometry.m_mapMaterials.size(), 2u);
        EXPECT_TRUE(cGeometry.m_mapMaterialRemap.empty());
        EXPECT_EQ(cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename, "bark.png");
        EXPECT_EQ(cGeometry.m_mapChunkGroups.size(), 2u);
        if (bLayoutOnly)
        {
            EXPECT_EQ(cGeometry.m_nDraws, 0);
            // The first group in key order is that of material 1, the one the adjustment names.
            EXPECT_FLOAT_EQ(cGeometry.m_mapChunkGroups.begin()->second.m_sAdjustment.m_fTranslateX, 0.25f)
                << "the preview's adjustments are applied";
        }
        else
        {
            EXPECT_EQ(cGeometry.m_nDraws, 2) << "the layer loop stops at the cancel";
        }
    }
}

TEST_F(UnwrapTest, ABlendSkinOfAStackedGroupBecomesAChunkOfItsOwn)
{
    for (const bool bApart : {false, true})
    {
        CDrawnGeometry cGeometry;
        cGeometry.m_sOptions.TextureUnwrapUVs = true;
        // Room for the chunk that Unwrap appends in the stacked run, so the append does not move
        // the first one.
        cGeometry.m_vecChunks.reserve(2);
        Material(cGeometry, 1, "");
        Material(cGeometry, 7, "");
        CSkin& cBlend = m_cBuilder.Grid(1, 1);
        STreeGeometryChunk sChunk =
            CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1);
        sChunk.m_nBlendMaterial = 7;
        sChunk.m_pBlendSkin = &cBlend;
        cGeometry.AddChunk(sChunk);
        // Without this call the settings have no row to unwrap by, and the chunk is stacked.
        if (bApart)
            EveryChunkApart(cGeometry);
        ASSERT_TRUE(Unwrap(cGeometry, true)) << m_strError;
        if (bApart)
        {
            ASSERT_EQ(cGeometry.m_vecChunks.size(), 1u)
                << "an unwrapped group draws the blend over its chunk";
            EXPECT_EQ(cGeometry.m_vecChunks[0].m_pBlendSkin, &cBlend);
            continue;
        }
        ASSERT_EQ(cGeometry.m_vecChunks.size(), 2u);
        const STreeGeometryChunk& sMain = cGeometry.m_vecChunks[0];
        const STreeGeometryChunk& sSplit = cGeometry.m_vecChunks[1];
        // The main chunk gives its blend skin and blend material away; left in place, the blend
        // would be present twice.
        EXPECT_EQ(sMain.m_pBlendSkin, nullptr);
        EXPECT_EQ(sMain.m_nBlendMaterial, -1);
        EXPECT_EQ(sSplit.m_nMaterial, 7);
        EXPECT_EQ(sSplit.m_pSkin, &cBlend);
        // The split chunk takes over the blend material and skin as its regular ones, with
        // m_bBlend as the mark of where it came from.
        EXPECT_EQ(sSplit.m_nSubIndex, -1);
        EXPECT_TRUE(sSplit.m_bBlend);
        std::set<int> setMaterials;
        for (const auto& sEntry : cGeometry.m_mapChunkGroups)
            setMaterials.insert(sEntry.first.m_nMaterial);
        EXPECT_EQ(setMaterials, (std::set<int>{1, 7})) << "the split chunk is keyed too";
    }
}

TEST_F(UnwrapTest, TheExportedBlendSkinOfAnUnwrappedChunkLiesOverTheChunksPlace)
{
    // The branch spans its cell; its blend skin keeps the branch's coordinates (the left half) in its side
    // records and the parent's, far off, as its own.
    m_cGeometry.m_sOptions.TextureUnwrapUVs = true;
    m_cGeometry.SetNodeHierarchy(&m_cBuilder);
    Material(m_cGeometry, 1, "");
    Material(m_cGeometry, 7, "");
    EveryChunkApart(m_cGeometry);
    CSkin& cBlend = m_cBuilder.Grid(1, 1);
    ASSERT_NE(cBlend.GetExtras(), nullptr);
    for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
    {
        CSkinVertex& v = cBlend.GetVertices()[i];
        // Halving U in the side records makes the blend cover the left half of the branch, which
        // gives the check at the end a bound that the full width would exceed.
        cBlend.GetExtras()[i].m_afSurfaceValues[0] = 0.5f * v.m_fU;
        cBlend.GetExtras()[i].m_afSurfaceValues[1] = v.m_fV;
        cBlend.GetExtras()[i].m_afInterpolatedValues[0] = 0.0f;
        // The vertex's own coordinates move to 5..6 and 3..4. If the export used them in place of
        // the side records, the corners would fall outside the expected range.
        v.m_fU += 5.0f;
        v.m_fV += 3.0f;
    }
    STreeGeometryChunk sChunk =
        CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(2, 1), GEOMETRY_BRANCHES, 1);
    sChunk.m_nBlendMaterial = 7;
    sChunk.m_pBlendSkin = &cBlend;
    m_cGeometry.AddChunk(sChunk);
    ASSERT_TRUE(Unwrap(m_cGeometry)) << m_strError;
    // Must follow Unwrap: the batches are where the placed coordinates become visible.
    m_cGeometry.Batch();

    int nBlendCorners = 0;
    // A std::function held in a named variable, captured by reference, so that the lambda can call
    // itself for the child batches.
    std::function<void(const STreeGeometryBatch&)> fnWalk = [&](const STreeGeometryBatch& sBatch)
    {
        // Polygons are filed by material number, so 7 picks out the blend skin's and leaves out
        // the branch's.
        const auto it = sBatch.m_mapPolygons.find(7u);
        if (it != sBatch.m_mapPolygons.end())
        {
            for (const STreeGeometryBatch::SPolygon& sPolygon : it->second)
            {
                for (std::uint32_t uiVertex : sPolygon.m_auiVertices)
                {
                    // A triangle leaves a corner slot unused and marks it with c_uiNone, which
                    // must not be used as an index.
                    if (uiVertex == STreeGeometryBatch::c_uiNone)
                        continue;
                    const OrlVec2& uv = sBatch.m_vecVertices[uiVertex].m_vecTexCoord;
                    EXPECT_TRUE(uv.x >= -1e-5f && uv.x <= 0.5f + 1e-5f && uv.y >= -1e-5f &&
                                uv.y <= 1.0f + 1e-5f)
                        << "(" << uv.x << ", " << uv.y << ")";
                    ++nBlendCorners;
                }
            }
        }
        for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            fnWalk(*pChild);
    };
    fnWalk(m_cGeometry.m_sRootBatch);
    // Two triangles with three corners each. The count also keeps the range check from passing
    // because no blend polygon was found.
    EXPECT_EQ(nBlendCorners, 6) << "the blend skin's two triangles, in its blend material";
}

TEST_F(UnwrapTest, APlainExportGivesChunksWithoutAMaterialRecordAStandInThatNamesTheImages)
{
    m_cGeometry.m_sOptions.TextureUnwrapUVs = true;
    m_cGeometry.SetNodeHierarchy(&m_cBuilder);
    Material(m_cGeometry, 1, "");
    Add(m_cGeometry, 1);
    // No material, and a material without a record (until the layout makes one).
    Add(m_cGeometry, -1, 2.0f, 3.0f);
    Add(m_cGeometry, 42, 4.0f, 5.0f);
    // The records come from Add and are removed before Unwrap, so both chunks start without one.
    m_cGeometry.m_mapMaterials.erase(-1);
    m_cGeometry.m_mapMaterials.erase(42);
    ASSERT_TRUE(Unwrap(m_cGeometry)) << m_strError;
    const int nStandIn = CTreeGeometry::c_nOneSidedAtlasMaterialId;
    ASSERT_EQ(m_cGeometry.m_mapMaterials.count(nStandIn), 1u);
    const CAssets::SMaterial& sStandIn = m_cGeometry.m_mapMaterials.at(nStandIn);
    EXPECT_EQ(sStandIn.m_strName, "tree_Default");
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
        EXPECT_EQ(sStandIn.m_aMaps[nLayer].m_strTexFilename,
                  m_cGeometry.GetUnwrapTexturePath(&sStandIn, static_cast<EMapLayer>(nLayer), -1));
    EXPECT_FALSE(sStandIn.m_aMaps[MAP_COLOR].m_strTexFilename.empty());
    // The layout made a record of the unknown material itself; it names the images too.
    ASSERT_EQ(m_cGeometry.m_mapMaterials.count(42), 1u);
    EXPECT_EQ(m_cGeometry.m_mapMaterials.at(42).m_aMaps[MAP_COLOR].m_strTexFilename,
              sStandIn.m_aMaps[MAP_COLOR].m_strTexFilename);

    m_cGeometry.Batch();
    std::set<std::uint32_t> setMaterials;
    std::function<void(const STreeGeometryBatch&)> fnWalk = [&](const STreeGeometryBatch& sBatch)
    {
        for (const auto& sEntry : sBatch.m_mapPolygons)
        {
            // A list may be present but empty, and such an entry would report a material that no
            // polygon uses.
            if (!sEntry.second.empty())
                setMaterials.insert(sEntry.first);
        }
        for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            fnWalk(*pChild);
    };
    fnWalk(m_cGeometry.m_sRootBatch);
    EXPECT_EQ(setMaterials, (std::set<std::uint32_t>{1u, 42u, static_cast<std::uint32_t>(nStandIn)}))
        << "no polygon stays on the default material";
}

TEST_F(UnwrapTest, TwoGeometriesUnwrappingOneExportKeepTheirOwnImages)
{
    CDrawnGeometry cOther;
    cOther.m_vecChunks.reserve(4);
    // Both geometries get the same material, size and export path, so their images have equal file
    // names and only the folder keeps them apart.
    for (CDrawnGeometry* pGeometry : {&m_cGeometry, &cOther})
    {
        Material(*pGeometry, 1, "");
        Add(*pGeometry, 1);
        pGeometry->m_sUnwrapSettings.m_nSize = 16;
    }
    // A different colour from the default, so an overwritten image would be noticed when its pixel
    // is read back.
    cOther.m_fnColour = [](int) { return qRgb(1, 2, 250); };
    ASSERT_TRUE(Unwrap(m_cGeometry)) << m_strError;
    ASSERT_TRUE(Unwrap(cOther)) << m_strError;
    const std::string strMine = m_cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename;
    const std::string strTheirs = cOther.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename;
    EXPECT_NE(strMine, strTheirs);
    // The colour layer is number 0, so the default colour is 40 + 0 in red. It is read after the
    // second Unwrap, which would have replaced it in a shared folder.
    EXPECT_EQ(QImage(QString::fromStdString(strMine)).pixel(0, 0), qRgb(40, 90, 200));
    cOther.Clear(true);
    EXPECT_FALSE(Exists(strTheirs));
    EXPECT_TRUE(Exists(strMine)) << "another geometry's Clear leaves these images alone";
}

TEST_F(UnwrapTest, AFailureToDrawOrWriteFailsTheUnwrapNamingTheFile)
{
    Material(m_cGeometry, 1, "");
    Add(m_cGeometry, 1);
    m_cGeometry.m_sUnwrapSettings.m_nSize = 16;
    // Sends the drawing to the base class, whose message about the missing display must reach the
    // caller.
    m_cGeometry.m_bDraws = false;
    EXPECT_FALSE(Unwrap(m_cGeometry));
    EXPECT_NE(m_strError.find(c_pszNoDisplayMessage), std::string::npos) << m_strError;
    // The colour map, named without a suffix, is the one that fails. The closing quote in the
    // pattern shows that the message quotes the whole path.
    EXPECT_NE(m_strError.find("/tree.tif\""), std::string::npos) << "names the map: " << m_strError;
    // The materials are only pointed at images after the drawing has succeeded, so a failed run
    // leaves their file names empty.
    EXPECT_EQ(m_cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename, "")
        << "materials untouched";

    // A folder where the opacity image goes: the save is refused.
    m_cGeometry.m_bDraws = true;
    // The opacity is chosen because it is written whatever its colour, so the save is certain to
    // be attempted. The path is the one the image would get in the geometry's own folder.
    const std::string strOpacity = m_cGeometry.TemporaryFilePath("tree_Opacity.tif");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(strOpacity)));
    EXPECT_FALSE(Unwrap(m_cGeometry));
    EXPECT_NE(m_strError.find(strOpacity), std::string::npos) << m_strError;
    // Removes the blocking folder, which is still empty because the save into its name was
    // refused.
    QDir().rmdir(QString::fromStdString(strOpacity));
}
} // namespace
