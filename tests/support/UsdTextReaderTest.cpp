// The strict USD text reader of the tests refuses what a loader would refuse or misread, and accepts a
// small valid stage.

#include "tests/support/UsdTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A mesh in which each length checked by the reader agrees: counts 3 + 4 make 7 corners, so there
// are 7 face indices, none above 3 because there are 4 points. The primvar st is faceVarying and
// takes one of its 2 values through 7 indices, one per corner. The primvar h is uniform and takes
// its single value through 2 indices, one per face, and the subset names faces 0 and 1. Changing
// any of these numbers here means changing its partners and the fragments below that quote them.
const std::string c_strMesh = R"(#usda 1.0
(
    defaultPrim = "T"
    upAxis = "Z"
)

def Scope "T"
{
    def Material "M"
    {
        token outputs:surface.connect = </T/M/S.outputs:surface>

        def Shader "S"
        {
            uniform token info:id = "UsdPreviewSurface"
            token outputs:surface
        }
    }

    def Mesh "Mesh"
    {
        int[] faceVertexCounts = [3, 4]
        int[] faceVertexIndices = [0, 1, 2, 0, 2, 3, 1]
        point3f[] points = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
        texCoord2f[] primvars:st = [(0, 0), (1, 1)] (
            interpolation = "faceVarying"
        )
        int[] primvars:st:indices = [0, 1, 1, 0, 1, 1, 0]
        string[] primvars:h = ["a"] (
            interpolation = "uniform"
        )
        int[] primvars:h:indices = [0, 0]
        rel material:binding = </T/M>

        def GeomSubset "MSG"
        {
            uniform token familyName = "materialBind"
            int[] indices = [0, 1]
        }
    }
}
)";

// Three steps: the stage as it stands is accepted, then each table row breaks it in one place and
// must be refused with its own message, then a sampled form of the same mesh is accepted.
TEST(UsdTextReader, AcceptsAValidStageAndRefusesEachFault)
{
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.Read(c_strMesh)) << cReader.Error();
    EXPECT_EQ(cReader.Prim("/T/Mesh")->Numbers("faceVertexCounts"), (std::vector<double>{3, 4}));

    // Each fault as a replacement in the valid text, with a part of the message it must give.
    const struct
    {
        // m_pszFrom has to match the stage text exactly, spaces and line ends included.
        // m_pszMessage is compared as a substring of Error(), so rewording a message of the reader
        // can fail a row here.
        const char* m_pszFrom;
        const char* m_pszTo;
        const char* m_pszMessage;
    } aCases[] = {
        {"def Mesh \"Mesh\"", "def Mesh \"2Mesh\"", "not an identifier"},
        {"def Mesh \"Mesh\"", "def Mesh \"M\"", "second prim"},
        {"def Mesh", "def Cube2", "unknown prim type"},
        {"point3f[] points", "point4f[] points", "unknown value type"},
        {"(1, 1, 0), (0, 1, 0)]", "(1, 1), (0, 1, 0)]", "not a tuple of 3"},
        {"[3, 4]", "[3, 3]", "do not add up"},
        {"[0, 1, 2, 0, 2, 3, 1]", "[0, 1, 2, 0, 2, 3, 4]", "past the points"},
        {"int[] primvars:st:indices = [0, 1, 1, 0, 1, 1, 0]",
         "int[] primvars:st:indices = [0, 1, 1, 0, 1, 1]", "indices where"},
        {"[0, 1, 1, 0, 1, 1, 0]", "[0, 1, 1, 0, 1, 1, 2]", "index past the values"},
        {"interpolation = \"uniform\"", "interpolation = \"perFace\"", "unknown interpolation"},
        {"int[] primvars:h:indices = [0, 0]\n", "", "values where"},
        {"</T/M/S.outputs:surface>", "</T/M/S.outputs:displacement>", "does not exist"},
        {"rel material:binding = </T/M>", "rel material:binding = </T/N>", "does not exist"},
        {"rel material:binding = </T/M>", "rel material:binding = [</T/M>, </T/N>]", "/T/N, which does not"},
        {"rel material:binding = </T/M>", "rel material:binding = [</T/M> </T/M>]", "expected ','"},
        {"int[] indices = [0, 1]", "int[] indices = [0, 2]", "past the faces"},
        {"upAxis = \"Z\"", "upAxis = \"Z\"\n    Biome = \"x\"", "undeclared layer metadata"},
        {"defaultPrim = \"T\"", "defaultPrim = \"U\"", "default prim"},
        {"            uniform token info:id = \"UsdPreviewSurface\"\n", "", "info:id"},
        {"    }\n}\n", "    }\n", "not closed"},
        {"#usda 1.0", "#usda 2.0", "#usda 1.0"},
        // Sampled meshes are checked at every time code.
        {"point3f[] points = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]",
         "point3f[] points.timeSamples = {\n 0: [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)],\n 1: [(0, 0, "
         "0)],\n }",
         "at time 1: a face index past the points"},
        {"int[] indices = [0, 1]", "int[] indices.timeSamples = {\n 0: [0, 1],\n 2: [0, 5],\n }",
         "at time 2: a subset index past the faces"},
    };
    for (const auto& sCase : aCases)
    {
        // A fresh copy per row, so that faults do not add up and the message can come only from
        // this row's change.
        std::string strText = c_strMesh;
        const std::size_t uiAt = strText.rfind(sCase.m_pszFrom);
        // A fragment that is no longer in the stage stops the test here by name; passing npos to
        // replace would throw instead.
        ASSERT_NE(uiAt, std::string::npos) << sCase.m_pszFrom;
        strText.replace(uiAt, std::string(sCase.m_pszFrom).size(), sCase.m_pszTo);
        // One reader serves all rows, so nothing that an earlier Read stored may show in the next
        // one.
        EXPECT_FALSE(cReader.Read(strText)) << sCase.m_pszTo;
        EXPECT_NE(cReader.Error().find(sCase.m_pszMessage), std::string::npos)
            << sCase.m_pszTo << ": " << cReader.Error();
    }

    // A mesh that grows over its samples, empty at first, is whole at every time code.
    std::string strGrowing = c_strMesh;
    // Five arrays become samples while points and the primvar values keep their defaults. At time
    // 0 there are no faces, so 0 corners need 0 st indices, 0 faces need 0 h indices, and the
    // subset is empty; the 4 unused points are no fault. At time 1 the numbers are those of the
    // valid stage again. Leaving one of the five unsampled would break the lengths at time 0.
    for (const auto& [strFrom, strTo] : std::vector<std::pair<std::string, std::string>>{
             {"int[] faceVertexCounts = [3, 4]",
              "int[] faceVertexCounts.timeSamples = {\n 0: [],\n 1: [3, 4],\n }"},
             {"int[] faceVertexIndices = [0, 1, 2, 0, 2, 3, 1]",
              "int[] faceVertexIndices.timeSamples = {\n 0: [],\n 1: [0, 1, 2, 0, 2, 3, 1],\n }"},
             {"int[] primvars:st:indices = [0, 1, 1, 0, 1, 1, 0]",
              "int[] primvars:st:indices.timeSamples = {\n 0: [],\n 1: [0, 1, 1, 0, 1, 1, 0],\n }"},
             {"int[] primvars:h:indices = [0, 0]",
              "int[] primvars:h:indices.timeSamples = {\n 0: [],\n 1: [0, 0],\n }"},
             {"int[] indices = [0, 1]", "int[] indices.timeSamples = {\n 0: [],\n 1: [0, 1],\n }"}})
        strGrowing.replace(strGrowing.find(strFrom), strFrom.size(), strTo);
    EXPECT_TRUE(cReader.Read(strGrowing)) << cReader.Error();
}

TEST(UsdTextReader, ReadsTargetListsAndTypelessPrims)
{
    std::string strText = c_strMesh;
    const std::string strFrom = "rel material:binding = </T/M>";
    // The binding line is kept and a second relationship with a list of two targets is added after
    // it. Its target /T/G does not exist until the next replacement.
    strText.replace(strText.find(strFrom), strFrom.size(),
                    "rel material:binding = </T/M>\n        rel prototypes = [</T/M>, </T/G>]");
    // The last closing brace is the one of T, so the new prim lands inside T as a sibling of the
    // mesh and gets the path /T/G.
    strText.replace(strText.rfind("}"), 1, "    def \"G\"\n    {\n    }\n}");
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.Read(strText)) << cReader.Error();
    // A list of targets is kept as one string, the paths joined by a comma and a space, without
    // the angle brackets.
    EXPECT_EQ(cReader.Prim("/T/Mesh")->m_mapRelationships.at("prototypes"), "/T/M, /T/G");
    EXPECT_EQ(cReader.Prim("/T/G")->m_strType, "");
}
} // namespace
