// Writes the seed corpus of the fuzz targets with the project's own writers: small valid files of every
// reader, and a few damaged copies of them (cut short, a byte changed). Usage:
//   fuzz_make_corpus <corpus folder> <FBX fixture folder>
// The FBX seeds are the committed fixtures of outside tools, copied, and our writer's file of one.

#include "fuzz/FuzzTargets.h"

#include "generators/GeneratorKinds.h"
#include "generators/base/CBaseNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeDocumentData.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <FreeImage.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
fs::path g_pathCorpus;

void Seed(const std::string& strTarget, const std::string& strName, const std::string& strBytes)
{
    const fs::path pathFolder = g_pathCorpus / strTarget;
    fs::create_directories(pathFolder);
    FuzzWriteFile((pathFolder / strName).string(), strBytes.data(), strBytes.size());
}

// The seed, the seed cut to its first half, and the seed with its middle byte changed.
void SeedWithDamage(const std::string& strTarget, const std::string& strName, const std::string& strBytes)
{
    Seed(strTarget, strName, strBytes);
    Seed(strTarget, "cut-" + strName, strBytes.substr(0, strBytes.size() / 2));
    std::string strChanged = strBytes;
    if (!strChanged.empty())
        strChanged[strChanged.size() / 2] = static_cast<char>(strChanged[strChanged.size() / 2] ^ 0x5b);
    Seed(strTarget, "changed-" + strName, strChanged);
}

// A document with values of every kind, attributes, nesting and a data block.
void WriteValues(OrlMasterXMLInterface& rXml)
{
    rXml.NewData("Dravolith", "seed document");
    rXml.WriteStringAttribute("Version", "9.0.0");
    rXml.WriteIntAttribute("Count", 3);
    rXml.WriteBool("Visible", true);
    rXml.WriteInt("Level", -7);
    rXml.WriteChar("Axis", 'y');
    rXml.WriteFloat("Scale", 0.1f);
    rXml.WriteDouble("Time", 1.0 / 3.0);
    rXml.WriteString("Name", "Trunk\r\n\t<second> & \"line\" ");
    rXml.WriteString("Empty", "");
    rXml.AddAndMoveToChildNode("Nested");
    rXml.AddAndMoveToChildNode("Deeper");
    rXml.WriteFloatAttribute("Weight", 2.5f);
    const char acBlock[] = {0, 1, 2, 3, 'a', 'b', static_cast<char>(0xff)};
    rXml.WriteData("Block", acBlock, sizeof(acBlock));
    rXml.MoveToParent();
    rXml.MoveToParent();
}

void XmlSeeds()
{
    OrlMasterXMLInterface cXml;
    WriteValues(cXml);
    const std::string strText = cXml.SaveDataToString();
    SeedWithDamage("xml_text", "values.xml", strText);
    Seed("xml_text", "trailer.xml", strText + "DVR 06.0.0 trailing text");

    SeedWithDamage("xml_file", "values.xml", strText);
    const std::string strGzip = FuzzTempPath("values.xml.gz");
    cXml.SaveDataToFile(strGzip, true);
    SeedWithDamage("xml_file", "values.xml.gz", FuzzReadFile(strGzip));

    unsigned nBlock = 0;
    const std::unique_ptr<char[]> pBlock(cXml.SaveDataToMemory(nBlock, true));
    SeedWithDamage("xml_snapshot", "values.snapshot", std::string(pBlock.get(), nBlock));

    const char acData[] = "\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97";
    std::string strBase64;
    OrlXMLInterface::Base64Encode(acData, sizeof(acData) - 1, strBase64);
    SeedWithDamage("base64", "block.txt", strBase64);
    for (unsigned nBytes = 1; nBytes <= 2; ++nBytes)
    {
        OrlXMLInterface::Base64Encode(acData, nBytes, strBase64);
        Seed("base64", "padded" + std::to_string(nBytes) + ".txt", strBase64);
    }
}

void CurveSeeds()
{
    // The first byte of a seed chooses the property's kind (see FuzzCurve): here variance, profile and
    // parent levels.
    const std::string strKind(1, '\x07');
    CSplineProperty cProperty("Length", nullptr);
    cProperty.m_bHasVariance = true;
    cProperty.m_bProfileCurve = true;
    cProperty.m_bParentCurve = true;
    cProperty.m_fValue = 2.5f;
    cProperty.m_fVariance = 0.25f;
    cProperty.AllocateParentLevels(2);
    OrlBezierSpline* pLevel = cProperty.GetParentSpline(1);
    pLevel->Clear();
    pLevel->AddControlPoint(OrlVec2(0.0f, 0.2f), OrlVec2(0.3f, 0.1f), 0.1f);
    pLevel->AddControlPoint(OrlVec2(0.5f, 0.9f), OrlVec2(0.3f, 0.0f), 0.1f);
    pLevel->AddControlPoint(OrlVec2(1.0f, 0.4f), OrlVec2(0.3f, -0.1f), 0.1f);
    OrlMasterXMLInterface cXml;
    cXml.NewData("Property", "");
    cProperty.Save(&cXml);
    SeedWithDamage("curve", "levels.xml", strKind + cXml.SaveDataToString());

    OrlBezierSpline* pProfile = cProperty.AllocateProfileSpline();
    pProfile->SetDrawingMode(true);
    for (int i = 0; i < OrlBezierSpline::c_nTableSize; ++i)
        pProfile->SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f,
                                           0.5f + 0.4f * std::sin(static_cast<float>(i) * 0.01f)));
    cXml.NewData("Property", "");
    cProperty.Save(&cXml);
    Seed("curve", "drawn.xml", strKind + cXml.SaveDataToString());
    Seed("curve", "no-value.xml", "\x17" + cXml.SaveDataToString());
}

void TextSeeds()
{
    // The first byte holds the scanner's options (see FuzzTextScanner).
    const std::string strMesh = "# a mesh\r\nv 1.0 2 -3e2\nvt 0.5,0.25\nusemtl \"bark one\"\nf 1/1 2/2 3/3\n"
                                "c #ff8000 #11223344\n,, ,x\n";
    for (const unsigned char nOptions : {0x00, 0x01, 0x23, 0x3b})
        Seed("text_scanner", "mesh-" + std::to_string(nOptions) + ".txt",
             static_cast<char>(nOptions) + strMesh);
    Seed("text_scanner", "long-word.txt", std::string(1, '\x21') + std::string(1500, 'w') + " 12\n");
}

void NodeSeeds()
{
    CTreeModel cModel;
    CBaseNode cTemplate;
    CGenerator cGenerator(&cModel, &cTemplate);
    CBaseNode cNode;
    cNode.SetGenerator(&cGenerator);
    cNode.BuildPropertyRecMap();
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cNode.Save(&cXml);
    const float afStroke[] = {0.0f, 1.0f, 2.0f, 0.5f, -1.0f, 3.0f};
    WriteNodeData(&cXml, "m_pData", afStroke, sizeof(afStroke));
    WriteNodeVector(&cXml, "m_vecStartPos", OrlVec3(1.0f, 2.0f, 3.0f));
    WriteNodeMatrix(&cXml, "m_matStart", OrlMatrix3());
    SeedWithDamage("node_data", "node.xml", cXml.SaveDataToString());
}

void SkinSeeds()
{
    CSkin cSkin;
    cSkin.SetNumVertices(4);
    for (unsigned int i = 0; i < 4; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = OrlVec3(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f);
        cVertex.m_fU = static_cast<float>(i & 1);
        cVertex.m_fV = static_cast<float>(i >> 1);
    }
    cSkin.CopyIndices({0, 1, 2, 2, 1, 3});
    OrlMasterXMLInterface cXml;
    cXml.NewData("Object", "");
    cSkin.Save(true, &cXml, "", 0, true, false);
    SeedWithDamage("skin_xml", "quad.xml", cXml.SaveDataToString());
    cXml.NewData("Object", "");
    cSkin.SaveCompressedAO(&cXml, "Branch");
    Seed("skin_xml", "occlusion.xml", cXml.SaveDataToString());

    const std::string strPath = FuzzTempPath("quad.skd");
    cSkin.SaveBinarySkin(strPath);
    SeedWithDamage("skin_binary", "quad.skd", FuzzReadFile(strPath));
}

void FbxSeeds(const fs::path& pathFixtures)
{
    for (const char* szName : {"blender_cube.fbx", "assimp_pair.fbx"})
    {
        const std::string strBytes = FuzzReadFile((pathFixtures / szName).string());
        for (const char* szTarget : {"fbx_records", "fbx_scene"})
            Seed(szTarget, szName, strBytes);
    }
    // The text fixture as our writer writes it in binary form.
    const std::string strText = FuzzReadFile((pathFixtures / "assimp_pair.fbx").string());
    fbxsdk::CFbxRecordTree cTree;
    std::string strError;
    std::string strBinary;
    if (fbxsdk::CFbxAsciiReader::Read(strText.data(), strText.size(), cTree, strError) &&
        fbxsdk::CFbxBinaryWriter::Write(cTree, 7500, strBinary, strError))
    {
        Seed("fbx_records", "assimp_pair-7500.fbx", strBinary);
        Seed("fbx_scene", "assimp_pair-7500.fbx", strBinary);
    }
    Seed("fbx_records", "cut-assimp_pair.fbx", strText.substr(0, strText.size() / 3));
    Seed("fbx_scene", "cut-assimp_pair-7500.fbx", strBinary.substr(0, strBinary.size() / 2));
}

void ModelSeeds()
{
    RegisterGeneratorKinds();
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk);
    CObjectManager::NewLink(&cModel, pTrunk, pBranches);
    OrlMasterXMLInterface cXml;
    cDocument.InitializeXML(&cXml);
    cDocument.SaveGeneratorGraph(&cXml);
    const std::string strText = cXml.SaveDataToString();
    // Documents are large: the fuzzer's own changes stand for the changed copy.
    for (const char* szTarget : {"model_document", "model_template"})
    {
        Seed(szTarget, "graph.xml", strText);
        Seed(szTarget, "cut-graph.xml", strText.substr(0, strText.size() / 2));
    }

    // Whole document files: compressed as the program saves them, and plain.
    Seed("model_file", "graph.dvm", strText);
    const std::string strSaved = FuzzTempPath("seed.dvm");
    if (cDocument.SaveFile(strSaved, false, false))
    {
        const std::string strBytes = FuzzReadFile(strSaved);
        Seed("model_file", "saved.dvm", strBytes);
        Seed("model_file", "cut-saved.dvm", strBytes.substr(0, strBytes.size() / 2));
    }
}

void MeshSeeds()
{
    // Two triangles sharing an edge: the corner lines are position, normal and texture coordinates.
    SeedWithDamage("mesh_dvh", "quad.dvh",
                   "2\n"
                   "0 0 0 0 0 1 0 0\n1 0 0 0 0 1 1 0\n1 1 0 0 0 1 1 1\n"
                   "0 0 0 0 0 1 0 0\n1 1 0 0 0 1 1 1\n0 1 0 0 0 1 0 1\n");
    SeedWithDamage("mesh_obj", "quad.obj",
                   "# a quad and a triangle in two groups\n"
                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                   "vn 0 0 1\nvn 1 0 0\n"
                   "g Leaf\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
                   "g Stem\nf 1/1/2 4/4/2 5/1/2\n"
                   "f -1 -2 -3\n");
}

// Small pictures of several formats and pixel types, written by the picture library, each behind the
// byte that selects its file name's extension.
void TextureSeeds()
{
    const auto Selector = [](const char* szExtension, bool bNormals)
    {
        for (unsigned int ui = 0; ui < 0x80; ++ui)
        {
            if (std::string(FuzzTextureImageExtension(static_cast<std::uint8_t>(ui))) == szExtension)
                return static_cast<char>(bNormals ? ui | 0x80 : ui);
        }
        return '\0';
    };
    const auto Encode = [](FIBITMAP* pBitmap, FREE_IMAGE_FORMAT eFormat, int nFlags)
    {
        std::string strBytes;
        FIMEMORY* pMemory = FreeImage_OpenMemory();
        if (FreeImage_SaveToMemory(eFormat, pBitmap, pMemory, nFlags))
        {
            BYTE* pData = nullptr;
            DWORD uiSize = 0;
            FreeImage_AcquireMemory(pMemory, &pData, &uiSize);
            strBytes.assign(reinterpret_cast<const char*>(pData), uiSize);
        }
        FreeImage_CloseMemory(pMemory);
        FreeImage_Unload(pBitmap);
        return strBytes;
    };
    const auto Colour = [](int nBpp)
    {
        FIBITMAP* pBitmap = FreeImage_Allocate(20, 12, nBpp);
        for (unsigned int y = 0; y < 12; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, static_cast<int>(y));
            for (unsigned int x = 0; x < 20 * static_cast<unsigned int>(nBpp) / 8; ++x)
                pLine[x] = static_cast<BYTE>(x * 11 + y * 7);
        }
        return pBitmap;
    };
    const auto Deep = [](FREE_IMAGE_TYPE eType)
    {
        FIBITMAP* pBitmap = FreeImage_AllocateT(eType, 16, 16);
        const unsigned int uiPitch = FreeImage_GetLine(pBitmap);
        for (unsigned int y = 0; y < 16; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, static_cast<int>(y));
            for (unsigned int x = 0; x < uiPitch; ++x)
                pLine[x] = static_cast<BYTE>(x * 5 + y);
        }
        return pBitmap;
    };
    SeedWithDamage("texture_image", "colour.png", Selector(".png", false) + Encode(Colour(32), FIF_PNG, 0));
    SeedWithDamage("texture_image", "normals.jpg", Selector(".jpg", true) + Encode(Colour(24), FIF_JPEG, 0));
    SeedWithDamage("texture_image", "grey.tga", Selector(".tga", false) + Encode(Colour(8), FIF_TARGA, 0));
    SeedWithDamage("texture_image", "colour.bmp", Selector(".bmp", false) + Encode(Colour(24), FIF_BMP, 0));
    SeedWithDamage("texture_image", "deep.png",
                   Selector(".png", false) + Encode(Deep(FIT_RGBA16), FIF_PNG, 0));
    SeedWithDamage("texture_image", "grey16.tif",
                   Selector(".tif", false) + Encode(Deep(FIT_UINT16), FIF_TIFF, 0));
    FIBITMAP* pFloat = FreeImage_AllocateT(FIT_RGBAF, 16, 16);
    for (unsigned int y = 0; y < 16; ++y)
    {
        auto* pLine = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(pFloat, static_cast<int>(y)));
        for (unsigned int x = 0; x < 16; ++x)
            pLine[x] = FIRGBAF{x / 15.0f, y / 15.0f, 1.5f, 0.5f};
    }
    SeedWithDamage("texture_image", "float.exr", Selector(".exr", false) + Encode(pFloat, FIF_EXR, 0));
    // A name that promises a picture over text.
    Seed("texture_image", "text.png", Selector(".png", false) + std::string("not a picture at all\n"));
}

// A raw geometry file of two objects, one below the other, with triangles, quads and leaf references.
void RawMeshSeeds()
{
    const std::string strObject =
        "<Points Count=\"4\"><X>0 1 1 0 </X><Y>0 0 1 1 </Y><Z>0 0 0 0 </Z></Points>"
        "<Vertices Count=\"4\"><NormalX>0 0 0 0 </NormalX><NormalY>0 0 0 0 </NormalY><NormalZ>1 1 1 1 "
        "</NormalZ>"
        "<TexcoordU>0 1 1 0 </TexcoordU><TexcoordV>0 0 1 1 </TexcoordV></Vertices>"
        "<Triangles Count=\"2\" Material=\"1\"><PointIndices>0 1 2 0 2 3 </PointIndices>"
        "<VertexIndices>0 1 2 0 2 3 </VertexIndices></Triangles>"
        "<Quads Count=\"1\" Material=\"2\"><PointIndices>0 1 2 3 </PointIndices>"
        "<VertexIndices>0 1 2 3 </VertexIndices></Quads>"
        "<LeafReferences Count=\"1\" Material=\"7\"><X>0.5 </X><Y>0.5 </Y><Z>1e-02 </Z><RotAxisX>0 "
        "</RotAxisX>"
        "<RotAxisY>0 </RotAxisY><RotAxisZ>1 </RotAxisZ><RotAngle>45 </RotAngle></LeafReferences>";
    const std::string strFile = "<?xml version=\"1.0\"?>\n<DravolithRaw><Objects>"
                                "<Object ID=\"1\" ParentID=\"-1\" Name=\"Trunk\" AbsX=\"1\">" +
                                strObject + "</Object><Object ID=\"2\" ParentID=\"1\" Name=\"Branch\">" +
                                strObject + "</Object></Objects></DravolithRaw>\n";
    SeedWithDamage("raw_mesh", "tree.xml", strFile);
}

// Keeps the writers' warnings off the output.
class CQuietSysApp : public OrlSysApp
{
public:
    using OrlSysApp::PrintToConsole;
    void PrintToConsole(const std::string& /*text*/) const override {}
    bool IsGuiSuppressed() const override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <corpus folder> <FBX fixture folder>\n", argv[0]);
        return 2;
    }
    CQuietSysApp cSysApp;
    OrlSysApp::m_pOrlSysApp = &cSysApp;
    g_pathCorpus = argv[1];
    XmlSeeds();
    CurveSeeds();
    TextSeeds();
    NodeSeeds();
    SkinSeeds();
    FbxSeeds(argv[2]);
    ModelSeeds();
    MeshSeeds();
    TextureSeeds();
    RawMeshSeeds();
    OrlSysApp::m_pOrlSysApp = nullptr;
    return 0;
}
