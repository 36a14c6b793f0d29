// Writes the seed corpus of the fuzz targets with the project's own writers: small valid files of every
// reader, and a few damaged copies of them (cut short, a byte changed). Usage:
//   fuzz_make_corpus <corpus folder> <FBX fixture folder>
// The FBX seeds are the committed fixtures of outside tools, copied, and our writer's file of one.

#include "data/samples/SampleTree.h"
#include "fuzz/FuzzTargets.h"

#include "generators/GeneratorKinds.h"
#include "generators/base/CBaseNode.h"
#include "generators/batched/CBatchedTwigNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeDocumentData.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "assets/CAssets.h"

#include "export/cgf/CCgfChunkFile.h"
#include "export/core/ExportOptionFields.h"
#include "export/core/ExportOptionsFile.h"
#include "render/display/ShaderCache.h"

#include "platform/fbx/Fbx.h"
#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneWriter.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlFontFile.h"
#include "framework/OrlMaterial.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/ExportOptionRecordLists.h"
#include "tests/support/readers/OgawaTestBuilder.h"

#include <FreeImage.h>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The root folder that every seed path is built on. main sets it from the first argument before
// the first seed function runs; if it were still empty, the seeds would land in folders below the
// current directory.
fs::path g_pathCorpus;

// Puts the bytes at <corpus>/<target>/<name>, the only way the seed functions here write into the
// corpus. The first argument has to be the name of a fuzz target, since a target's inputs are
// looked up by that folder; nothing here checks the spelling. Names must differ within a target,
// because two seeds of one name share one path.
void Seed(const std::string& strTarget, const std::string& strName, const std::string& strBytes)
{
    const fs::path pathFolder = g_pathCorpus / strTarget;
    // Makes the missing parents too and does nothing when the folder is there, so the corpus
    // folder need not exist before the run and each seed of a target may repeat the call.
    fs::create_directories(pathFolder);
    FuzzWriteFile((pathFolder / strName).string(), strBytes.data(), strBytes.size());
}

// The sample programs' services, which give material tables their weight columns, printing nothing.
class CTableColumnServices : public CTableServices
{
public:
    using OrlSysApp::PrintToConsole;
    // Drops the text. The using-declaration above keeps the base class's other overloads of this
    // name visible, which the override would otherwise hide from callers that hold this type.
    void PrintToConsole(const std::string& /*strText*/) const override {}
};

// The seed, the seed cut to its first half, and the seed with its middle byte changed.
void SeedWithDamage(const std::string& strTarget, const std::string& strName, const std::string& strBytes)
{
    // One call makes up to three inputs for a target: for "quad.obj" these are quad.obj,
    // cut-quad.obj and changed-quad.obj. The whole one reaches the code behind a successful read,
    // the two others start the fuzzer inside the reader's error paths.
    Seed(strTarget, strName, strBytes);
    // The division rounds down, so 7 bytes leave 3, and an empty seed leaves an empty cut copy.
    Seed(strTarget, "cut-" + strName, strBytes.substr(0, strBytes.size() / 2));
    std::string strChanged = strBytes;
    // An empty string has no middle byte to change, so its changed copy is written empty.
    // Otherwise the exclusive or with a value that is not zero makes the byte differ for certain:
    // 'a' (0x61) becomes 0x3a. The length stays the same, so this copy tests wrong content and the
    // cut one wrong length.
    if (!strChanged.empty())
        strChanged[strChanged.size() / 2] = static_cast<char>(strChanged[strChanged.size() / 2] ^ 0x5b);
    // The prefix keeps the extension at the end, so a changed "values.xml.gz" is still named like
    // a gzip file.
    Seed(strTarget, "changed-" + strName, strChanged);
}

// A document with values of every kind, attributes, nesting and a data block.
void WriteValues(OrlMasterXMLInterface& rXml)
{
    // Fills the document that the text, file and snapshot seeds share. The cursor starts at the
    // root and is back there at the end, so the caller could go on adding to the root element.
    rXml.NewData("Dravolith", "seed document");
    rXml.WriteStringAttribute("Version", "9.0.0");
    rXml.WriteIntAttribute("Count", 3);
    rXml.WriteBool("Visible", true);
    rXml.WriteInt("Level", -7);
    rXml.WriteChar("Axis", 'y');
    rXml.WriteFloat("Scale", 0.1f);
    rXml.WriteDouble("Time", 1.0 / 3.0);
    // A line break of both characters, a tab, the three markup characters and a trailing blank:
    // the writer must escape them and the reader must not trim or normalize them, or the round
    // trip of the XML targets reports a changed document.
    rXml.WriteString("Name", "Trunk\r\n\t<second> & \"line\" ");
    // An element that is there but holds no text, which a reader has to tell apart from a missing
    // one.
    rXml.WriteString("Empty", "");
    rXml.AddAndMoveToChildNode("Nested");
    rXml.AddAndMoveToChildNode("Deeper");
    rXml.WriteFloatAttribute("Weight", 2.5f);
    // Seven bytes that begin with a zero and end with 0xff. The length is passed by sizeof since
    // the block is no C string: measured up to its first zero it would be empty.
    const char acBlock[] = {0, 1, 2, 3, 'a', 'b', static_cast<char>(0xff)};
    rXml.WriteData("Block", acBlock, sizeof(acBlock));
    // Two steps up for the two children entered above, back to the root element.
    rXml.MoveToParent();
    rXml.MoveToParent();
}

// One document serves three targets in the form each of them reads: as text, as a plain and a gzip
// file, and as a snapshot. The Base64 seeds at the end stand apart from it and are made from a
// short run of bytes.
void XmlSeeds()
{
    OrlMasterXMLInterface cXml;
    WriteValues(cXml);
    const std::string strText = cXml.SaveDataToString();
    SeedWithDamage("xml_text", "values.xml", strText);
    // Text after the closing tag of the root. The document in front of it is whole, so this input
    // asks what the reader does with a tail that is not XML.
    Seed("xml_text", "trailer.xml", strText + "DVR 06.0.0 trailing text");

    SeedWithDamage("xml_file", "values.xml", strText);
    // The gzip form is made by saving to a path, so it goes through a temporary file and its bytes
    // are read back from there. Its damaged copies break the compressed stream, not the XML inside
    // it.
    const std::string strGzip = FuzzTempPath("values.xml.gz");
    cXml.SaveDataToFile(strGzip, true);
    SeedWithDamage("xml_file", "values.xml.gz", FuzzReadFile(strGzip));

    // The snapshot comes back as an array that the caller owns, hence the unique_ptr of char[],
    // and its length arrives in nBlock. The string is built from pointer and length, as a binary
    // block may hold zeros.
    unsigned nBlock = 0;
    const std::unique_ptr<char[]> pBlock(cXml.SaveDataToMemory(nBlock, true));
    SeedWithDamage("xml_snapshot", "values.snapshot", std::string(pBlock.get(), nBlock));

    // 18 bytes, of which the first is zero, so the length is taken from the array; the - 1 leaves
    // out the zero that ends the literal. As 18 divides by 3, the encoded text has 24 characters
    // and no padding.
    const char acData[] = "\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97";
    std::string strBase64;
    OrlXMLInterface::Base64Encode(acData, sizeof(acData) - 1, strBase64);
    SeedWithDamage("base64", "block.txt", strBase64);
    // The two padded endings that Base64 knows: one byte gives four characters with two '=', two
    // bytes give four with one '='. FuzzBase64 works the held size out from these: 4 / 4 * 3 - 2 =
    // 1 byte for the first and 3 - 1 = 2 for the second.
    for (unsigned nBytes = 1; nBytes <= 2; ++nBytes)
    {
        OrlXMLInterface::Base64Encode(acData, nBytes, strBase64);
        Seed("base64", "padded" + std::to_string(nBytes) + ".txt", strBase64);
    }
}

// Saves one property twice, first with a curve in a parent level and then with a drawn profile
// added. The property is not reset in between, so the second document still holds the levels of
// the first.
void CurveSeeds()
{
    // The first byte of a seed chooses the property's kind (see FuzzCurve): here variance, profile and
    // parent levels.
    const std::string strKind(1, '\x07');
    // The three flags are set on the property to suit the kind byte in front of the text: the
    // entry builds its own property from that byte, and values of a part it does not have would
    // not be read into anything.
    CSplineProperty cProperty("Length", nullptr);
    cProperty.m_bHasVariance = true;
    cProperty.m_bProfileCurve = true;
    cProperty.m_bParentCurve = true;
    cProperty.m_fValue = 2.5f;
    cProperty.m_fVariance = 0.25f;
    // The levels must be allocated before one is fetched, as the pointer is used at once without a
    // test. Level 1 is given a curve of its own here and level 0 keeps what the allocation gave
    // it.
    cProperty.AllocateParentLevels(2);
    OrlBezierSpline* pLevel = cProperty.GetParentSpline(1);
    // Clears the points the spline came with, then adds three in rising x from 0 to 1, so that the
    // curve spans the whole range once.
    pLevel->Clear();
    pLevel->AddControlPoint(OrlVec2(0.0f, 0.2f), OrlVec2(0.3f, 0.1f), 0.1f);
    pLevel->AddControlPoint(OrlVec2(0.5f, 0.9f), OrlVec2(0.3f, 0.0f), 0.1f);
    pLevel->AddControlPoint(OrlVec2(1.0f, 0.4f), OrlVec2(0.3f, -0.1f), 0.1f);
    OrlMasterXMLInterface cXml;
    cXml.NewData("Property", "");
    cProperty.Save(&cXml);
    SeedWithDamage("curve", "levels.xml", strKind + cXml.SaveDataToString());

    // The other way a curve is stored: a table of drawn points in place of control points. The
    // loop fills every entry. The y values swing between 0.1 and 0.9 around 0.5; entry 157, for
    // instance, is x = 0.157 and y = 0.5 + 0.4 * sin(1.57), about 0.9.
    OrlBezierSpline* pProfile = cProperty.AllocateProfileSpline();
    pProfile->SetDrawingMode(true);
    for (int i = 0; i < OrlBezierSpline::c_nTableSize; ++i)
        pProfile->SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f,
                                           0.5f + 0.4f * std::sin(static_cast<float>(i) * 0.01f)));
    cXml.NewData("Property", "");
    cProperty.Save(&cXml);
    Seed("curve", "drawn.xml", strKind + cXml.SaveDataToString());
    // The same document behind another kind byte. 0x17 is 0x07 with one bit more, so the entry
    // reads the same text into a property of a different kind.
    Seed("curve", "no-value.xml", "\x17" + cXml.SaveDataToString());
}

// The text mixes what the mesh formats throw at a scanner: both line ends, a comment, a negative
// number with an exponent, commas with and without words between them, a quoted word with a blank,
// index groups with slashes and colours of six and eight digits.
void TextSeeds()
{
    // The first byte holds the scanner's options (see FuzzTextScanner).
    const std::string strMesh = "# a mesh\r\nv 1.0 2 -3e2\nvt 0.5,0.25\nusemtl \"bark one\"\nf 1/1 2/2 3/3\n"
                                "c #ff8000 #11223344\n,, ,x\n";
    // The same text under four sets of options. The file name shows the options in decimal, so
    // 0x23 and 0x3b become mesh-35.txt and mesh-59.txt.
    for (const unsigned char nOptions : {0x00, 0x01, 0x23, 0x3b})
        Seed("text_scanner", "mesh-" + std::to_string(nOptions) + ".txt",
             static_cast<char>(nOptions) + strMesh);
    // A word of 1500 letters without a separator, longer than a fixed line or word buffer is
    // likely to be. A number follows it, so the scanner also has to find its place again after the
    // long word.
    Seed("text_scanner", "long-word.txt", std::string(1, '\x21') + std::string(1500, 'w') + " 12\n");
}

// Saves one node and then adds stroke data, a vector and a matrix to the same element with the
// node-data writers, so that the seed holds each of the three stored forms.
void NodeSeeds()
{
    // The generator is built on the model and the template, and the node points at the generator.
    // Locals are destroyed in reverse order, so declaring them in this order makes the node go
    // first and the model last.
    CTreeModel cModel;
    CBaseNode cTemplate;
    CGenerator cGenerator(&cModel, &cTemplate);
    CBaseNode cNode;
    // A node outside a grown tree has no generator until it is given one. It gets it before its
    // property records are built and before it is saved.
    cNode.SetGenerator(&cGenerator);
    cNode.BuildPropertyRecMap();
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cNode.Save(&cXml);
    // Six floats, stored as a block of 24 bytes. The size passed on is that of the array in bytes,
    // not the number of values.
    const float afStroke[] = {0.0f, 1.0f, 2.0f, 0.5f, -1.0f, 3.0f};
    WriteNodeData(&cXml, "m_pData", afStroke, sizeof(afStroke));
    WriteNodeVector(&cXml, "m_vecStartPos", OrlVec3(1.0f, 2.0f, 3.0f));
    WriteNodeMatrix(&cXml, "m_matStart", OrlMatrix3());
    SeedWithDamage("node_data", "node.xml", cXml.SaveDataToString());
}

// A unit square is the whole skin. It is saved as XML, as XML with the compressed occlusion only,
// and in the binary form, which feeds two targets from the same data.
void SkinSeeds()
{
    CSkin cSkin;
    // The vertices must exist before the loop reaches into them, as it writes through the array
    // and adds nothing.
    cSkin.SetNumVertices(4);
    for (unsigned int i = 0; i < 4; ++i)
    {
        // The two low bits of i are the corner: 0 is (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is (1,
        // 1). The texture coordinates take the same values as the position.
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = OrlVec3(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f);
        cVertex.m_fU = static_cast<float>(i & 1);
        cVertex.m_fV = static_cast<float>(i >> 1);
    }
    // Two triangles that share the edge 1-2. Both run the same way round: (0,0), (1,0), (0,1) and
    // then (0,1), (1,0), (1,1).
    cSkin.CopyIndices({0, 1, 2, 2, 1, 3});
    OrlMasterXMLInterface cXml;
    cXml.NewData("Object", "");
    cSkin.Save(true, &cXml, "", 0, true, false);
    SeedWithDamage("skin_xml", "quad.xml", cXml.SaveDataToString());
    cXml.NewData("Object", "");
    cSkin.SaveCompressedAO(&cXml, "Branch");
    Seed("skin_xml", "occlusion.xml", cXml.SaveDataToString());

    const std::string strPath = FuzzTempPath("quad.skd");
    // The binary writer takes a path, so the bytes make a detour through the temporary folder
    // before they are cut and changed.
    cSkin.SaveBinarySkin(strPath);
    SeedWithDamage("skin_binary", "quad.skd", FuzzReadFile(strPath));
}

// Gives both readers of the FBX layer, that of the records and that of the scene, the same bytes:
// a file that fails as a scene may still be a good tree of records, and each target then keeps
// what is new to it.
void FbxSeeds(const fs::path& pathFixtures)
{
    for (const char* szName : {"blender_cube.fbx", "assimp_pair.fbx"})
    {
        // A fixture that cannot be read gives no error here: FuzzReadFile answers an empty string
        // and the seed is an empty file. A wrong fixture folder therefore shows in the sizes of
        // the seeds.
        const std::string strBytes = FuzzReadFile((pathFixtures / szName).string());
        for (const char* szTarget : {"fbx_records", "fbx_scene"})
            Seed(szTarget, szName, strBytes);
    }
    // The text fixture as our writer writes it in binary form.
    const std::string strText = FuzzReadFile((pathFixtures / "assimp_pair.fbx").string());
    fbxsdk::CFbxRecordTree cTree;
    std::string strError;
    std::string strBinary;
    // The second call runs only when the first has filled the tree. When the text cannot be read,
    // strBinary stays empty, the two binary seeds are not written and the cut one below becomes an
    // empty file.
    if (fbxsdk::CFbxAsciiReader::Read(strText.data(), strText.size(), cTree, strError) &&
        fbxsdk::CFbxBinaryWriter::Write(cTree, 7500, strBinary, strError))
    {
        Seed("fbx_records", "assimp_pair-7500.fbx", strBinary);
        Seed("fbx_scene", "assimp_pair-7500.fbx", strBinary);
    }
    // The text is cut to a third and the binary form to a half. A binary record states where it
    // ends, so the cut leaves records that point past the end of the data.
    Seed("fbx_records", "cut-assimp_pair.fbx", strText.substr(0, strText.size() / 3));
    Seed("fbx_scene", "cut-assimp_pair-7500.fbx", strBinary.substr(0, strBinary.size() / 2));
}

// Scenes of the FBX layer, written by its own writer, for the mesh path: an animated one (two stacks,
// a Y-up file so that the axes change, polygons to cut into triangles, two UV sets, colours, a blend
// shape with a weight curve, an anchor node, a camera), a skinned one (linear and dual-quaternion
// clusters on animated bones, a bind pose) and a posed one (rest poses of local and global matrices,
// additive and total-one clusters).
namespace fbxseeds
{
using namespace fbxsdk;

// Wraps a number of seconds in the layer's time type, so that key lists and spans below can be
// written as plain numbers.
FbxTime Seconds(double dSeconds)
{
    FbxTime cTime;
    cTime.SetSecondDouble(dSeconds);
    return cTime;
}

// Puts a list of (seconds, value) keys on one axis of a property, all with the same interpolation.
// The callers give the keys in rising time and within the span of their stack.
void Animate(FbxPropertyT<FbxDouble3>& rProperty, FbxAnimLayer* pLayer, const char* szChannel,
             const std::vector<std::pair<double, float>>& vKeys, FbxAnimCurveDef::EInterpolationType eType)
{
    // The last argument asks for the curve to be made when the property has none on this layer
    // yet. The pointer is used without a test, so this has to stay true.
    FbxAnimCurve* pCurve = rProperty.GetCurve(pLayer, nullptr, szChannel, true);
    for (const auto& [dSeconds, fValue] : vKeys)
    {
        FbxAnimCurveKey cKey(Seconds(dSeconds), fValue);
        cKey.SetInterpolation(eType);
        pCurve->KeyAdd(cKey.GetTime(), cKey);
    }
}

// An animation stack with a single layer, named after it ("Sway" gives "SwayLayer"), running from
// 0 to dStop. The layer is what the callers need, since curves are attached to a layer and the
// stack only gives them a name and a span.
FbxAnimLayer* Stack(FbxScene* pScene, const char* szName, double dStop)
{
    FbxAnimStack* pStack = FbxAnimStack::Create(pScene, szName);
    FbxAnimLayer* pLayer = FbxAnimLayer::Create(pScene, (std::string(szName) + "Layer").c_str());
    pStack->AddMember(pLayer);
    pStack->SetLocalTimeSpan(FbxTimeSpan(Seconds(0.0), Seconds(dStop)));
    return pLayer;
}

// A strip of nQuads quads along x with a pentagon at its end: points first, then the polygons.
FbxNode* Strip(FbxScene* pScene, const char* szName, int nQuads)
{
    // nQuads must be at least 1: the pentagon takes corners down to 2 * nQuads - 2, which would be
    // negative for 0. The node comes back without a parent, and the caller has to add it to the
    // scene's tree.
    FbxNode* pNode = FbxNode::Create(pScene, szName);
    FbxMesh* pMesh = FbxMesh::Create(pScene, (std::string(szName) + "Mesh").c_str());
    pNode->SetNodeAttribute(pMesh);
    // Two points for each of the nQuads + 1 cross lines and one tip. Two quads give 2 * 3 + 1 = 7
    // points, numbered so that line i has its lower point at 2 * i and its upper one at 2 * i + 1.
    const int nPoints = 2 * (nQuads + 1) + 1;
    pMesh->InitControlPoints(nPoints);
    for (int i = 0; i <= nQuads; ++i)
    {
        pMesh->SetControlPointAt(FbxVector4(i, 0, 0.1 * i), 2 * i);
        pMesh->SetControlPointAt(FbxVector4(i, 1, 0.1 * i), 2 * i + 1);
    }
    // The tip has the last number and lies half a unit beyond the last cross line, at mid height.
    pMesh->SetControlPointAt(FbxVector4(nQuads + 0.5, 0.5, 0), nPoints - 1);
    std::vector<int> vCorners;
    std::vector<int> vSizes;
    for (int i = 0; i < nQuads; ++i)
    {
        // The corners go round the quad: for i = 0 they are 0, 2, 3, 1, which is (0,0), (1,0),
        // (1,1), (0,1). Written in numeric order the quad would cross itself.
        vCorners.insert(vCorners.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
        vSizes.push_back(4);
    }
    // A concave pentagon that ear clipping must cut.
    vCorners.insert(vCorners.end(),
                    {2 * nQuads, nPoints - 1, 2 * nQuads + 1, 2 * nQuads - 1, 2 * nQuads - 2});
    // The sizes tell how to split the flat corner list, so the two lists must grow together: two
    // quads and the pentagon give sizes 4, 4, 5 and 13 corners.
    vSizes.push_back(5);
    pMesh->SetPolygons(vCorners, vSizes);
    return pNode;
}

// Covers both ways a layer value can be attached: the normals and the first UV set have one value
// per point, the second UV set and the colours one per polygon corner. The mesh must have its
// points and polygons already, as their counts set the number of values.
void Layers(FbxMesh* pMesh)
{
    FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByControlPoint);
    FbxLayerElementUV* pFirst = pMesh->CreateElementUV("map");
    pFirst->SetMappingMode(FbxLayerElement::eByControlPoint);
    FbxLayerElementUV* pSecond = pMesh->CreateElementUV("light");
    pSecond->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    FbxLayerElementVertexColor* pColors = pMesh->CreateElementVertexColor();
    pColors->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    // Values are appended, so the loop has to go through the points in their own order for value i
    // to belong to point i. The normals lean by 0, 0.1 or 0.2 and are not of unit length, which
    // leaves the reader something to normalize.
    for (int i = 0; i < pMesh->GetControlPointsCount(); ++i)
    {
        const FbxVector4 v = pMesh->GetControlPointAt(i);
        pNormals->GetDirectArray().Add(FbxVector4(0, -0.1 * (i % 3), 1, 0));
        pFirst->GetDirectArray().Add(FbxVector2(v[0] / 4, v[1]));
    }
    // One value per corner, 13 for a strip of two quads, although it has only 7 points. The u
    // coordinate climbs past 1 (corner 12 has 1.2), and the colour's green part starts over every
    // ten corners to stay below 1.
    for (int c = 0; c < pMesh->GetPolygonVertexCount(); ++c)
    {
        pSecond->GetDirectArray().Add(FbxVector2(0.1 * c, 0.5));
        pColors->GetDirectArray().Add(FbxColor(0.5, 0.1 * (c % 10), 1.0));
    }
}

// The offset is relative to the parent. The bone is hung into the tree before it is returned, so a
// global transform asked for later takes the parents into account.
FbxNode* Bone(FbxScene* pScene, FbxNode* pParent, const char* szName, double dX)
{
    FbxNode* pBone = FbxNode::Create(pScene, szName);
    pBone->SetNodeAttribute(FbxSkeleton::Create(pScene, szName));
    pBone->LclTranslation.Set(FbxDouble3(dX, 0, 0));
    pParent->AddChild(pBone);
    return pBone;
}

// Ties one bone to a set of (point, weight) pairs. The two matrices record where mesh and bone
// stood when they were bound; a reader needs both to tell how far the bone has moved since.
FbxCluster* Cluster(FbxScene* pScene, FbxSkin* pSkin, FbxNode* pBone, FbxCluster::ELinkMode eMode,
                    const FbxAMatrix& cMesh, const std::vector<std::pair<int, double>>& vWeights)
{
    FbxCluster* pCluster = FbxCluster::Create(pScene, (std::string(pBone->GetName()) + "Cluster").c_str());
    pCluster->SetLink(pBone);
    pCluster->SetLinkMode(eMode);
    pCluster->SetTransformMatrix(cMesh);
    // Taken from the bone as it stands, so the bone needs its place in the tree and its
    // translation before the cluster is made. Skinned adds its animation only afterwards, which
    // keeps the curves out of the binding.
    pCluster->SetTransformLinkMatrix(pBone->EvaluateGlobalTransform(FbxTime(0)));
    for (const auto& [nPoint, dWeight] : vWeights)
        pCluster->AddControlPointIndex(nPoint, dWeight);
    pSkin->AddCluster(pCluster);
    return pCluster;
}

// Builds a scene with the given function, turns it into records and those into bytes. A failure of
// the last step gives an empty string, which the callers write as an empty seed.
std::string Write(const std::function<void(FbxScene*)>& fnBuild)
{
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "Seed");
    fnBuild(pScene);
    // A fixed creation time, so that the seeds come out the same on every run.
    CFbxSceneWriter cWriter(*pScene);
    cWriter.SetTimeStamp(SFbxTimeStamp{2020, 6, 1, 12, 0, 0});
    CFbxRecordTree cTree;
    // The version given here and the one given to the binary writer must be the same, 7400: the
    // first decides which records are made, the second how their headers are laid out.
    cWriter.Write(7400, "seed.fbx", cTree);
    // The manager owns the scene and everything created in it, so this one call frees them all.
    // The bytes below are made from the record tree alone.
    pManager->Destroy();
    std::string strBytes;
    std::string strError;
    return CFbxBinaryWriter::Write(cTree, 7400, strBytes, strError) ? strBytes : std::string();
}

// The leaf and the anchor hang below the branch, so the branch's curves move both while the leaf's
// own curve and blend shape act on top. The curves come last, when the nodes and the channel they
// belong to exist.
void Animated(FbxScene* pScene)
{
    pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaYUp);
    FbxNode* pRoot = pScene->GetRootNode();
    FbxNode* pBranch = FbxNode::Create(pScene, "Branch");
    pRoot->AddChild(pBranch);
    pBranch->LclRotation.Set(FbxDouble3(0, 0, 15));
    FbxNode* pLeaf = Strip(pScene, "Leaf", 2);
    // The geometric offset moves the mesh of this node but is not passed to children, unlike the
    // node's own translation. A reader that left it out would place the leaf half a unit too low
    // in z.
    pLeaf->SetGeometricTranslation(FbxNode::eSourcePivot, FbxVector4(0, 0, 0.5));
    pLeaf->SetGeometricRotation(FbxNode::eSourcePivot, FbxVector4(0, 10, 0));
    pLeaf->AddMaterial(FbxSurfacePhong::Create(pScene, "LeafMaterial"));
    pBranch->AddChild(pLeaf);
    FbxMesh* pMesh = pLeaf->GetMesh();
    Layers(pMesh);

    FbxBlendShape* pBlend = FbxBlendShape::Create(pScene, "Wilt");
    FbxBlendShapeChannel* pChannel = FbxBlendShapeChannel::Create(pScene, "WiltChannel");
    // Two targets on one channel, full at 50 and at 100 percent and added in that order, so that
    // weights in between blend from the one to the next.
    for (const double dFull : {50.0, 100.0})
    {
        // A target holds whole positions, not offsets: each is the mesh's point plus its
        // displacement, and the number of points must equal the mesh's. Point 4 sinks by 2 in the
        // first target and by 4 in the second.
        FbxShape* pShape = FbxShape::Create(pScene, "WiltTarget");
        pShape->InitControlPoints(pMesh->GetControlPointsCount());
        for (int i = 0; i < pMesh->GetControlPointsCount(); ++i)
            pShape->SetControlPointAt(pMesh->GetControlPointAt(i) + FbxVector4(0, 0, -dFull / 100 * i), i);
        pChannel->AddTargetShape(pShape, dFull);
    }
    pBlend->AddBlendShapeChannel(pChannel);
    pMesh->AddDeformer(pBlend);

    // The strip with one quad is the smallest that the builder allows: five points, a quad and a
    // pentagon. It carries a material of another class than the leaf's, so both classes are in the
    // file.
    FbxNode* pAnchor = Strip(pScene, "fruit_anchor", 1);
    pAnchor->LclTranslation.Set(FbxDouble3(2, 0, 1));
    pAnchor->AddMaterial(FbxSurfaceLambert::Create(pScene, "FruitMaterial"));
    pBranch->AddChild(pAnchor);
    FbxNode* pCamera = FbxNode::Create(pScene, "Shot");
    pCamera->SetNodeAttribute(FbxCamera::Create(pScene, "ShotCamera"));
    pCamera->LclTranslation.Set(FbxDouble3(0, -5, 1));
    pRoot->AddChild(pCamera);

    // The first of two stacks. Each has its own layer, so the curves of Sway and Grow never mix,
    // and a reader has to sample the two as separate animations.
    FbxAnimLayer* pSway = Stack(pScene, "Sway", 2.0);
    Animate(pBranch->LclRotation, pSway, "Z", {{0.0, 0.0f}, {1.0, 20.0f}, {2.0, -10.0f}},
            FbxAnimCurveDef::eInterpolationCubic);
    Animate(pLeaf->LclTranslation, pSway, "Y", {{0.0, 0.0f}, {2.0, 0.5f}},
            FbxAnimCurveDef::eInterpolationLinear);
    // The weight curve belongs to the channel, not to a node, and counts in percent. At one second
    // it is 75, half way between the two targets' full weights. No interpolation is set on these
    // keys, so they keep the layer's default.
    FbxAnimCurve* pWeight = pChannel->DeformPercent.GetCurve(pSway, true);
    for (const auto& [dSeconds, fValue] :
         {std::pair{0.0, 0.0f}, std::pair{1.0, 75.0f}, std::pair{2.0, 100.0f}})
        pWeight->KeyAdd(Seconds(dSeconds), FbxAnimCurveKey(Seconds(dSeconds), fValue));
    // With constant interpolation the scale stays at 0.5 until the key at one second and then
    // jumps to 1.
    FbxAnimLayer* pGrow = Stack(pScene, "Grow", 1.0);
    Animate(pBranch->LclScaling, pGrow, "X", {{0.0, 0.5f}, {1.0, 1.0f}},
            FbxAnimCurveDef::eInterpolationConstant);
}

// One builder for two files. bPosed turns the linear skin into a blended one, makes the clusters
// additive and total-one and adds the rest poses; without it a second skin of dual quaternions is
// put on the mesh.
void Skinned(FbxScene* pScene, bool bPosed)
{
    FbxNode* pRoot = pScene->GetRootNode();
    FbxNode* pStem = Strip(pScene, "Stem", 3);
    pRoot->AddChild(pStem);
    FbxNode* pBase = Bone(pScene, pRoot, "Base", 0.0);
    FbxNode* pTip = Bone(pScene, pBase, "Tip", 2.0);
    // Stem, bones and their offsets are complete here, so this is the mesh's place at binding for
    // every cluster below. It is taken before any curve exists.
    const FbxAMatrix cMesh = pStem->EvaluateGlobalTransform(FbxTime(0));
    FbxMesh* pMesh = pStem->GetMesh();
    const int nPoints = pMesh->GetControlPointsCount();

    FbxSkin* pSkin = FbxSkin::Create(pScene, "StemSkin");
    pSkin->SetSkinningType(bPosed ? FbxSkin::eBlend : FbxSkin::eLinear);
    std::vector<std::pair<int, double>> vBase;
    std::vector<std::pair<int, double>> vTip;
    for (int i = 0; i < nPoints; ++i)
    {
        // Weights run along the strip: a point at x = 1 belongs to the tip bone by 1/3 and to the
        // base by 2/3. The point at the end lies at x = 3.5 and would give more than 1, hence the
        // min; without it the base weight would turn negative.
        const double dAlong = std::min(1.0, pMesh->GetControlPointAt(i)[0] / 3.0);
        vBase.emplace_back(i, 1.0 - dAlong);
        // Points at x = 0 are left out of the tip's list, while the base's list keeps its points
        // of weight 0 at x = 3 and beyond. The file so has both a missing pair and a pair that
        // weighs nothing.
        if (dAlong > 0.0)
            vTip.emplace_back(i, dAlong);
        // For the blended type each point also says how far it follows dual quaternions in place
        // of linear skinning; here that grows along the strip with the tip's weight.
        if (bPosed)
            pSkin->AddControlPointIndex(i, dAlong);
    }
    const FbxCluster::ELinkMode eMode = bPosed ? FbxCluster::eAdditive : FbxCluster::eNormalize;
    Cluster(pScene, pSkin, pBase, eMode, cMesh, vBase);
    // In the posed file the two clusters of one skin have different link modes, additive for the
    // base and total-one for the tip. In the other file both normalize.
    Cluster(pScene, pSkin, pTip, bPosed ? FbxCluster::eTotalOne : eMode, cMesh, vTip);
    pMesh->AddDeformer(pSkin);
    if (!bPosed)
    {
        // A second skin on the same mesh, after the first. It holds only points 0 and 1 with
        // weights of a half, so a reader meets weights that do not add up to 1 and points that no
        // cluster of this skin names.
        FbxSkin* pSecond = FbxSkin::Create(pScene, "StemQuaternions");
        pSecond->SetSkinningType(FbxSkin::eDualQuaternion);
        Cluster(pScene, pSecond, pTip, FbxCluster::eNormalize, cMesh, {{0, 0.5}, {1, 0.5}});
        pMesh->AddDeformer(pSecond);
    }

    // The bind pose stores the global matrix of the mesh node and of both bones, the same
    // transforms that the clusters were made from, so the two records of the binding agree.
    FbxPose* pBind = FbxPose::Create(pScene, "BindPose");
    pBind->SetIsBindPose(true);
    for (FbxNode* pNode : {pStem, pBase, pTip})
        pBind->Add(pNode, FbxMatrix(pNode->EvaluateGlobalTransform(FbxTime(0))));
    pScene->AddPose(pBind);
    if (bPosed)
    {
        // The last argument of Add says whether the matrix is local. This pose has two local ones,
        // and the next has one global matrix that also scales by 2 in y, so a reader has to
        // convert one kind into the other.
        FbxPose* pLocal = FbxPose::Create(pScene, "RestLocal");
        pLocal->SetIsBindPose(false);
        pLocal->Add(pTip, FbxMatrix(FbxVector4(2, 0, 0.5), FbxVector4(0, 30, 0), FbxVector4(1, 1, 1)), true);
        pLocal->Add(pStem, FbxMatrix(FbxVector4(0, 0, 0), FbxVector4(0, 0, 10), FbxVector4(1, 1, 1)), true);
        pScene->AddPose(pLocal);
        FbxPose* pGlobal = FbxPose::Create(pScene, "RestGlobal");
        pGlobal->SetIsBindPose(false);
        pGlobal->Add(pBase, FbxMatrix(FbxVector4(0, 0, 1), FbxVector4(0, 0, 0), FbxVector4(1, 2, 1)), false);
        pScene->AddPose(pGlobal);
    }

    // The animation is added after clusters and poses have read the global transforms. Both curves
    // also start at 0, so that time 0 still shows the bones as they were bound.
    FbxAnimLayer* pBend = Stack(pScene, "Bend", 1.0);
    Animate(pTip->LclRotation, pBend, "Y", {{0.0, 0.0f}, {1.0, 45.0f}},
            FbxAnimCurveDef::eInterpolationLinear);
    Animate(pBase->LclTranslation, pBend, "Z", {{0.0, 0.0f}, {0.5, 0.25f}, {1.0, 0.0f}},
            FbxAnimCurveDef::eInterpolationCubic);
}
} // namespace fbxseeds

// The lambdas give Skinned its second argument, since Write calls a builder with the scene alone.
// With the damaged copies the three scenes make nine seeds.
void FbxMeshSeeds(const fs::path& pathFixtures)
{
    SeedWithDamage("fbx_mesh", "animated.fbx", fbxseeds::Write(&fbxseeds::Animated));
    SeedWithDamage("fbx_mesh", "skinned.fbx",
                   fbxseeds::Write([](fbxsdk::FbxScene* pScene) { fbxseeds::Skinned(pScene, false); }));
    SeedWithDamage("fbx_mesh", "posed.fbx",
                   fbxseeds::Write([](fbxsdk::FbxScene* pScene) { fbxseeds::Skinned(pScene, true); }));
    // A file of an outside tool in the text form.
    Seed("fbx_mesh", "assimp_pair.fbx", FuzzReadFile((pathFixtures / "assimp_pair.fbx").string()));
}

// The generator graph of a document as the program saves it.
std::string GraphText(CTreeDocument& cDocument)
{
    // InitializeXML prepares the document's root first, and the graph is then written into it. The
    // result is plain text, which the model_document seeds use directly.
    OrlMasterXMLInterface cXml;
    cDocument.InitializeXML(&cXml);
    cDocument.SaveGeneratorGraph(&cXml);
    return cXml.SaveDataToString();
}

// A graph with a leaf-mesh generator on the branches, whose records the document reads by name.
void LeafMeshGraphSeed()
{
    // The pattern of the graph seeds below: a document of its own, one generator per kind, names,
    // links from the tree's own generator downwards, edits, then the graph's text. Each function's
    // document ends with it, so no seed inherits the settings of another.
    CTreeDocument cLeafDocument;
    CTreeModel& cLeafModel = cLeafDocument.GetModel();
    // The template is handed over with its ownership, and the raw pointer that comes back is used
    // to make the stem. Other kinds are fetched by the name they were registered under, which is
    // why ModelSeeds registers them first.
    CNode* pBase = cLeafModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pStem = CObjectManager::NewGenerator(&cLeafModel, pBase);
    CGenerator* pLeaves = CObjectManager::NewGenerator(&cLeafModel, cLeafModel.GetNodeTemplate("Leaf Mesh"));
    // A kind that could not be made leaves the seed unwritten and the run goes on, so a missing
    // file in the corpus points here.
    if (pStem != nullptr && pLeaves != nullptr)
    {
        pStem->SetName("Stem");
        pLeaves->SetName("Leaves");
        // The links set the parents: a generator is reached only through a chain from the tree
        // generator, so the stem is linked to it first and the leaves to the stem.
        CObjectManager::NewLink(&cLeafModel, cLeafModel.GetTreeGenerator(), pStem);
        CObjectManager::NewLink(&cLeafModel, pStem, pLeaves);
        Seed("model_document", "leaf-mesh-graph.xml", GraphText(cLeafDocument));
    }
}

// A graph with a cap generator on a stem: its counts, choices and material rows.
void CapGraphSeed()
{
    // Like the leaf-mesh graph, with two values moved off their defaults so that the text holds
    // edited counts.
    CTreeDocument cCapDocument;
    CTreeModel& cCapModel = cCapDocument.GetModel();
    CNode* pCapBase = cCapModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pCapTrunk = CObjectManager::NewGenerator(&cCapModel, pCapBase);
    CGenerator* pCaps = CObjectManager::NewGenerator(&cCapModel, cCapModel.GetNodeTemplate("Cap"));
    if (pCapTrunk != nullptr && pCaps != nullptr)
    {
        pCapTrunk->SetName("Stem");
        pCaps->SetName("Caps");
        CObjectManager::NewLink(&cCapModel, cCapModel.GetTreeGenerator(), pCapTrunk);
        CObjectManager::NewLink(&cCapModel, pCapTrunk, pCaps);
        // Edits find the generator by name, so SetName must come first. The rest of the address is
        // the property's group and name with colons between them, and the value is given as text
        // whatever the property's type.
        cCapModel.EditProperty("Caps", "Segments:Rings", "3");
        cCapModel.EditProperty("Caps", "Segments:Lip", "2");
        Seed("model_document", "cap-graph.xml", GraphText(cCapDocument));
    }
}

// A graph with knots and proxies on a stem: their counts, seeds, choices and the proxies' mesh rows.
void KnotProxyGraphSeed()
{
    // Knots and proxies are siblings, both linked to the stem, so the saved graph has a generator
    // with two children.
    CTreeDocument cKnotDocument;
    CTreeModel& cKnotModel = cKnotDocument.GetModel();
    CNode* pKnotBase = cKnotModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pKnotTrunk = CObjectManager::NewGenerator(&cKnotModel, pKnotBase);
    CGenerator* pKnots = CObjectManager::NewGenerator(&cKnotModel, cKnotModel.GetNodeTemplate("Knot"));
    CGenerator* pProxies = CObjectManager::NewGenerator(&cKnotModel, cKnotModel.GetNodeTemplate("Proxy"));
    if (pKnotTrunk != nullptr && pKnots != nullptr && pProxies != nullptr)
    {
        pKnotTrunk->SetName("Stem");
        pKnots->SetName("Knots");
        pProxies->SetName("Proxies");
        CObjectManager::NewLink(&cKnotModel, cKnotModel.GetTreeGenerator(), pKnotTrunk);
        CObjectManager::NewLink(&cKnotModel, pKnotTrunk, pKnots);
        CObjectManager::NewLink(&cKnotModel, pKnotTrunk, pProxies);
        cKnotModel.EditProperty("Knots", "Segments:Slices", "12");
        cKnotModel.EditProperty("Knots", "Outer:Noise:Seed", "77");
        cKnotModel.EditProperty("Knots", "Inner:UV:Style", "0");
        cKnotModel.EditProperty("Proxies", "Geometry:Spike height", "3");
        Seed("model_document", "knot-proxy-graph.xml", GraphText(cKnotDocument));
    }
}

// A graph with a fin generator on a stem: its orientation and timing choices, its material row and a
// node with a mesh override ("AltOffset").
void FinGraphSeed()
{
    // Unlike the graphs that are only edited, this one is computed before it is saved, because the
    // override belongs to a single node and there are no nodes until the model has grown them.
    CTreeDocument cFinDocument;
    CTreeModel& cFinModel = cFinDocument.GetModel();
    CNode* pFinBase = cFinModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pFinStem = CObjectManager::NewGenerator(&cFinModel, pFinBase);
    CGenerator* pFins = CObjectManager::NewGenerator(&cFinModel, cFinModel.GetNodeTemplate("Fin"));
    if (pFinStem != nullptr && pFins != nullptr)
    {
        pFinStem->SetName("Stem");
        pFins->SetName("Fins");
        CObjectManager::NewLink(&cFinModel, cFinModel.GetTreeGenerator(), pFinStem);
        CObjectManager::NewLink(&cFinModel, pFinStem, pFins);
        cFinModel.EditProperty("Fins", "Orientation:Style", "3");
        cFinModel.EditProperty("Fins", "Growth:Timing:Style", "1");
        cFinModel.EditProperty("Fins", "Deformation:Fold", "0.5");
        cFinModel.EditProperty("Fins", "Deformation:Curl", "-0.25");
        bool bFinChanged = false;
        // Grows the tree from the edited properties. The flag is an output that nobody here needs.
        cFinModel.ComputeNormal(bFinChanged);
        for (CNode* pFin : pFins->GetNodes())
        {
            // The variant is given its type first and its value second, so the override is stored
            // as an integer. The break leaves the loop after the first fin, and one override is
            // enough for the saved form; without any fin the graph is saved plain.
            OrlVariant cMesh(ORL_INTEGER);
            cMesh = 2;
            pFin->SetAltOffsetValue(0, cMesh);
            break;
        }
        Seed("model_document", "fin-graph.xml", GraphText(cFinDocument));
    }
}

// A graph with a batched-leaf generator on a stem: its leaf types, seasons and wind weights.
void BatchedLeafGraphSeed()
{
    // The generator's name and the property addresses contain blanks, and one group name a slash,
    // so the text also tests that names are kept apart by the colon alone.
    CTreeDocument cBatchDocument;
    CTreeModel& cBatchModel = cBatchDocument.GetModel();
    CNode* pBatchBase = cBatchModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pBatchStem = CObjectManager::NewGenerator(&cBatchModel, pBatchBase);
    CGenerator* pBatched =
        CObjectManager::NewGenerator(&cBatchModel, cBatchModel.GetNodeTemplate("BatchedLeaf"));
    if (pBatchStem != nullptr && pBatched != nullptr)
    {
        pBatchStem->SetName("Stem");
        pBatched->SetName("Batched leaves");
        CObjectManager::NewLink(&cBatchModel, cBatchModel.GetTreeGenerator(), pBatchStem);
        CObjectManager::NewLink(&cBatchModel, pBatchStem, pBatched);
        cBatchModel.EditProperty("Batched leaves", "Leaves:Size", "0.5");
        cBatchModel.EditProperty("Batched leaves", "Wind:Legacy UE4/Tolva:Weight", "4");
        cBatchModel.EditProperty("Batched leaves", "Season:Drop time", "0.5");
        Seed("model_document", "batched-leaf-graph.xml", GraphText(cBatchDocument));
    }
}

// A graph with decals on a stem and mesh details on the decals: out-of-range styles and values,
// and anchor placements on a mesh.
void DecalGraphSeed()
{
    // Three levels deep: the details hang on the decals and these on the stem, so the details take
    // their place on generated geometry and not on the stem.
    CTreeDocument cDecalDocument;
    CTreeModel& cDecalModel = cDecalDocument.GetModel();
    CNode* pDecalBase = cDecalModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pDecalStem = CObjectManager::NewGenerator(&cDecalModel, pDecalBase);
    CGenerator* pDecals = CObjectManager::NewGenerator(&cDecalModel, cDecalModel.GetNodeTemplate("Decal"));
    CGenerator* pDetails =
        CObjectManager::NewGenerator(&cDecalModel, cDecalModel.GetNodeTemplate("MeshDetail"));
    if (pDecalStem != nullptr && pDecals != nullptr && pDetails != nullptr)
    {
        pDecalStem->SetName("Stem");
        pDecals->SetName("Decals");
        pDetails->SetName("Details");
        CObjectManager::NewLink(&cDecalModel, cDecalModel.GetTreeGenerator(), pDecalStem);
        CObjectManager::NewLink(&cDecalModel, pDecalStem, pDecals);
        CObjectManager::NewLink(&cDecalModel, pDecals, pDetails);
        cDecalModel.EditProperty("Decals", "Decal:Failures", "1");
        cDecalModel.EditProperty("Decals", "Decal:Height:Amount", "0.5");
        cDecalModel.EditProperty("Details", "Placement:Attach:Style", "3");
        cDecalModel.EditProperty("Details", "Blend:Vertex:Style", "2");
        cDecalModel.EditProperty("Details", "Blend:Vertex:Distance", "0.5");
        Seed("model_document", "decal-graph.xml", GraphText(cDecalDocument));
    }
}

// A graph with a frond generator on a branch stem, its counts at the ends of their ranges.
void FrondGraphSeed()
{
    // The stem is a Branch here and not the bare base node of the other graphs, as fronds are
    // spread along a branch.
    CTreeDocument cFrondDocument;
    CTreeModel& cFrondModel = cFrondDocument.GetModel();
    CGenerator* pFrondStem =
        CObjectManager::NewGenerator(&cFrondModel, cFrondModel.GetNodeTemplate("Branch"));
    CGenerator* pFronds = CObjectManager::NewGenerator(&cFrondModel, cFrondModel.GetNodeTemplate("Frond"));
    if (pFrondStem != nullptr && pFronds != nullptr)
    {
        pFrondStem->SetName("Stem");
        pFronds->SetName("Fronds");
        CObjectManager::NewLink(&cFrondModel, cFrondModel.GetTreeGenerator(), pFrondStem);
        CObjectManager::NewLink(&cFrondModel, pFrondStem, pFronds);
        // Counts far beyond a usable mesh. 1e30 does not even fit a 32-bit integer, whose largest
        // value is 2147483647, so a reader that turns it into a count has to limit it first. The
        // seed holds whatever the model kept of these values.
        cFrondModel.EditProperty("Fronds", "Segments:Accuracy", "100000");
        cFrondModel.EditProperty("Fronds", "Segments:Width:Absolute", "100000");
        cFrondModel.EditProperty("Fronds", "Segments:Width: + Relative", "1e30");
        cFrondModel.EditProperty("Fronds", "Shape:Boundary:Start", "1");
        Seed("model_document", "frond-graph.xml", GraphText(cFrondDocument));
    }
}

// A graph with a mesh generator on a stem and a welded one on it: its choices and weld values.
void BranchMeshGraphSeed()
{
    // The same template is used twice, which gives two generators with separate properties: the
    // upper one stays plain and only the one below it is welded.
    CTreeDocument cMeshDocument;
    CTreeModel& cMeshModel = cMeshDocument.GetModel();
    CNode* pMeshBase = cMeshModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pMeshStem = CObjectManager::NewGenerator(&cMeshModel, pMeshBase);
    CGenerator* pMeshes = CObjectManager::NewGenerator(&cMeshModel, cMeshModel.GetNodeTemplate("BranchMesh"));
    CGenerator* pWelded = CObjectManager::NewGenerator(&cMeshModel, cMeshModel.GetNodeTemplate("BranchMesh"));
    if (pMeshStem != nullptr && pMeshes != nullptr && pWelded != nullptr)
    {
        pMeshStem->SetName("Stem");
        pMeshes->SetName("Meshes");
        pWelded->SetName("Welded");
        CObjectManager::NewLink(&cMeshModel, cMeshModel.GetTreeGenerator(), pMeshStem);
        CObjectManager::NewLink(&cMeshModel, pMeshStem, pMeshes);
        CObjectManager::NewLink(&cMeshModel, pMeshes, pWelded);
        cMeshModel.EditProperty("Welded", "Weld:Enabled", "true");
        cMeshModel.EditProperty("Welded", "Weld:Geometry:Segments", "4");
        cMeshModel.EditProperty("Meshes", "Dynamic LOD:Treat as", "0");
        Seed("model_document", "branch-mesh-graph.xml", GraphText(cMeshDocument));
    }
}

// A graph with a card generator on a stem and a second on its cards' anchors: welded, flipped, the
// second wind group, the collision style "Knock out others only" and a node with a mesh override
// ("AltOffset").
void CardGraphSeed()
{
    // The buds use the cards' template too and are linked to the cards, so one kind is parent and
    // child at once.
    CTreeDocument cCardDocument;
    CTreeModel& cCardModel = cCardDocument.GetModel();
    CNode* pCardBase = cCardModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pCardStem = CObjectManager::NewGenerator(&cCardModel, pCardBase);
    CGenerator* pCards = CObjectManager::NewGenerator(&cCardModel, cCardModel.GetNodeTemplate("Card"));
    CGenerator* pBuds = CObjectManager::NewGenerator(&cCardModel, cCardModel.GetNodeTemplate("Card"));
    if (pCardStem != nullptr && pCards != nullptr && pBuds != nullptr)
    {
        pCardStem->SetName("Stem");
        pCards->SetName("Cards");
        pBuds->SetName("Buds");
        CObjectManager::NewLink(&cCardModel, cCardModel.GetTreeGenerator(), pCardStem);
        CObjectManager::NewLink(&cCardModel, pCardStem, pCards);
        CObjectManager::NewLink(&cCardModel, pCards, pBuds);
        cCardModel.EditProperty("Cards", "Leaves:Weld", "1");
        cCardModel.EditProperty("Cards", "Wind:Group", "1");
        cCardModel.EditProperty("Cards", "Collision:Style", "2");
        cCardModel.EditProperty("Cards", "Leaves:Resolution:Mesh LOD offset", "2");
        bool bCardChanged = false;
        // Computed after the edits and before the loop, so that the cards exist and were made with
        // the edited values. The first card then gets mesh 3 as its override.
        cCardModel.ComputeNormal(bCardChanged);
        for (CNode* pCard : pCards->GetNodes())
        {
            OrlVariant cMesh(ORL_INTEGER);
            cMesh = 3;
            pCard->SetAltOffsetValue(0, cMesh);
            break;
        }
        Seed("model_document", "card-graph.xml", GraphText(cCardDocument));
    }
}

// A graph with leaf and frond generators on a branch stem: welded, camera-facing leaves of the second
// wind group, a node with a mesh override ("AltOffset") and a spread offset ("Collision"), and a frond
// whose ribs take branch wind.
void LeafGraphSeed()
{
    // Leaves and fronds share one branch stem as siblings. The model is computed before the
    // override is set, since the override sits on a grown leaf.
    CTreeDocument cOldLeafDocument;
    CTreeModel& cOldLeafModel = cOldLeafDocument.GetModel();
    CGenerator* pOldLeafStem =
        CObjectManager::NewGenerator(&cOldLeafModel, cOldLeafModel.GetNodeTemplate("Branch"));
    CGenerator* pOldLeaves =
        CObjectManager::NewGenerator(&cOldLeafModel, cOldLeafModel.GetNodeTemplate("Leaf"));
    CGenerator* pOldLeafFronds =
        CObjectManager::NewGenerator(&cOldLeafModel, cOldLeafModel.GetNodeTemplate("Frond"));
    if (pOldLeafStem != nullptr && pOldLeaves != nullptr && pOldLeafFronds != nullptr)
    {
        pOldLeafStem->SetName("Stem");
        pOldLeaves->SetName("Leaves");
        pOldLeafFronds->SetName("Fronds");
        CObjectManager::NewLink(&cOldLeafModel, cOldLeafModel.GetTreeGenerator(), pOldLeafStem);
        CObjectManager::NewLink(&cOldLeafModel, pOldLeafStem, pOldLeaves);
        CObjectManager::NewLink(&cOldLeafModel, pOldLeafStem, pOldLeafFronds);
        cOldLeafModel.EditProperty("Leaves", "Placement:Weld", "1");
        cOldLeafModel.EditProperty("Leaves", "Wind:Group", "1");
        cOldLeafModel.EditProperty("Leaves", "Meshes:Orientation", "2");
        cOldLeafModel.EditProperty("Leaves", "Cards:Leaf card offset B", "1");
        cOldLeafModel.EditProperty("Fronds", "Wind:Ribs:Apply branch wind", "1");
        bool bOldLeafChanged = false;
        cOldLeafModel.ComputeNormal(bOldLeafChanged);
        for (CNode* pOldLeaf : pOldLeaves->GetNodes())
        {
            // The override is -1 here where the fin and card seeds use 2 and 3, so a negative
            // number also gets into the saved form.
            OrlVariant cMesh(ORL_INTEGER);
            cMesh = -1;
            pOldLeaf->SetAltOffsetValue(0, cMesh);
            break;
        }
        Seed("model_document", "leaf-graph.xml", GraphText(cOldLeafDocument));
    }
}

// A graph with a batched-twig generator on a stem: a kind that no document may hold, whose reader
// must refuse the generator and keep the rest.
void TwigGraphSeed()
{
    CTreeDocument cTwigDocument;
    CTreeModel& cTwigModel = cTwigDocument.GetModel();
    CNode* pTwigBase = cTwigModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    // The other kinds are fetched by name; this one is put into the model as an object of its
    // class, since the seed needs a generator that documents are not meant to hold.
    CNode* pTwigTemplate = cTwigModel.AddNodeTemplate(std::make_unique<CBatchedTwigNode>());
    CGenerator* pTwigStem = CObjectManager::NewGenerator(&cTwigModel, pTwigBase);
    CGenerator* pTwigs = CObjectManager::NewGenerator(&cTwigModel, pTwigTemplate);
    if (pTwigStem != nullptr && pTwigs != nullptr)
    {
        pTwigStem->SetName("Stem");
        pTwigs->SetName("Twigs");
        CObjectManager::NewLink(&cTwigModel, cTwigModel.GetTreeGenerator(), pTwigStem);
        CObjectManager::NewLink(&cTwigModel, pTwigStem, pTwigs);
        // The largest length is asked for and the model is still computed here, so the seed is
        // made only if the program itself copes with that value.
        cTwigModel.EditProperty("Twigs", "Segments:Length", "100000");
        cTwigModel.EditProperty("Twigs", "Spine:Shape:Gravity", "0.5");
        bool bTwigChanged = false;
        cTwigModel.ComputeNormal(bTwigChanged);
        Seed("model_document", "twig-graph.xml", GraphText(cTwigDocument));
    }
}

// A graph with stitches on meshes (one with a branch below it, in the Bake style) and stitches on the
// stem itself, which is not a Mesh, without a child.
void StitchGraphSeeds()
{
    // The tree is Stem, Meshes, Stitches, Stitched in one line, with the loose stitches as a
    // second child of the stem. That puts stitches both where they have a mesh above them and
    // where they have none.
    CTreeDocument cStitchDocument;
    CTreeModel& cStitchModel = cStitchDocument.GetModel();
    CNode* pStitchBase = cStitchModel.AddNodeTemplate(std::make_unique<CBaseNode>());
    CGenerator* pStitchStem = CObjectManager::NewGenerator(&cStitchModel, pStitchBase);
    CGenerator* pStitchMeshes =
        CObjectManager::NewGenerator(&cStitchModel, cStitchModel.GetNodeTemplate("BranchMesh"));
    CGenerator* pStitches =
        CObjectManager::NewGenerator(&cStitchModel, cStitchModel.GetNodeTemplate("Stitch"));
    CGenerator* pLoose = CObjectManager::NewGenerator(&cStitchModel, cStitchModel.GetNodeTemplate("Stitch"));
    CGenerator* pStitched =
        CObjectManager::NewGenerator(&cStitchModel, cStitchModel.GetNodeTemplate("Branch"));
    if (pStitchStem != nullptr && pStitchMeshes != nullptr && pStitches != nullptr && pLoose != nullptr &&
        pStitched != nullptr)
    {
        pStitchStem->SetName("Stem");
        pStitchMeshes->SetName("Meshes");
        pStitches->SetName("Stitches");
        pLoose->SetName("Loose stitches");
        pStitched->SetName("Stitched");
        CObjectManager::NewLink(&cStitchModel, cStitchModel.GetTreeGenerator(), pStitchStem);
        CObjectManager::NewLink(&cStitchModel, pStitchStem, pStitchMeshes);
        CObjectManager::NewLink(&cStitchModel, pStitchMeshes, pStitches);
        CObjectManager::NewLink(&cStitchModel, pStitches, pStitched);
        CObjectManager::NewLink(&cStitchModel, pStitchStem, pLoose);
        // The first seed is saved in style 5. The same document is then edited to style 1 for the
        // second one, so the order of these blocks matters.
        cStitchModel.EditProperty("Stitches", "Settings:Style", "5");
        cStitchModel.EditProperty("Stitches", "Blend Region:Height", "0.25");
        cStitchModel.EditProperty("Loose stitches", "Settings:Locked", "true");
        cStitchModel.EditProperty("Loose stitches", "Settings:Loop tolerance scale", "3");
        bool bStitchChanged = false;
        cStitchModel.ComputeNormal(bStitchChanged);
        Seed("model_document", "stitch-graph.xml", GraphText(cStitchDocument));

        // The same graph in the Band style with its options at the ends of their ranges: a U shift of the
        // largest float either way, an axis of no length, a texture size of 0, and the extension band on
        // the stem's loose stitches.
        cStitchModel.EditProperty("Stitches", "Settings:Style", "1");
        // The largest finite float: adding a shift of equal size to it, or doubling it, gives
        // infinity. The loose stitches get the same number with a minus sign.
        cStitchModel.EditProperty("Stitches", "Band Region:Geometry:U shift", "3.4028235e+38");
        cStitchModel.EditProperty("Stitches", "Blend Region:Height", "0");
        cStitchModel.EditProperty("Stitches", "Band Region:Band Material:Texture size", "0");
        cStitchModel.EditProperty("Loose stitches", "Settings:Style", "1");
        cStitchModel.EditProperty("Loose stitches", "Band Region:Geometry:UV style", "1");
        cStitchModel.EditProperty("Loose stitches", "Band Region:Geometry:U shift", "-3.4028235e+38");
        // The second compute makes the nodes follow the new edits. What was set earlier and not
        // changed since, the lock and the tolerance scale of the loose stitches, is in this seed
        // as well.
        cStitchModel.ComputeNormal(bStitchChanged);
        Seed("model_document", "stitch-band-graph.xml", GraphText(cStitchDocument));
    }
}

// A graph with a zone on the tree's start and a trunk growing from it: a mesh zone naming a mesh the
// library does not have, placed at the origin and adapting to masks; and the same as a whole document.
void ZoneGraphSeeds()
{
    // The zone stands between the tree and the trunk, so the trunk grows from the zone's surface
    // and not from the tree's start.
    CTreeDocument cZoneDocument;
    CTreeModel& cZoneModel = cZoneDocument.GetModel();
    CGenerator* pZone = CObjectManager::NewGenerator(&cZoneModel, cZoneModel.GetNodeTemplate("Zone"));
    CGenerator* pZoneTrunk = CObjectManager::NewGenerator(&cZoneModel, cZoneModel.GetNodeTemplate("Branch"));
    if (pZone != nullptr && pZoneTrunk != nullptr)
    {
        pZone->SetName("Ground");
        pZoneTrunk->SetName("Trunk");
        CObjectManager::NewLink(&cZoneModel, cZoneModel.GetTreeGenerator(), pZone);
        CObjectManager::NewLink(&cZoneModel, pZone, pZoneTrunk);
        cZoneModel.EditProperty("Ground", "Meshes:Enable", "true");
        cZoneModel.EditProperty("Ground", "Meshes:Place at origin", "true");
        cZoneModel.EditProperty("Ground", "Meshes:Growth:Adapt to masks", "true");
        cZoneModel.EditProperty("Ground", "Meshes:Growth:Iteration scale", "3");
        // Row 0 of the zone's mesh list is pointed at mesh 77. This model has been given no
        // meshes, so the reader must cope with an id that leads nowhere.
        cZoneModel.EditProperty("Ground", "Meshes:Meshes:0:Geometry", "77");
        cZoneModel.EditProperty("Trunk", "Generation:Frequency", "3");
        bool bZoneChanged = false;
        cZoneModel.ComputeNormal(bZoneChanged);
        Seed("model_document", "zone-graph.xml", GraphText(cZoneDocument));
        // A graph is only part of a document. The whole file is saved to a temporary path and read
        // back, and a failed save leaves out this seed but not the graph above.
        const std::string strZoneFile = FuzzTempPath("zone.dvm");
        if (cZoneDocument.SaveFile(strZoneFile, false, false))
        {
            Seed("model_file", "zone.dvm", FuzzReadFile(strZoneFile));
        }
    }
}

// A graph with sub-division generators on a cage, on one another and on a branch: segments, lengths
// and spreads at the ends of their ranges.
void SubDivGraphSeed()
{
    // Two generators start at the tree, the cage with two levels of sub-divisions and a branch
    // with sub-divisions that have no cage above them.
    CTreeDocument cSubDivDocument;
    CTreeModel& cSubDivModel = cSubDivDocument.GetModel();
    CGenerator* pCage = CObjectManager::NewGenerator(&cSubDivModel, cSubDivModel.GetNodeTemplate("Cage"));
    CGenerator* pSubDivs =
        CObjectManager::NewGenerator(&cSubDivModel, cSubDivModel.GetNodeTemplate("SubDiv"));
    CGenerator* pSubSubDivs =
        CObjectManager::NewGenerator(&cSubDivModel, cSubDivModel.GetNodeTemplate("SubDiv"));
    CGenerator* pSubDivStem =
        CObjectManager::NewGenerator(&cSubDivModel, cSubDivModel.GetNodeTemplate("Branch"));
    CGenerator* pStrays = CObjectManager::NewGenerator(&cSubDivModel, cSubDivModel.GetNodeTemplate("SubDiv"));
    if (pCage != nullptr && pSubDivs != nullptr && pSubSubDivs != nullptr && pSubDivStem != nullptr &&
        pStrays != nullptr)
    {
        pCage->SetName("Cage");
        pSubDivs->SetName("Limbs");
        pSubSubDivs->SetName("Shoots");
        pSubDivStem->SetName("Stem");
        pStrays->SetName("Strays");
        CObjectManager::NewLink(&cSubDivModel, cSubDivModel.GetTreeGenerator(), pCage);
        CObjectManager::NewLink(&cSubDivModel, pCage, pSubDivs);
        CObjectManager::NewLink(&cSubDivModel, pSubDivs, pSubSubDivs);
        CObjectManager::NewLink(&cSubDivModel, cSubDivModel.GetTreeGenerator(), pSubDivStem);
        CObjectManager::NewLink(&cSubDivModel, pSubDivStem, pStrays);
        cSubDivModel.EditProperty("Limbs", "Segments:Accuracy", "100000");
        cSubDivModel.EditProperty("Limbs", "Segments:Length Style", "0");
        cSubDivModel.EditProperty("Limbs", "Segments:Relative length", "1e30");
        cSubDivModel.EditProperty("Limbs", "Wind:Apply", "true");
        // Just below the largest float, about 3.4e38, so a length that is doubled on the way
        // becomes infinite. The values of 1e30 stay finite but are far past what an integer holds.
        cSubDivModel.EditProperty("Shoots", "Spine:Length", "3e38");
        cSubDivModel.EditProperty("Shoots", "Spine:Start angle", "1");
        cSubDivModel.EditProperty("Shoots", "Branch:Intersection:Smooth", "1e30");
        cSubDivModel.EditProperty("Shoots", "Branch:Intersection:Lower spread", "1e30");
        // The other end of the range: no segments at all, against 100000 for the limbs.
        cSubDivModel.EditProperty("Strays", "Segments:Accuracy", "0");
        Seed("model_document", "subdiv-graph.xml", GraphText(cSubDivDocument));
    }
}

// A new embedded mesh of the assets: a leaflet of 3 by 3 vertices, one section layer and one anchor.
CAssets::SMesh& AddLeafletMesh(CAssets& cAssets)
{
    // MakeNewMesh answers the place in the list, not the id. With -1 no id is asked for, so
    // callers read the one that was given from m_nId. The result is a reference into the library's
    // list and not a copy: what the caller changes through it is changed in the library.
    CAssets::SMesh& sLeaflet = cAssets.Meshes()[cAssets.MakeNewMesh("Leaflet", -1)];
    sLeaflet.m_bEmbedded = true;
    sLeaflet.m_bSimpleMesh = false;
    sLeaflet.m_vLods.resize(1);
    SMeshInfo::SLod& sLevel = sLeaflet.m_vLods[0];
    sLevel.m_vLayers.resize(1);
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        for (int nColumn = 0; nColumn < 3; ++nColumn)
        {
            // Columns lie at x = -0.5, 0 and 0.5 and rows at y = 0, 0.5 and 1, with texture
            // coordinates from 0 to 1. The vertices are numbered row by row, so vertex 4 is the
            // middle one.
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3(0.5f * static_cast<float>(nColumn - 1), 0.5f * static_cast<float>(nRow), 0.0f);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTexCoords =
                OrlVec2(0.5f * static_cast<float>(nColumn), 0.5f * static_cast<float>(nRow));
            sLevel.m_vVertices.push_back(sVertex);
            // The layer holds one value per vertex, 0 along the middle column and 1 on both edges.
            // It is filled in the same loop as the vertices so that the two lists have the same
            // length, 9.
            sLevel.m_vLayers[0].push_back(nColumn == 1 ? 0.0f : 1.0f);
        }
    }
    for (int nRow = 0; nRow < 2; ++nRow)
    {
        for (int nColumn = 0; nColumn < 2; ++nColumn)
        {
            // a is the cell's lower left vertex and a + 3 the one above it. The first cell gives
            // 0, 1, 4 and 0, 4, 3; the last has a = 4 and reaches vertex 8, the final one. Four
            // cells make 24 indices.
            const int a = 3 * nRow + nColumn;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), {a, a + 1, a + 4, a, a + 4, a + 3});
        }
    }
    SMeshInfo::SAnchor sAnchor;
    sAnchor.m_nTriangle = 3;
    sAnchor.m_fDistance = 0.5f;
    // Each set of weights adds up to 1, as weights of a triangle's three corners must for the
    // point to lie in its plane.
    sAnchor.m_vecWeights1 = OrlVec3(0.3f, 0.3f, 0.4f);
    sAnchor.m_vecWeights2 = OrlVec3(0.0f, 0.0f, 1.0f);
    sLevel.m_vAnchors.push_back(sAnchor);
    // Exactly the range of the positions above, flat in z. The box is not computed from the
    // vertices, so it has to be changed along with them.
    sLevel.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    return sLeaflet;
}

// Fronds on a stem that bend an embedded mesh, one document per way the mesh's data can fail to fit:
// an anchor whose triangle lies past the index list, an index past the vertices, a flat mapping box,
// an unset one, and a section layer shorter than the vertex list; and the graph of the two frond
// generators (the ribbed one and the mesh one) on their own.
void FrondMeshSeeds()
{
    // One case: the name is used both for the temporary file and for the seed, and the function
    // spoils the finished mesh in one way.
    struct SFrondDamage
    {
        const char* m_szName;
        std::function<void(SMeshInfo::SLod&)> m_fnDamage;
    };
    // The first case changes nothing and shows that the document reads well before it is damaged.
    // The leaflet has 24 indices and 9 vertices, so 600 and 4000 lie far outside, and the short
    // layer keeps 2 of its 9 values.
    const SFrondDamage asFrondDamages[] = {
        {"frond-mesh.dvm", [](SMeshInfo::SLod&) {}},
        {"frond-mesh-anchor-past-indices.dvm", [](SMeshInfo::SLod& s) { s.m_vAnchors[0].m_nTriangle = 600; }},
        {"frond-mesh-index-past-vertices.dvm", [](SMeshInfo::SLod& s) { s.m_vTriangles[4] = 4000; }},
        {"frond-mesh-flat-box.dvm",
         [](SMeshInfo::SLod& s) { s.m_cExtents.m_vecMax.y = s.m_cExtents.m_vecMin.y; }},
        {"frond-mesh-unset-box.dvm", [](SMeshInfo::SLod& s) { s.m_cExtents.MakeEmpty(); }},
        {"frond-mesh-short-layer.dvm", [](SMeshInfo::SLod& s) { s.m_vLayers[0].resize(2); }},
    };
    CTableColumnServices cTableServices;
    // The current services are kept and put back after the loop, because the new ones are a local
    // object and the global pointer would outlive it. They have to be in place before the
    // documents are made, since the material tables take their columns from them.
    OrlSysApp* pFrondServices = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cTableServices;
    for (const SFrondDamage& sDamage : asFrondDamages)
    {
        // A new document for each case, so that the damage of one cannot show up in the next.
        CTreeDocument cMeshFrondDocument;
        CTreeModel& cMeshFrondModel = cMeshFrondDocument.GetModel();
        CGenerator* pMeshFrondStem =
            CObjectManager::NewGenerator(&cMeshFrondModel, cMeshFrondModel.GetNodeTemplate("Branch"));
        CGenerator* pRibFronds =
            CObjectManager::NewGenerator(&cMeshFrondModel, cMeshFrondModel.GetNodeTemplate("Frond"));
        CGenerator* pMeshFronds =
            CObjectManager::NewGenerator(&cMeshFrondModel, cMeshFrondModel.GetNodeTemplate("Frond"));
        // The break leaves only the loop, so the services are still put back below.
        if (pMeshFrondStem == nullptr || pRibFronds == nullptr || pMeshFronds == nullptr)
            break;
        pMeshFrondStem->SetName("Stem");
        pRibFronds->SetName("Fronds");
        pMeshFronds->SetName("Leaflets");
        CObjectManager::NewLink(&cMeshFrondModel, cMeshFrondModel.GetTreeGenerator(), pMeshFrondStem);
        CObjectManager::NewLink(&cMeshFrondModel, pMeshFrondStem, pRibFronds);
        CObjectManager::NewLink(&cMeshFrondModel, pMeshFrondStem, pMeshFronds);
        CAssets& cFrondAssets = *cMeshFrondModel.GetAssets();
        CAssets::SMesh& sLeaflet = AddLeafletMesh(cFrondAssets);
        // The mesh is loaded while it is whole and damaged afterwards. The other way round the
        // loading would already meet the broken lists.
        cFrondAssets.LoadMesh(&sLeaflet, -1);
        sDamage.m_fnDamage(sLeaflet.m_vLods[0]);
        // The id is copied out before the next material is made, so nothing here depends on where
        // the first one is stored.
        const int nBack = cFrondAssets.Materials()[cFrondAssets.MakeNewMaterial("Leaflet back", -1)].m_nId;
        CAssets::SMaterial& sLeafletMaterial =
            cFrondAssets.Materials()[cFrondAssets.MakeNewMaterial("Leaflet", -1)];
        sLeafletMaterial.m_nCutoutMeshId = sLeaflet.m_nId;
        sLeafletMaterial.m_nBackMaterialId = nBack;
        // The model is told of the new materials and of the new mesh before a property names the
        // material; its tables are to know the id by then.
        cMeshFrondModel.MaterialAssetsChanged(true, false, false);
        cMeshFrondModel.MeshAssetsChanged(true, false, false);
        // Row 0 of the frond materials takes the material's id as text. The material names the
        // mesh as its cutout, so this one edit leads the fronds to the damaged mesh.
        cMeshFrondModel.EditProperty("Leaflets", "Material:Frond:0:Material",
                                     std::to_string(sLeafletMaterial.m_nId));
        cMeshFrondModel.EditProperty("Leaflets", "Material:Two sided", "true");
        const std::string strFrondPath = FuzzTempPath(sDamage.m_szName);
        if (cMeshFrondDocument.SaveFile(strFrondPath, false, false))
            Seed("model_file", sDamage.m_szName, FuzzReadFile(strFrondPath));
        // The graph is taken from the undamaged case alone: the damage is in the mesh's data, so
        // five more graphs would add next to nothing.
        if (std::string(sDamage.m_szName) == "frond-mesh.dvm")
        {
            Seed("model_document", "frond-mesh-graph.xml", GraphText(cMeshFrondDocument));
        }
    }
    // From here on the program-wide object that main set is in use again.
    OrlSysApp::m_pOrlSysApp = pFrondServices;
}

// A graph with a cage generator at level 2 on the tree, with a trunk and branches in sub-division mode
// below it, as the cage sample has them.
void CageGraphSeed()
{
    // A chain of cage, trunk and branches, with different skin types for trunk and branches so
    // that both choices stand in one text.
    CTreeDocument cCageDocument;
    CTreeModel& cCageModel = cCageDocument.GetModel();
    CGenerator* pCageRoot = CObjectManager::NewGenerator(&cCageModel, cCageModel.GetNodeTemplate("Cage"));
    CGenerator* pCageTrunk = CObjectManager::NewGenerator(&cCageModel, cCageModel.GetNodeTemplate("Branch"));
    CGenerator* pCageBranches =
        CObjectManager::NewGenerator(&cCageModel, cCageModel.GetNodeTemplate("Branch"));
    if (pCageRoot != nullptr && pCageTrunk != nullptr && pCageBranches != nullptr)
    {
        pCageRoot->SetName("Cage");
        pCageTrunk->SetName("Trunk");
        pCageBranches->SetName("Branches");
        CObjectManager::NewLink(&cCageModel, cCageModel.GetTreeGenerator(), pCageRoot);
        CObjectManager::NewLink(&cCageModel, pCageRoot, pCageTrunk);
        CObjectManager::NewLink(&cCageModel, pCageTrunk, pCageBranches);
        cCageModel.EditProperty("Cage", "Subdivision:Level", "2");
        cCageModel.EditProperty("Cage", "Subdivision:Relax", "0.5");
        cCageModel.EditProperty("Trunk", "Skin:Type", "2");
        cCageModel.EditProperty("Branches", "Skin:Type", "1");
        Seed("model_document", "cage-graph.xml", GraphText(cCageDocument));
    }
}

// Whole document files: compressed as the program saves them, and plain.
void WholeDocumentSeeds(CTreeDocument& cDocument, const std::string& strText)
{
    // The same text as the graph seed but under the target for whole files, which shows the reader
    // a document that is not compressed.
    Seed("model_file", "graph.dvm", strText);
    const std::string strSaved = FuzzTempPath("seed.dvm");
    // A failed save skips both seeds made from it. The cut copy ends inside the compressed data.
    if (cDocument.SaveFile(strSaved, false, false))
    {
        const std::string strBytes = FuzzReadFile(strSaved);
        Seed("model_file", "saved.dvm", strBytes);
        Seed("model_file", "cut-saved.dvm", strBytes.substr(0, strBytes.size() / 2));
    }
}

// A document with a force of every kind (a geometry force with two behaviour sets and containers)
// and a collision capsule: the document's reader reaches the forces and collision objects only
// through whole files.
void ForceSeeds(CTreeDocument& cDocument, CGenerator* pBranches)
{
    // Adds to the document it is given. ModelSeeds calls it last for that reason, so the graphs
    // and files saved from the same document before have no forces.
    CTreeModel& cModel = cDocument.GetModel();
    // Goes through the enumeration by number, so a force type added before the count gets into the
    // seed by itself. The position differs by type, which keeps the saved forces distinguishable.
    for (int nType = 0; nType < CForceObject::FORCE_TYPE_COUNT; ++nType)
    {
        CForceObject* pForce =
            CObjectManager::NewForceObject(&cModel, static_cast<CForceObject::EType>(nType));
        pForce->SetTranslation(OrlVec3(static_cast<float>(nType), 1.0f, 2.0f));
        // The remainder spreads the attenuation choices 0 to 3 over the forces, so that each is
        // used as soon as there are four types.
        pForce->GetProperty("Attenuation:Type")->SetAsInt(nType % 4);
        if (nType == CForceObject::FORCE_GEOMETRY)
        {
            pForce->GetBehaviorSets()->AddPropertyGroup();
            pForce->GetProperty("Attenuation:Container forces:Exclude")->SetAsString("Magnet Box");
            // A reference from a force to a generator. The branches must belong to this same
            // document, or the saved reference would lead nowhere.
            pForce->GetGeneratorList().Add(pBranches);
        }
        // Called last for each force, when its properties, sets and generators are filled in.
        pForce->InitForCompute();
    }
    CCollisionObject* pCapsule = CObjectManager::NewCollisionObject(&cModel);
    pCapsule->SetName("Capsule 1");
    pCapsule->SetInfo(OrlVec3(0.0f, 0.0f, 0.0f), 2.0f, true, OrlVec3(0.0f, 1.0f, 4.0f));
    pCapsule->GetUserDataProperty()->SetAsString("trunk");
    const std::string strForces = FuzzTempPath("forces.dvm");
    // The temporary file is read back whole; its first half is the second seed, for a reader that
    // runs out of data among the objects.
    if (cDocument.SaveFile(strForces, false, false))
    {
        const std::string strBytes = FuzzReadFile(strForces);
        Seed("model_file", "forces.dvm", strBytes);
        Seed("model_file", "cut-forces.dvm", strBytes.substr(0, strBytes.size() / 2));
    }
}

// The first document is a trunk with branches, both made from one base template. Its text feeds
// the graph and template targets, and it is kept alive to the end because the whole-file and force
// seeds are saved from it.
void ModelSeeds()
{
    // Has to run before the graph functions below, which fetch their node templates by the
    // registered names.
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
    const std::string strText = GraphText(cDocument);
    // Documents are large: the fuzzer's own changes stand for the changed copy.
    for (const char* szTarget : {"model_document", "model_template"})
    {
        // Both targets read the same kind of text, so they get the same two seeds under the same
        // names.
        Seed(szTarget, "graph.xml", strText);
        Seed(szTarget, "cut-graph.xml", strText.substr(0, strText.size() / 2));
    }

    LeafMeshGraphSeed();
    CapGraphSeed();
    KnotProxyGraphSeed();
    FinGraphSeed();
    BatchedLeafGraphSeed();
    DecalGraphSeed();
    FrondGraphSeed();
    BranchMeshGraphSeed();
    CardGraphSeed();
    LeafGraphSeed();
    TwigGraphSeed();
    StitchGraphSeeds();
    ZoneGraphSeeds();
    SubDivGraphSeed();
    FrondMeshSeeds();
    CageGraphSeed();
    WholeDocumentSeeds(cDocument, strText);
    // After the whole-document seeds, since this call adds forces and a collision object to
    // cDocument for good.
    ForceSeeds(cDocument, pBranches);
}

// Both meshes are written by hand as text. In the OBJ the same positions are used with different
// normals in the two groups, and the last face counts from the end: with five positions, -1 -2 -3
// are points 5, 4 and 3, without texture coordinates or normals.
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

// Descriptions of meshes for the preparation (see FuzzMeshPrepare.cpp for the layout).
namespace prepseeds
{
// A byte of a value: steps of one sixteenth around zero.
std::uint8_t Value(float f)
{
    // 0 becomes 0x78, 1 becomes 0x88 and -0.5 becomes 0x70. Other numbers go to the nearest
    // sixteenth, so 1.2 is stored as 1.1875. Large values must be avoided: 8.25 would come out as
    // 0xfc, the byte for infinity below.
    return static_cast<std::uint8_t>(static_cast<int>(std::lround(f * 16.0f)) + 0x78);
}

// Bytes of the described values past the edge table.
constexpr std::uint8_t c_uiInfinity = 0xfc;
// Written in place of a coordinate's byte, these give the mesh numbers that Value cannot make.
constexpr std::uint8_t c_uiNan = 0xfe;

// One level before it is packed. A vertex is a list of 8 bytes and an anchor one of 7; triangles
// and quads are flat lists of vertex numbers, three and four to a face, where -1 stands for a
// vertex that is not named.
struct SLevel
{
    bool m_bFile = true;
    std::vector<std::vector<std::uint8_t>> m_vVertices;
    std::vector<int> m_vTriangles;
    std::vector<int> m_vQuads;
    std::vector<std::vector<std::uint8_t>> m_vAnchors;
};

// Three bytes of position, three of normal and two of texture coordinates. Only the z part of the
// normal can be chosen, the rest of it is 0.
std::vector<std::uint8_t> Vertex(float x, float y, float z, float nz, float u, float v)
{
    return {Value(x), Value(y), Value(z), Value(0.0f), Value(0.0f), Value(nz), Value(u), Value(v)};
}

// A grid of nSide x nSide points in the x-y plane, its cells as quads or as two triangles each.
SLevel Grid(int nSide, bool bQuads)
{
    // The height alternates between 0 and 0.25 like a chessboard, so a cell is not flat and it
    // matters along which diagonal a quad is cut. A side of 4 gives 16 points and 9 cells, or 18
    // triangles.
    SLevel s;
    for (int j = 0; j < nSide; ++j)
        for (int i = 0; i < nSide; ++i)
            s.m_vVertices.push_back(
                Vertex(i * 0.5f, j * 0.5f, (i + j) % 2 * 0.25f, 1.0f, i / 4.0f, j / 4.0f));
    for (int j = 0; j + 1 < nSide; ++j)
        for (int i = 0; i + 1 < nSide; ++i)
        {
            // The corners go round the cell. For a side of 3 the first cell is 0, 1, 4, 3, and as
            // triangles 0, 1, 4 and 0, 4, 3: the two share the diagonal from a to c.
            const int a = j * nSide + i, b = a + 1, c = a + nSide + 1, d = a + nSide;
            if (bQuads)
                s.m_vQuads.insert(s.m_vQuads.end(), {a, b, c, d});
            else
                s.m_vTriangles.insert(s.m_vTriangles.end(), {a, b, c, a, c, d});
        }
    return s;
}

// Settings, then the three levels. Vertex numbers are written as the entry reads them: n + 1.
std::string Describe(std::uint8_t uiOrient, std::uint8_t uiFlip, std::uint8_t uiFlags,
                     const SLevel (&asLevels)[3])
{
    // The header is three bytes. The parameter is a reference to an array of exactly three levels,
    // so a call with fewer does not compile into a description that ends early.
    std::string strBytes = {static_cast<char>(uiOrient), static_cast<char>(uiFlip),
                            static_cast<char>(uiFlags)};
    for (const SLevel& s : asLevels)
    {
        // Each level starts with its file flag and four counts of a byte each, of faces and not of
        // indices, so no list may have more than 255 entries. An absent level still takes these
        // five bytes.
        strBytes += static_cast<char>(s.m_bFile ? 1 : 0);
        for (const std::size_t n :
             {s.m_vVertices.size(), s.m_vTriangles.size() / 3, s.m_vQuads.size() / 4, s.m_vAnchors.size()})
            strBytes += static_cast<char>(n);
        for (const std::vector<std::uint8_t>& v : s.m_vVertices)
            strBytes.append(v.begin(), v.end());
        // The shift by one leaves 0 free for "no vertex": -1 is written as 0 and vertex 0 as 1.
        // Triangles must come before quads, in the order of the counts.
        for (const std::vector<int>* pIndices : {&s.m_vTriangles, &s.m_vQuads})
            for (int n : *pIndices)
                strBytes += static_cast<char>(n + 1);
        for (const std::vector<std::uint8_t>& v : s.m_vAnchors)
            strBytes.append(v.begin(), v.end());
    }
    return strBytes;
}
} // namespace prepseeds

void MeshPrepareSeeds()
{
    using namespace prepseeds;
    // Triangles with leaf anchors above them, a coarser level of quads, no third level; fixed winding.
    SLevel sFine = Grid(4, false);
    // An anchor has seven bytes: six made by Value, and a last one given as a plain number.
    sFine.m_vAnchors = {{Value(0.5f), Value(0.5f), Value(1.0f), Value(0.0f), Value(0.0f), Value(1.0f), 32},
                        {Value(1.2f), Value(0.2f), Value(-0.5f), Value(1.0f), Value(0.0f), Value(0.0f), 100}};
    SLevel sCoarse = Grid(3, true);
    SLevel sNone;
    // The third level keeps its place in the description although it has nothing in it.
    sNone.m_bFile = false;
    Seed("mesh_prepare", "grid.bin", Describe(6, 1, 0x02, {sFine, sCoarse, sNone}));
    // The same as embedded geometry with a cutout material, quads and triangles side by side.
    SLevel sBoth = Grid(3, false);
    // Both grids have a side of 3 and so the same numbering, which allows the quads of the one to
    // be used with the vertices of the other. Every cell is then covered twice.
    sBoth.m_vQuads = Grid(3, true).m_vQuads;
    Seed("mesh_prepare", "embedded.bin", Describe(6, 1, 0x18, {sBoth, sCoarse, sFine}));
    // Faces that fold to lines and points, name no vertex, or meet values at the float range's edges;
    // mirrored axes, a negated axis, flipped normals and unitized levels.
    SLevel sBad = Grid(3, false);
    // Vertex 9 lies exactly where vertex 4 is but has other texture coordinates: two numbers for
    // one position. Vertex 10 has an infinite x, and its normal's z and its u are not numbers.
    sBad.m_vVertices.push_back(Vertex(0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f));
    sBad.m_vVertices.push_back({c_uiInfinity, 0x78, 0x78, 0x78, 0x78, c_uiNan, c_uiNan, 0x78});
    // Among these 4, 4, 5 repeats a corner and folds to a line, 0, 1, 10 reaches the infinite
    // vertex and -1, 0, 1 names no vertex for its first corner. Whole triangles stand between
    // them, so a reader that drops the bad ones has to go on correctly.
    sBad.m_vTriangles.insert(sBad.m_vTriangles.end(),
                             {0, 1, 2, 4, 4, 5, 0, 9, 1, 0, 1, 10, 3, 4, 5, -1, 0, 1});
    // The quad 0, 1, 1, 0 folds to a line, 0, 2, 8, 6 spans the whole grid and 0, 1, 4, 10 has one
    // infinite corner.
    sBad.m_vQuads.insert(sBad.m_vQuads.end(), {0, 1, 1, 0, 0, 2, 8, 6, 0, 1, 4, 10});
    Seed("mesh_prepare", "folded.bin", Describe(1, 4, 0x05, {sBad, sFine, sBad}));
    Seed("mesh_prepare", "folded-embedded.bin", Describe(4, 8, 0x09, {sBad, sBad, sBad}));
    // Only the second level, against a first level that was never loaded.
    Seed("mesh_prepare", "second-only.bin", Describe(9, 0, 0x42, {sCoarse, sFine, sCoarse}));
}

// A library with textured materials (maps naming pictures, UV areas, cutout meshes, a back material,
// preview and placeholder pictures), a material set, a mesh from a file with a cutout, an embedded mesh,
// a roughness asset and a mask, as a document writes it. The pictures and the mesh file carry the names
// of the files that the entry puts beside the document.
void AssetLibrarySeeds()
{
    // The folder is there so that the file names in the library have a common base, which is also
    // given to the saving below. No picture or mesh is put into it here.
    const std::string strFolder = FuzzTempPath("library-seed");
    fs::create_directories(strFolder);
    CAssets cAssets;
    // Materials and meshes refer to each other by id, not by place in a list: the bark names
    // material 4 and mesh 7 before either is made. The ids are therefore fixed in each MakeNew
    // call here.
    CAssets::SMaterial& sBark = cAssets.Materials()[cAssets.MakeNewMaterial("Bark", 3)];
    sBark.m_bTwoSided = true;
    sBark.m_fVariationAmount = 0.25f;
    sBark.m_strUserData = "rough <bark> & moss";
    sBark.m_nBackMaterialId = 4;
    sBark.m_nCutoutMeshId = 7;
    // Mesh 8 is made below, 99 never is, so the seed has one reference that holds and one that
    // leads nowhere.
    sBark.m_vSupplementalCutoutMeshIds = {8, 99};
    sBark.m_vUVAreas.push_back(
        SUVArea{"Knot", {OrlVec2(0, 0), OrlVec2(0.5f, 0), OrlVec2(0.5f, 0.5f), OrlVec2(0, 0.5f)}});
    // The first four bytes are those of a PNG file and the rest is no picture, so whoever decodes
    // the preview has to fail without harm.
    sBark.m_vPreview = {0x89, 'P', 'N', 'G', 1, 2, 3};
    sBark.m_vecPlaceholderSize = OrlVec2(2.0f, 1.0f);
    // Two pixels of four bytes each, which fits the size of 2 by 1 set above. The two must be
    // changed together.
    sBark.m_vPlaceholder = {10, 20, 30, 255, 40, 50, 60, 128};
    // Four layers share one picture, and the flag is set on the normal map alone. Opacity and
    // occlusion get a generator instead of a file, so both sources of a map are in the seed.
    for (const EMapLayer eLayer : {MAP_COLOR, MAP_NORMAL, MAP_HEIGHT, MAP_CUSTOM2})
    {
        CAssets::SMaterial::SMap& sMap = sBark.m_aMaps[eLayer];
        sMap.m_strTexFilename = strFolder + "/grey.tga";
        sMap.m_fTexContrast = 0.5f;
        sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT_GREEN, eLayer == MAP_NORMAL);
    }
    sBark.m_aMaps[MAP_OPACITY].m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    sBark.m_aMaps[MAP_AO].m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
    cAssets.Materials()[cAssets.MakeNewMaterial("Moss", 4)].m_aMaps[MAP_COLOR].m_vecColor =
        OrlVec3(0.2f, 0.5f, 0.1f);
    CAssets::SMaterial& sSet = cAssets.Materials()[cAssets.MakeNewMaterial("Bark or moss", 5)];
    sSet.m_bGroup = true;
    sSet.m_bOverrideSeason = true;
    // Pairs of material id and weight. There is no material 12 in this library, and the weights
    // add up to 2, so they have to be read as shares and not as parts of 1.
    sSet.m_vChildren = {{3, 0.75f}, {4, 0.25f}, {12, 1.0f}};

    CAssets::SMesh& sLeaf = cAssets.Meshes()[cAssets.MakeNewMesh("Leaf", 7)];
    // Levels 0 and 1 are filled without a resize, so this relies on a new mesh coming with both.
    // They name the same file.
    sLeaf.m_vLods[0].m_strFilename = strFolder + "/leaf.obj";
    sLeaf.m_vLods[1].m_strFilename = strFolder + "/leaf.obj";
    sLeaf.m_nOrient = 1;
    sLeaf.m_nFlip = 2;
    sLeaf.m_nCutoutMaterialId = 3;
    // The cutout is set up first and its anchor added after that. Positions, ids and sides are
    // three lists that run side by side, so each gets exactly one entry.
    sLeaf.InitializeCutout();
    sLeaf.m_vLods[0].m_vCutoutAnchors = {OrlVec2(0.5f, 0.9f)};
    sLeaf.m_vLods[0].m_vAnchorIds = {1};
    sLeaf.m_vLods[0].m_vAnchorSides = {ANCHOR_SIDE_BACK};
    CAssets::SMesh& sSquare = cAssets.Meshes()[cAssets.MakeNewMesh("Square", 8)];
    sSquare.m_bEmbedded = true;
    // Points back at the leaf, mesh 7, as the source of further levels: an embedded mesh that
    // continues in one read from a file.
    sSquare.m_nMoreLodsMeshId = 7;
    for (int i = 0; i < 4; ++i)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = OrlVec3(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f);
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(i & 1), static_cast<float>(i >> 1));
        sSquare.m_vLods[0].m_vVertices.push_back(sVertex);
    }
    // The corners are numbered by the bits of i, so going round the square is 0, 1, 3, 2. The same
    // area is stored as two triangles and once more as a quad.
    sSquare.m_vLods[0].m_vTriangles = {0, 1, 3, 0, 3, 2};
    sSquare.m_vLods[0].m_vQuads = {0, 1, 3, 2};
    sSquare.m_vLods[0].m_vLayers = {{0.0f, 0.5f, 1.0f}};
    sSquare.m_vLods[0].m_vAnchors.resize(1);
    // Copied when level 0 is complete, so both levels hold the same lists. An earlier copy would
    // miss what was added later.
    sSquare.m_vLods[1] = sSquare.m_vLods[0];

    CAssets::SRoughness& sBumps = cAssets.RoughnessAssets()[cAssets.MakeNewRoughness("Bumps", 2)];
    sBumps.m_strFilename = strFolder + "/grey.tga";
    sBumps.m_fSmooth = 1.5f;
    sBumps.m_fContrast = 0.25f;
    CAssets::SMask& sSpots = cAssets.Masks()[cAssets.MakeNewMask("Spots", 6)];
    sSpots.m_strFilename = strFolder + "/grey.tga";
    sSpots.m_nChannel = 4;
    sSpots.m_bExclusive = true;

    // Noise seeds are drawn at random when a map is made: fixed here, so that the seeds come out the
    // same on every run.
    for (CAssets::SMaterial& sMaterial : cAssets.Materials())
        for (CAssets::SMaterial::SMap& sMap : sMaterial.m_aMaps)
            sMap.m_sGenerate.m_nNoiseSeed = 7;

    OrlMasterXMLInterface cXml;
    cXml.NewData("Document", "");
    cXml.AddAndMoveToChildNode("Assets");
    // The root is locked while the library writes itself below the Assets element and unlocked
    // before the document is turned into text.
    cXml.LockRoot();
    cAssets.SaveSpecial(&cXml, false, false, strFolder, true);
    cXml.UnlockRoot();
    SeedWithDamage("asset_library", "textured.xml", cXml.SaveDataToString());
    // The older material and colour-set elements that earlier documents hold.
    Seed("asset_library", "older.xml",
         "<Document><Assets><ColorSet ID=\"2\" Name=\"Autumn\"><Diffuse>-1</Diffuse><Shininess>20</Shininess>"
         "<UseTransmission>true</UseTransmission></ColorSet><Material ID=\"1\" Name=\"Old\"><ColorID>2"
         "</ColorID><InvertGreenChannel>true</InvertGreenChannel><Textures><Diffuse Enabled=\"true\">grey.tga"
         "</Diffuse><Normal Enabled=\"false\">grey.tga</Normal></Textures></Material><Mesh ID=\"3\" "
         "Name=\"OldLeaf\"><Filename>leaf.obj</Filename><Embedded>false</Embedded></Mesh></Assets></"
         "Document>\n");
}

// The embedded_mesh target's input for one level (FuzzEmbeddedMesh): the choices and the damaged
// character's position, each list's count and records more or fewer (the layers' last), the two boxes and
// the scale, then the lists' bytes.
struct SEmbeddedSeed
{
    // Several choices in one byte, as the seeds below use it: the low two bits take the older
    // vertex forms 1 and 2, the next bit a second level (0x34), and from bit 3 on stands the
    // number of the list to damage.
    std::uint8_t m_uiChoices = 0x30;
    std::uint8_t m_uiDamagePosition = 0;
    // The first number is the count the element will claim, the second how many records more its
    // block really has. Their sum must be the number of records in the list's bytes, or the lists
    // after it are read from the wrong place.
    std::vector<std::pair<std::int16_t, std::int8_t>> m_vCounts;
    std::string m_strBoxes;
    std::uint8_t m_uiScale = 101;
    std::vector<std::string> m_vLists;

    // Packs the fields in the order the entry takes them. Nothing is checked, so a seed may
    // contradict itself on purpose.
    std::string Bytes() const
    {
        std::string strBytes{static_cast<char>(m_uiChoices), static_cast<char>(m_uiDamagePosition)};
        for (const auto& [nCount, nMore] : m_vCounts)
        {
            // The count goes low byte first in two's complement, so the pair {-1, 5} becomes ff ff
            // 05.
            strBytes += static_cast<char>(nCount & 0xff);
            strBytes += static_cast<char>((nCount >> 8) & 0xff);
            strBytes += static_cast<char>(nMore);
        }
        strBytes += m_strBoxes + static_cast<char>(m_uiScale);
        for (const std::string& strList : m_vLists)
            strBytes += strList;
        return strBytes;
    }
};

// The memory of the values as it is. This fits types that are plain data, and the bytes follow the
// machine's own byte order and the type's layout, padding included.
template <typename T>
std::string BytesOf(const std::vector<T>& vValues)
{
    return std::string(reinterpret_cast<const char*>(vValues.data()), vValues.size() * sizeof(T));
}

// The valid square comes first, and each later seed is a copy of it with one thing changed, so
// what a reader does differently can be put down to that one change.
void EmbeddedMeshSeeds()
{
    // A square of two triangles and a quad, with an anchor, an oriented anchor, a 3D anchor and a layer.
    std::vector<SMeshAssetVertex> vVertices;
    // The corners are numbered by the two low bits of i again, which is why the lists below go
    // round the square as 0, 1, 3, 2.
    for (int i = 0; i < 4; ++i)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = OrlVec3(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f);
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(i & 1), static_cast<float>(i >> 1));
        vVertices.push_back(sVertex);
    }
    std::vector<SMeshInfo::SAnchor> vAnchors(1);
    vAnchors[0].m_nTriangle = 0;
    vAnchors[0].m_vecWeights1 = OrlVec3(0.2f, 0.3f, 0.5f);
    vAnchors[0].m_vecWeights2 = OrlVec3(0.5f, 0.3f, 0.2f);
    std::vector<SMeshInfo::SOrientedAnchor> vOriented(1);
    vOriented[0].m_nTriangle = 3;
    std::vector<SMeshInfo::S3dAnchor> v3d(1);
    v3d[0].m_nIndex = 2;
    OrlBox3 acBoxes[2];
    // Each box is grown around two opposite corners and spans the square from (0, 0, 0) to (1, 1,
    // 0). Their bytes are copied raw, one box after the other.
    for (OrlBox3& cBox : acBoxes)
    {
        cBox.ExpandAround(OrlVec3(0.0f, 0.0f, 0.0f));
        cBox.ExpandAround(OrlVec3(1.0f, 1.0f, 0.0f));
    }

    SEmbeddedSeed sSquare;
    // The counts stand in the order of the lists below and count single numbers for the faces: 6
    // for two triangles and 4 for one quad. The last is the number of layers; the one layer has
    // four values, one for each vertex.
    sSquare.m_vCounts = {{4, 0}, {6, 0}, {4, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    sSquare.m_strBoxes = std::string(reinterpret_cast<const char*>(acBoxes), sizeof(acBoxes));
    sSquare.m_vLists = {BytesOf(vVertices),
                        BytesOf(std::vector<int>{0, 1, 3, 0, 3, 2}),
                        BytesOf(std::vector<int>{0, 1, 3, 2}),
                        BytesOf(vAnchors),
                        BytesOf(vOriented),
                        BytesOf(v3d),
                        BytesOf(std::vector<float>{0.0f, 0.25f, 0.5f, 1.0f})};
    Seed("embedded_mesh", "square.bin", sSquare.Bytes());
    SEmbeddedSeed sLevels = sSquare;
    // Only the choice changes. The lists are given once, so the entry has to make the second level
    // from the input it has.
    sLevels.m_uiChoices = 0x34;
    Seed("embedded_mesh", "two-levels.bin", sLevels.Bytes());
    // The older blocks, whose vertex records are the first 76 and 56 bytes of the current one's.
    for (const auto& [uiForm, nRecord] : {std::pair<std::uint8_t, std::size_t>{1, 76}, {2, 56}})
    {
        SEmbeddedSeed sOlder = sSquare;
        sOlder.m_uiChoices = static_cast<std::uint8_t>(0x30 | uiForm);
        // Emptied first, then filled record by record with the shorter length: 4 times 76 are 304
        // bytes, 4 times 56 are 224.
        sOlder.m_vLists[0].clear();
        for (const SMeshAssetVertex& sVertex : vVertices)
            sOlder.m_vLists[0].append(reinterpret_cast<const char*>(&sVertex), nRecord);
        Seed("embedded_mesh", "older-" + std::to_string(uiForm) + ".bin", sOlder.Bytes());
    }
    // Damaged copies: a vertex that is no number, a count of -1, blocks longer and shorter than their
    // counts, a character outside Base64 in the quads and in the anchors, the input cut short.
    SEmbeddedSeed sNaN = sSquare;
    std::vector<SMeshAssetVertex> vNaN = vVertices;
    vNaN[1].m_vecPosition.y = std::nanf("");
    sNaN.m_vLists[0] = BytesOf(vNaN);
    Seed("embedded_mesh", "nan-vertex.bin", sNaN.Bytes());
    SEmbeddedSeed sNegative = sSquare;
    // The quads claim -1 entries and have 5 more than that, which is 4, so their bytes are the
    // unchanged list and the input stays in step behind them.
    sNegative.m_vCounts[2] = {-1, 5};
    Seed("embedded_mesh", "negative-count.bin", sNegative.Bytes());
    SEmbeddedSeed sLonger = sSquare;
    // Six are claimed and nine are there: the three numbers appended next are the surplus.
    sLonger.m_vCounts[1] = {6, 3};
    sLonger.m_vLists[1] += BytesOf(std::vector<int>{1, 2, 3});
    Seed("embedded_mesh", "longer-indices.bin", sLonger.Bytes());
    SEmbeddedSeed sShorter = sSquare;
    // One anchor is claimed and one fewer is there, so the list is cleared to match and the block
    // is empty.
    sShorter.m_vCounts[3] = {1, -1};
    sShorter.m_vLists[3].clear();
    Seed("embedded_mesh", "shorter-anchors.bin", sShorter.Bytes());
    for (const auto& [uiList, szName] : {std::pair<std::uint8_t, const char*>{2, "quads"}, {3, "anchors"}})
    {
        SEmbeddedSeed sDamaged = sSquare;
        // The list number moves into the upper bits and the low ones stay 0, which is the current
        // form with one level. List 2 is the quads and list 3 the anchors, counted from 0.
        sDamaged.m_uiChoices = static_cast<std::uint8_t>(uiList << 3);
        sDamaged.m_uiDamagePosition = 5;
        Seed("embedded_mesh", std::string("bad-base64-") + szName + ".bin", sDamaged.Bytes());
    }
    const std::string strSquare = sSquare.Bytes();
    Seed("embedded_mesh", "cut-square.bin", strSquare.substr(0, strSquare.size() / 2));
}

// Every shipped sample as plain text (the program saves them compressed, which a mutation only breaks),
// for the export of a whole document.
void ExportSeeds()
{
    // The order in which a folder is listed is not defined. Collecting the paths and sorting them
    // makes every run go through the samples in the same order.
    std::vector<fs::path> vSamples;
    for (const fs::directory_entry& cEntry : fs::directory_iterator(DV_SAMPLES_DIR))
    {
        if (cEntry.path().extension() == ".dvm")
            vSamples.push_back(cEntry.path());
    }
    std::sort(vSamples.begin(), vSamples.end());
    for (const fs::path& pathSample : vSamples)
    {
        // Loading and saving again takes the compression off. The seed keeps the sample's name,
        // and a sample that does not load is passed over.
        OrlMasterXMLInterface cXml;
        if (cXml.LoadDataFromFile(pathSample.string()))
            Seed("export_model", pathSample.filename().string(), cXml.SaveDataToString());
    }
}

// A DDS file: its 128-byte header, then the data as given. szFourCc names a block compression; null
// means plain 32-bit pixels.
std::string DdsFile(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiMips, const char* szFourCc,
                    const std::string& strData)
{
    // 31 numbers of four bytes, 124 in all, and the four letters in front make 128. Number k
    // therefore stands at byte 4 + 4 * k of the file, and what is not set below stays 0.
    std::uint32_t auiHeader[31] = {};
    auiHeader[0] = 124;
    // Caps, height, width, pixel format; the mip count; the linear size or the pitch.
    auiHeader[1] = 0x1 | 0x2 | 0x4 | 0x1000 | (uiMips > 1 ? 0x20000 : 0) | (szFourCc ? 0x80000 : 0x8);
    auiHeader[2] = uiHeight;
    auiHeader[3] = uiWidth;
    auiHeader[4] = szFourCc ? static_cast<std::uint32_t>(strData.size()) : 4 * uiWidth;
    auiHeader[6] = uiMips;
    // The size of the pixel format that starts here, at byte 76 of the file; it is 32 in every
    // DDS.
    auiHeader[18] = 32;
    if (szFourCc)
    {
        auiHeader[19] = 0x4;
        // Exactly four letters are copied, without the closing zero, so the name must have at
        // least four.
        std::memcpy(&auiHeader[20], szFourCc, 4);
    }
    else
    {
        // Colours with alpha in 32 bits. The masks put blue in the lowest byte and alpha in the
        // highest.
        auiHeader[19] = 0x40 | 0x1;
        auiHeader[21] = 32;
        auiHeader[22] = 0x00ff0000u;
        auiHeader[23] = 0x0000ff00u;
        auiHeader[24] = 0x000000ffu;
        auiHeader[25] = 0xff000000u;
    }
    auiHeader[26] = 0x1000 | (uiMips > 1 ? 0x400008 : 0);
    // The numbers are copied from memory as they are, which gives the file's order on a
    // little-endian machine.
    return "DDS " + std::string(reinterpret_cast<const char*>(auiHeader), sizeof(auiHeader)) + strData;
}

// Small pictures of several formats and pixel types, written by the picture library, each behind the
// byte that selects its file name's extension.
void TextureSeeds()
{
    // Looks for a byte that gives the wanted extension by asking the entry's own function, so the
    // seeds stay right when the table behind it changes. The top bit is kept out of the search and
    // added for a normal map. An extension that no byte gives ends in 0.
    const auto Selector = [](const char* szExtension, bool bNormals)
    {
        for (unsigned int ui = 0; ui < 0x80; ++ui)
        {
            if (std::string(FuzzTextureImageExtension(static_cast<std::uint8_t>(ui))) == szExtension)
                return static_cast<char>(bNormals ? ui | 0x80 : ui);
        }
        return '\0';
    };
    // Takes over the bitmap and frees it, so the callers can pass a new one directly and must not
    // use it again. A format that cannot save the pixel type gives an empty string, and the seed
    // is then the selector byte alone.
    const auto Encode = [](FIBITMAP* pBitmap, FREE_IMAGE_FORMAT eFormat, int nFlags)
    {
        std::string strBytes;
        FIMEMORY* pMemory = FreeImage_OpenMemory();
        if (FreeImage_SaveToMemory(eFormat, pBitmap, pMemory, nFlags))
        {
            // The pointer leads into the stream's own memory, so the bytes have to be copied
            // before the stream is closed.
            BYTE* pData = nullptr;
            DWORD uiSize = 0;
            FreeImage_AcquireMemory(pMemory, &pData, &uiSize);
            strBytes.assign(reinterpret_cast<const char*>(pData), uiSize);
        }
        FreeImage_CloseMemory(pMemory);
        FreeImage_Unload(pBitmap);
        return strBytes;
    };
    // A picture of 20 by 12 pixels whose bytes rise along the row and wrap at 256. The inner loop
    // counts bytes, 20 for 8 bits a pixel, 60 for 24 and 80 for 32, so the row's padding is not
    // touched.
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
    // Pixels of more than 8 bits a channel. The row length in bytes is asked of the library, as it
    // depends on the type: 16 pixels are 32 bytes for one 16-bit channel and 128 for four.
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
    // The one lossy picture of the set, and the first to be read as a normal map.
    SeedWithDamage("texture_image", "normals.jpg", Selector(".jpg", true) + Encode(Colour(24), FIF_JPEG, 0));
    SeedWithDamage("texture_image", "grey.tga", Selector(".tga", false) + Encode(Colour(8), FIF_TARGA, 0));
    SeedWithDamage("texture_image", "colour.bmp", Selector(".bmp", false) + Encode(Colour(24), FIF_BMP, 0));
    SeedWithDamage("texture_image", "deep.png",
                   Selector(".png", false) + Encode(Deep(FIT_RGBA16), FIF_PNG, 0));
    SeedWithDamage("texture_image", "grey16.tif",
                   Selector(".tif", false) + Encode(Deep(FIT_UINT16), FIF_TIFF, 0));
    // Blue is 1.5 everywhere, above the 1.0 where ordinary pictures end, so the reader has to
    // bring it into range.
    FIBITMAP* pFloat = FreeImage_AllocateT(FIT_RGBAF, 16, 16);
    for (unsigned int y = 0; y < 16; ++y)
    {
        auto* pLine = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(pFloat, static_cast<int>(y)));
        for (unsigned int x = 0; x < 16; ++x)
            pLine[x] = FIRGBAF{x / 15.0f, y / 15.0f, 1.5f, 0.5f};
    }
    SeedWithDamage("texture_image", "float.exr", Selector(".exr", false) + Encode(pFloat, FIF_EXR, 0));
    // Radiance HDR of floating-point colours.
    FIBITMAP* pRadiance = FreeImage_AllocateT(FIT_RGBF, 16, 8);
    for (unsigned int y = 0; y < 8; ++y)
    {
        auto* pLine = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pRadiance, static_cast<int>(y)));
        // Along the diagonal blue jumps from 0.25 to 40. The format gives a pixel's channels one
        // common exponent, so red and green lose precision there.
        for (unsigned int x = 0; x < 16; ++x)
            pLine[x] = FIRGBF{x / 4.0f, y / 7.0f, x == y ? 40.0f : 0.25f};
    }
    SeedWithDamage("texture_image", "radiance.hdr", Selector(".hdr", false) + Encode(pRadiance, FIF_HDR, 0));
    // DDS files, built here since the picture library writes none: block-compressed with a mip chain,
    // block-compressed with alpha, and plain 32-bit pixels.
    const auto Bytes = [](std::size_t nCount, unsigned int uiStep)
    {
        std::string strBytes;
        for (std::size_t i = 0; i < nCount; ++i)
            strBytes += static_cast<char>((i * uiStep + 17) & 0xff);
        return strBytes;
    };
    // A DXT1 block has 8 bytes for 4 by 4 pixels. The 8 by 8 level takes four blocks, and the
    // levels of 4, 2 and 1 pixels take one each, so 32 + 24 = 56 bytes are needed.
    SeedWithDamage("texture_image", "blocks.dds",
                   Selector(".dds", false) + DdsFile(8, 8, 4, "DXT1", Bytes(4 * 8 + 3 * 8, 37)));
    // One block of 16 bytes, read as a normal map by the selector's top bit.
    Seed("texture_image", "alpha-blocks.dds",
         Selector(".dds", true) + DdsFile(4, 4, 1, "DXT5", Bytes(16, 11)));
    Seed("texture_image", "plain.dds",
         Selector(".dds", false) + DdsFile(8, 4, 1, nullptr, Bytes(8 * 4 * 4, 5)));
    // A name that promises a picture over text.
    Seed("texture_image", "text.png", Selector(".png", false) + std::string("not a picture at all\n"));
}

// A raw geometry file of two objects, one below the other, with triangles, quads and leaf references.
// TGA data: a header with an image-ID field, then the stored pixels or their packets.
std::string Tga(std::uint8_t uiType, int nWidth, int nHeight, std::uint8_t uiBits, std::uint8_t uiDescriptor,
                const std::string& strPixels)
{
    // The header has 18 bytes, and those not set stay 0. The first one announces two bytes of
    // image ID, which is the "id" before the pixels: a reader that does not skip it gets every
    // pixel shifted by two bytes.
    std::string strBytes(18, '\0');
    strBytes[0] = 2;
    strBytes[2] = static_cast<char>(uiType);
    // Width and height are stored as two bytes with the low one first, so 300 would be 2c 01. They
    // must stay below 65536.
    strBytes[12] = static_cast<char>(nWidth & 0xFF);
    strBytes[13] = static_cast<char>(nWidth >> 8);
    strBytes[14] = static_cast<char>(nHeight & 0xFF);
    strBytes[15] = static_cast<char>(nHeight >> 8);
    strBytes[16] = static_cast<char>(uiBits);
    strBytes[17] = static_cast<char>(uiDescriptor);
    return strBytes + "id" + strPixels;
}

// Byte i is i times the step, of which the low eight bits are kept: step 7 gives 0, 7, 14. Unlike
// a constant filling, this shows rows and channels that were swapped.
std::string CountingBytes(std::size_t uiCount, int nStep)
{
    std::string strBytes;
    for (std::size_t i = 0; i < uiCount; ++i)
        strBytes.push_back(static_cast<char>(i * static_cast<std::size_t>(nStep)));
    return strBytes;
}

// A DDS file: FourCC "DXT1"/"DXT3"/"DXT5", or empty for uncompressed pixels of the flags, bits and masks.
std::string Dds(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiMips,
                const std::string& strFourCc, std::uint32_t uiFlags, std::uint32_t uiBits,
                const std::uint32_t (&auiMasks)[4], std::size_t uiData)
{
    // Built byte by byte at the header's offsets, so the result does not depend on the machine.
    // The number of levels and the amount of data come from separate arguments, which lets a seed
    // claim more than it has.
    std::string strBytes(128, '\0');
    // Stores 32 bits at a byte offset, low byte first.
    const auto Put = [&strBytes](std::size_t uiAt, std::uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            strBytes[uiAt + static_cast<std::size_t>(i)] = static_cast<char>((uiValue >> (8 * i)) & 0xFF);
    };
    strBytes.replace(0, 4, "DDS ");
    Put(4, 124);
    // The flag for a level count is set for any count but 0, even for 1; with 0 the file says
    // nothing about levels.
    Put(8, 0x1007 | (uiMips != 0 ? 0x20000 : 0));
    Put(12, uiHeight);
    Put(16, uiWidth);
    Put(28, uiMips);
    Put(76, 32);
    Put(80, strFourCc.empty() ? uiFlags : 0x4);
    // Replaces four bytes by the name. It must have exactly four letters, or everything behind it
    // would move.
    if (!strFourCc.empty())
        strBytes.replace(84, 4, strFourCc);
    Put(88, uiBits);
    for (std::size_t i = 0; i < 4; ++i)
        Put(92 + 4 * i, auiMasks[i]);
    Put(108, 0x1000);
    // The data is a pattern of the length asked for, whether or not it fits the size in the
    // header.
    return strBytes + CountingBytes(uiData, 29);
}

void ImageDataSeeds()
{
    // The three plain pictures vary where the first pixel lies. Descriptor 0 starts at the lower
    // left, 0x28 at the top with 8 bits of alpha, and 0x10 runs each row from right to left.
    SeedWithDamage("tga_data", "colour24.tga", Tga(2, 5, 3, 24, 0, CountingBytes(5 * 3 * 3, 7)));
    SeedWithDamage("tga_data", "colour32-top.tga", Tga(2, 4, 4, 32, 0x28, CountingBytes(4 * 4 * 4, 11)));
    SeedWithDamage("tga_data", "grey-right.tga", Tga(3, 6, 2, 8, 0x10, CountingBytes(12, 13)));
    // Run-length: a repeat packet of 5, a raw packet of 3, a repeat packet of 7 (past the last pixel).
    SeedWithDamage("tga_data", "packets24.tga",
                   Tga(10, 4, 3, 24, 0x30,
                       "\x84\x01\x02\x03" + std::string("\x02") + CountingBytes(9, 5) + "\x86\x09\x08\x07"));
    // A full pair of packets: 0x87 repeats the one grey value 8 times and 0x07 brings 8 values as
    // they are, which makes exactly the 16 pixels of 8 by 2.
    SeedWithDamage("tga_data", "packets-grey.tga",
                   Tga(11, 8, 2, 8, 0x20, "\x87\x40\x07" + CountingBytes(8, 9)));
    // Type 1 and the byte behind the ID length both announce a colour map, but the map's length in
    // the header is 0 and none follows.
    Seed("tga_data", "colour-map.tga",
         []
         {
             std::string s = Tga(1, 2, 2, 8, 0, CountingBytes(4, 1));
             s[1] = 1;
             return s;
         }());

    const std::uint32_t auiNone[4] = {0, 0, 0, 0};
    const std::uint32_t auiBgr[4] = {0xFF0000, 0xFF00, 0xFF, 0};
    const std::uint32_t auiBgra[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const std::uint32_t auiGrey[4] = {0xFF, 0, 0, 0};
    const std::uint32_t auiGreyAlpha[4] = {0xFF, 0, 0, 0xFF00};
    // 8 x 12 DXT1 with its four levels: 6 + 2 + 1 + 1 blocks.
    SeedWithDamage("dds", "dxt1-levels.dds", Dds(8, 12, 4, "DXT1", 0, 0, auiNone, (6 + 2 + 1 + 1) * 8));
    // No level count and no flag for one. The four blocks of 8 by 8 pixels take 64 bytes.
    SeedWithDamage("dds", "dxt3.dds", Dds(8, 8, 0, "DXT3", 0, 0, auiNone, 4 * 16));
    // 16 x 16 DXT5, the whole chain: 16 + 4 + 1 + 1 + 1 blocks.
    SeedWithDamage("dds", "dxt5-chain.dds", Dds(16, 16, 5, "DXT5", 0, 0, auiNone, 23 * 16));
    SeedWithDamage("dds", "bgr.dds", Dds(5, 3, 0, "", 0x40, 24, auiBgr, 5 * 3 * 3));
    // Levels of 4 by 2, 2 by 1 and 1 by 1 pixels: a side that has reached 1 stays there while the
    // other goes on halving. That is 11 pixels or 44 bytes.
    SeedWithDamage("dds", "bgra-levels.dds", Dds(4, 2, 3, "", 0x41, 32, auiBgra, (8 + 2 + 1) * 4));
    // The flag 0x20000 means brightness only, so the red mask describes the grey; the next seed
    // adds alpha in the upper of two bytes.
    Seed("dds", "grey.dds", Dds(3, 3, 0, "", 0x20000, 8, auiGrey, 9));
    Seed("dds", "grey-alpha.dds", Dds(2, 2, 0, "", 0x20001, 16, auiGreyAlpha, 8));
    // Forty levels are claimed where a picture of 4 by 4 pixels has three, and the data is just
    // enough for these three.
    Seed("dds", "levels-claimed.dds", Dds(4, 4, 40, "DXT1", 0, 0, auiNone, 3 * 8));
}

void RawMeshSeeds()
{
    // Positions and vertices are separate tables with separate index lists, as a position may
    // serve several vertices. Each Count must match the numbers listed: two triangles have six
    // indices in each list, the quad has four.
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
    // Both objects have the same geometry and are told apart by their ids. The trunk has -1 for no
    // parent and the branch names 1, so the order matters for a reader that expects a parent
    // first.
    const std::string strFile = "<?xml version=\"1.0\"?>\n<DravolithRaw><Objects>"
                                "<Object ID=\"1\" ParentID=\"-1\" Name=\"Trunk\" AbsX=\"1\">" +
                                strObject + "</Object><Object ID=\"2\" ParentID=\"1\" Name=\"Branch\">" +
                                strObject + "</Object></Objects></DravolithRaw>\n";
    SeedWithDamage("raw_mesh", "tree.xml", strFile);
}

// The program's font, a small one with its damaged forms, and fonts whose header lies.
void FontSeeds()
{
    // Opened in binary mode, since on some systems text mode would change bytes that look like
    // line ends.
    std::ifstream cOurs(std::string(DV_APP_DATA_DIR) + "/DejaVuSans.fnt", std::ios::binary);
    Seed("font_file", "DejaVuSans.fnt",
         std::string(std::istreambuf_iterator<char>(cOurs), std::istreambuf_iterator<char>()));

    // The image must have width times height bytes: 5 * 3 = 15. Their values rise in steps of 17
    // from 0 to 238.
    SFontFile sFont;
    sFont.m_uiWidth = 5;
    sFont.m_uiHeight = 3;
    sFont.m_uiSize = 16;
    for (int i = 0; i < 15; ++i)
        sFont.m_vImage.push_back(static_cast<std::uint8_t>(i * 17));
    // Two letters and a blank; the blank covers no pixels but has a width to advance by, the last
    // number. Every other character of the table stays as the structure makes it.
    sFont.m_asGlyphs['a'] = {0, 0, 3, 2, 1, 0.5f};
    sFont.m_asGlyphs['b'] = {0, 2, 3, 5, 1, 0.75f};
    sFont.m_asGlyphs[' '] = {0, 0, 0, 0, 1, 0.25f};
    const std::vector<std::uint8_t> vSmall = WriteFontFile(sFont);
    const std::string strSmall(vSmall.begin(), vSmall.end());
    SeedWithDamage("font_file", "small.fnt", strSmall);

    // The small font with little-endian numbers put at offsets.
    const auto fnWith = [&](std::initializer_list<std::pair<std::size_t, std::uint32_t>> lValues)
    {
        std::string strBytes = strSmall;
        for (const auto& [nOffset, uiValue] : lValues)
            for (std::size_t i = 0; i < 4; ++i)
                strBytes[nOffset + i] = static_cast<char>(uiValue >> (8 * i));
        return strBytes;
    };
    Seed("font_file", "size-zero.fnt", fnWith({{12, 0}}));
    Seed("font_file", "width-zero.fnt", fnWith({{4, 0}}));
    // 65,536 x 65,537 wraps to 65,536 in 32 bits, and 65,536 image bytes follow.
    Seed("font_file", "wrapping-product.fnt", fnWith({{4, 65536}, {8, 65537}}) + std::string(65536, '\x7f'));
    // The glyph records start at byte 16, have 24 bytes each and end with the advance. For 'a',
    // which is 97, that is 16 + 2328 + 20 = 2364. The bits written there are those of a float that
    // is not a number.
    Seed("font_file", "nan-advance.fnt", fnWith({{16 + 'a' * 24 + 20, 0x7fc00000u}}));
    Seed("font_file", "other-magic.fnt", fnWith({{0, 6667}}));
}

// Program-binary cache files: programs of both kinds (keys with newlines), one without a binary, a
// null time; the empty map; the token alone.
void ShaderCacheSeeds()
{
    // The keys are made by the same functions the program asks the cache with, so the seed has
    // keys of both kinds as well as two plain names.
    TShaderProgramMap mapShaders;
    SCachedShader& sBranch = mapShaders[RenderModeKey("_____Standard.fx", "#define TREE_GEOM_BRANCH\n")];
    sBranch.m_cTimeStamp = CShaderTimeStamp::FromTicks(1234567890123);
    // 61 bytes of the value 0x5c; the count comes first. The length is odd, so what follows the
    // binary is not aligned.
    sBranch.m_vBinary.assign(61, 0x5c);
    sBranch.m_uiBinaryFormat = 0x8741;
    SCachedShader& sPacker = mapShaders[TexturePackerKey("Copy.txt")];
    // A negative time, which comes back wrong from a reader that takes the ticks as unsigned.
    sPacker.m_cTimeStamp = CShaderTimeStamp::FromTicks(-5);
    sPacker.m_vBinary = {1, 2, 3};
    sPacker.m_uiBinaryFormat = 1;
    // Naming the key is enough to add an entry with nothing in it.
    mapShaders["Unbuilt.fx"];
    mapShaders["NullTime.fx"].m_vBinary = {9};
    const std::vector<unsigned char> vBytes = ShaderCacheBytes(mapShaders);
    SeedWithDamage("shader_cache", "programs.bin", std::string(vBytes.begin(), vBytes.end()));
    const std::vector<unsigned char> vEmpty = ShaderCacheBytes(TShaderProgramMap());
    Seed("shader_cache", "empty.bin", std::string(vEmpty.begin(), vEmpty.end()));
    // The token without what should follow it: the file is recognized and then ends.
    Seed("shader_cache", "token.bin", c_pszShaderCacheToken);
}

// Keeps the writers' warnings off the output.
class CQuietSysApp : public OrlSysApp
{
public:
    using OrlSysApp::PrintToConsole;
    // Does nothing, so the run's output is not filled with messages that the writers give about
    // the odd values in the seeds.
    void PrintToConsole(const std::string& /*text*/) const override {}
    bool IsGuiSuppressed() const override { return true; }
};
} // namespace

// Options files as the export dialog writes them, through the settings store: every stored option of a
// plain record in VFX mode, and of a changed one in Game mode with its channels; then files of unknown
// keys and of bad values, and one with Windows line ends.
void ExportOptionsSeeds()
{
    // Fields changed away from their defaults, so that the Game file differs from the VFX one in
    // more than the mode.
    SExportOptions sGame;
    sGame.GameMode = true;
    sGame.TransformScale = 2.54f;
    sGame.AnimationFPS = 24.0f;
    sGame.BillboardCount = 12;
    sGame.TexturePacking = "Standard";
    for (const bool bGame : {false, true})
    {
        const std::string strPath = FuzzTempPath(bGame ? "options-game.ini" : "options-vfx.ini");
        {
            // The settings object writes its file at the latest when it is destroyed. The block
            // around it ends its life before the file is read; without the block the seed could be
            // empty or incomplete.
            QSettings cStore(QString::fromStdString(strPath), QSettings::IniFormat);
            const SExportOptions sOptions = bGame ? sGame : SExportOptions();
            cStore.setValue("Type", bGame ? "Game" : "VFX");
            cStore.setValue("Filetype", "Wavefront OBJ (*.obj)");
            cStore.setValue("Description", "Bark, leaves; and \"wind\"");
            dvtest::StoreEveryOption(cStore, sOptions);
            // Only the Game file has the channel keys, and all of them get the same number.
            if (bGame)
                for (const char* pKey : c_apExportChannelKeys)
                    cStore.setValue(pKey, 7);
        }
        SeedWithDamage("export_options", bGame ? "game.ini" : "vfx.ini", FuzzReadFile(strPath));
    }
    // "Groupng" is one letter short of a real key, and one real key stands in a group where it
    // does not belong. Neither may be taken for the option it resembles.
    Seed("export_options", "unknown_keys.ini",
         "; written by hand\n[General]\nGroupng=Material\nIncludeBones=true\n[Other]\nTransformScale=1\n"
         "just some words\n");
    // Words for numbers, a rate of 0, a length of 1e39, which no float can hold, and the scale
    // given twice with different values.
    Seed("export_options", "bad_values.ini",
         "[General]\nTransformScale=abc\nAnimationFPS=0\nAnimationLength=1e39\nIncludeBones=maybe\n"
         "BillboardCount=five\nVertexColorRed=red\nGrouping=material\nTransformScale=1e38\n");
    // One line ends in a carriage return alone, so it depends on the reader whether Bogus is a
    // line of its own or part of the value before it.
    Seed("export_options", "crlf.ini", "[General]\r\nGrouping=1\r\nIncludeBones=true\rBogus=3\r\n");
}

// Value materials as they save themselves: a new one, one with three layers of every kind, and texts of
// a missing "Textures" element, damaged values and unknown children.
void MaterialSeeds()
{
    // Saves a material into a new document with an element around it, the same shape that the
    // handwritten texts below have.
    auto saved = [](const OrlMaterial& cMaterial)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Material", "");
        cMaterial.Save(&cXml, false);
        return cXml.SaveDataToString();
    };
    Seed("material_xml", "new.xml", saved(OrlMaterial()));
    OrlMaterial cMaterial;
    cMaterial.m_strName = "bark";
    cMaterial.m_vDiffuse = OrlVec4(0.5f, 0.25f, 0.125f, 1.0f);
    cMaterial.m_fShininess = 12.5f;
    cMaterial.m_nRenderLayer = 2;
    // Layer by layer the fields take different values: layer 1 is switched off, the functions are
    // 1 to 3, the coordinates 0, 2, 4 and the rotations 0, 45 and 90 degrees. Layers that were
    // read in the wrong order would be noticed.
    for (int i = 0; i < 3; ++i)
    {
        OrlMaterial::STexture sLayer;
        sLayer.m_bEnabled = i != 1;
        sLayer.m_strFilename = "maps/layer" + std::to_string(i) + ".png";
        sLayer.m_nFunction = i + 1;
        sLayer.m_nCoordinates = 2 * i;
        sLayer.m_nTile = i;
        sLayer.m_fTileU = 2.0f + i;
        sLayer.m_fOffsetV = -0.25f * i;
        sLayer.m_fRotation = 45.0f * i;
        cMaterial.m_vTextures.push_back(sLayer);
    }
    SeedWithDamage("material_xml", "layers.xml", saved(cMaterial));
    Seed("material_xml", "no_textures.xml", "<Material><Name>oak</Name><AmbientR>0.5</AmbientR></Material>");
    // The numbers are out of any sensible range, not a number or no number at all. In the list
    // there are also a foreign element, loose text and a texture without content, which a reader
    // must pass over without losing count.
    Seed("material_xml", "bad_values.xml",
         "<Material><Shininess>500</Shininess><RenderLayer>-3</RenderLayer><DiffuseG>nan</DiffuseG>"
         "<EmissiveA>1e39</EmissiveA><Textures><Texture><Type>9</Type><Function>7</Function><TileU>x</TileU>"
         "<Enable>maybe</Enable></Texture><Other/>text<Texture/></Textures></Material>");
}

// Lighting presets: the installation's kind of file, attributes missing or of the wrong kind, other
// children and an empty list.
void LightPresetSeeds()
{
    // The first preset has colours for sky, horizon and ground, the second names a picture instead
    // and leaves out most attributes, so the defaults for missing ones are used in a valid file
    // too.
    SeedWithDamage("light_presets", "presets.xml",
                   "<?xml version=\"1.0\"?>\n<LightPresets>\n"
                   "  <Preset Name=\"Default\" DirectionalColor=\"#ffffff\" DirectionalIntensity=\"2\" "
                   "AmbientSky=\"#d39153\" AmbientHorizon=\"#ffe3b2\" AmbientGround=\"#70858a\" "
                   "AmbientIntensity=\"0.4\" AmbientDirectionalTint=\"0.25\" AmbientSpecularScale=\"0.5\" "
                   "AmbientSubsurfaceScale=\"0.25\"/>\n"
                   "  <Preset Name=\"Sky\" AmbientHDRI=\"sky_day.hdr\" AmbientDirectionalTint=\"0\"/>\n"
                   "</LightPresets>\n");
    // The last preset has no attributes, not even a name.
    Seed("light_presets", "odd_values.xml",
         "<LightPresets><Preset Name=\"N\" DirectionalIntensity=\"nan\" AmbientIntensity=\"1e39\" "
         "AmbientDirectionalTint=\"-4\" DirectionalColor=\"not a colour\" AmbientSky=\"red\"/>"
         "<Other/>text<Preset/></LightPresets>");
    Seed("light_presets", "empty.xml", "<LightPresets/>");
}

// The tests' own point-cache readers, which no writer of the program feeds yet: caches laid out by hand
// from the formats' public descriptions. An IFF chunk of the 32- or 64-bit form, its data filled.
std::string IffChunk(bool b64, const char* szId, const std::string& strData)
{
    // The width decides three things: the size field has 4 or 8 bytes, the 64-bit form puts four
    // zero bytes behind the name, and the data is filled up to a multiple of it.
    const std::size_t nWidth = b64 ? 8 : 4;
    std::string strOut(szId, 4);
    if (b64)
        strOut.append(4, '\0');
    // The size is written high byte first and counts the data without its filling, so a reader has
    // to round it up itself to find the next chunk.
    for (int nShift = static_cast<int>(nWidth) * 8 - 8; nShift >= 0; nShift -= 8)
        strOut += static_cast<char>((std::uint64_t{strData.size()} >> nShift) & 0xff);
    strOut += strData;
    // For 6 bytes of data two zeros are added in either form, for 8 none: the outer remainder
    // turns a full width into 0.
    strOut.append((nWidth - strData.size() % nWidth) % nWidth, '\0');
    return strOut;
}

// A group: its form's header, its type and its chunks (the size counts the type).
std::string IffGroup(bool b64, const char* szType, const std::string& strChunks)
{
    // The type and the chunks are passed as the data of one chunk, and so the size covers them
    // both.
    std::string strChunk = IffChunk(b64, b64 ? "FOR8" : "FOR4", std::string(szType, 4) + strChunks);
    // The group's content is never filled: it is its type and whole chunks.
    strChunk.resize(strChunk.size() - (b64 ? (8 - (4 + strChunks.size()) % 8) % 8 : 0));
    return strChunk;
}

// The nBytes low bytes of the value with the highest first: 250 in four bytes is 00 00 00 fa.
std::string BigEndian(std::uint64_t uiValue, int nBytes)
{
    std::string strOut;
    for (int nShift = nBytes * 8 - 8; nShift >= 0; nShift -= 8)
        strOut += static_cast<char>((uiValue >> nShift) & 0xff);
    return strOut;
}

// A header group with the version and the time range, then one group per sample. A file for a
// single frame ends its range at its start.
std::string PointCacheFile(bool b64, bool bPerFrame)
{
    std::string strFile =
        IffGroup(b64, "CACH",
                 IffChunk(b64, "VRSN", std::string("0.1", 4)) + IffChunk(b64, "STIM", BigEndian(250, 4)) +
                     IffChunk(b64, "ETIM", BigEndian(bPerFrame ? 250 : 500, 4)));
    // Two samples for the single file. For one file per frame the loop is left after the first,
    // and the sample has no time of its own, since the header's range already tells it.
    for (std::uint32_t uiTime : {250u, 500u})
    {
        std::string strFloats;
        std::string strDoubles;
        // Two points of three floats, 250 to 255 in the first sample. The bits are copied into an
        // integer so that they can be written high byte first.
        for (int i = 0; i < 6; ++i)
        {
            std::uint32_t uiBits = 0;
            const float f = static_cast<float>(i + uiTime);
            std::memcpy(&uiBits, &f, 4);
            strFloats += BigEndian(uiBits, 4);
        }
        // One point of three doubles: -250, -249.5 and -249 in the first sample.
        for (int i = 0; i < 3; ++i)
        {
            std::uint64_t uiBits = 0;
            const double d = 0.5 * i - uiTime;
            std::memcpy(&uiBits, &d, 8);
            strDoubles += BigEndian(uiBits, 8);
        }
        // For each channel come the name, the number of points and the values, in this order. The
        // lengths 6 and 7 include the zero at the end of the names.
        strFile += IffGroup(b64, "MYCH",
                            (bPerFrame ? std::string() : IffChunk(b64, "TIME", BigEndian(uiTime, 4))) +
                                IffChunk(b64, "CHNM", std::string("trunk", 6)) +
                                IffChunk(b64, "SIZE", BigEndian(2, 4)) + IffChunk(b64, "FVCA", strFloats) +
                                IffChunk(b64, "CHNM", std::string("leaves", 7)) +
                                IffChunk(b64, "SIZE", BigEndian(1, 4)) + IffChunk(b64, "DVCA", strDoubles));
        if (bPerFrame)
            break;
    }
    return strFile;
}

// The description must agree with PointCacheFile on the channel names, their order and types and
// on the times, since the reader finds the data through it.
std::string PointCacheDescription(bool b64, bool bPerFrame)
{
    return std::string("<?xml version=\"1.0\"?>\n<Autodesk_Cache_File>\n  <cacheType Type=\"") +
           (bPerFrame ? "OneFilePerFrame" : "OneFile") + "\" Format=\"" + (b64 ? "mcx" : "mcc") +
           "\"/>\n  <time Range=\"250-500\"/>\n  <cacheTimePerFrame TimePerFrame=\"250\"/>\n"
           "  <cacheVersion Version=\"2.0\"/>\n  <Channels>\n"
           "    <channel0 ChannelName=\"trunk\" ChannelType=\"FloatVectorArray\" "
           "ChannelInterpretation=\"positions\" "
           "SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"250\" EndTime=\"500\"/>\n"
           "    <channel1 ChannelName=\"leaves\" ChannelType=\"DoubleVectorArray\" "
           "SamplingType=\"Irregular\" "
           "SamplingRate=\"250\" StartTime=\"250\" EndTime=\"500\"/>\n  "
           "</Channels>\n</Autodesk_Cache_File>\n";
}

// Four combinations of 32 and 64 bits with one file or one per frame, each whole, cut and changed.
void PointCacheSeeds()
{
    for (bool b64 : {false, true})
        for (bool bPerFrame : {false, true})
        {
            const std::string strName = std::string(bPerFrame ? "frame" : "one") + (b64 ? "-mcx" : "-mcc");
            // Damage falls in the data, after the description.
            const std::string strDescription = PointCacheDescription(b64, bPerFrame) + '\0';
            const std::string strData = PointCacheFile(b64, bPerFrame);
            Seed("point_cache", strName, strDescription + strData);
            Seed("point_cache", "cut-" + strName, strDescription + strData.substr(0, strData.size() / 2));
            std::string strChanged = strData;
            strChanged[strChanged.size() / 2] = static_cast<char>(strChanged[strChanged.size() / 2] ^ 0x5b);
            Seed("point_cache", "changed-" + strName, strDescription + strChanged);
        }
    // No zero byte and nothing behind it, so the input has no data file at all.
    Seed("point_cache", "description-only", PointCacheDescription(false, false));

    // The signature has 11 letters and its closing zero. Five numbers follow, low byte first:
    // version 1, 3 points, start and rate as the float 1.0 and 2 samples.
    std::string strPc2 = std::string("POINTCACHE2", 12);
    for (std::uint32_t uiWord : {1u, 3u, 0x3f800000u, 0x3f800000u, 2u})
        for (int nShift = 0; nShift < 32; nShift += 8)
            strPc2 += static_cast<char>((uiWord >> nShift) & 0xff);
    // 3 points of 3 floats in 2 samples are 18 values, so the file has 12 + 20 + 72 = 104 bytes.
    for (int i = 0; i < 18; ++i)
    {
        std::uint32_t uiBits = 0;
        const float f = static_cast<float>(i);
        std::memcpy(&uiBits, &f, 4);
        for (int nShift = 0; nShift < 32; nShift += 8)
            strPc2 += static_cast<char>((uiBits >> nShift) & 0xff);
    }
    SeedWithDamage("pc2", "three-points.pc2", strPc2);
}

// Alembic archives, assembled from the layout by the tests' Ogawa builder (the program has no Alembic
// writer yet): the root's six children, two time samplings, one indexed metadata entry, and a top
// object with one child whose properties are a compound holding a scalar of three float64 (the last
// two samples equal), an array of float32 triples whose third sample shares the first one's bytes,
// and a constant string.
std::string AlembicArchiveSeed(std::uint32_t uiHint)
{
    using Bytes = std::vector<unsigned char>;
    using dvreaders::AppendLittle;
    // The builder answers the position of each block it adds, and a group consists of its
    // children's positions. Everything is therefore built from the inside out, and the root is the
    // last.
    dvreaders::COgawaTestBuilder sBuilder;
    // Sizes and counts are stored in 1, 2 or 4 bytes for a hint of 0, 1 or 2. With hint 0 each
    // value must be below 256, which holds for every name and count in this archive.
    const auto sized = [uiHint](Bytes& vOut, std::uint64_t uiValue)
    {
        for (std::size_t i = 0; i < (std::size_t{1} << uiHint); ++i)
            vOut.push_back(static_cast<unsigned char>(uiValue >> (8 * i)));
    };
    const auto text = [](Bytes& vOut, const std::string& str)
    { vOut.insert(vOut.end(), str.begin(), str.end()); };
    // A scalar or array header: kind, plain type, extent, sample count, first and last changed (or
    // every sample the same), time sampling 1, name, inline metadata or the index.
    const auto header = [&](Bytes& vOut, std::uint32_t uiKind, std::uint32_t uiPod, std::uint32_t uiExtent,
                            std::uint32_t uiCount, int nFirst, int nLast, const std::string& strName,
                            std::uint32_t uiIndex, const std::string& strMetadata)
    {
        // Two negative values are signals: -2 marks a property whose samples are all equal, -1
        // says nothing about changes, and from 0 on the numbers are the first and last sample that
        // changed.
        const bool bChanged = nFirst >= 0;
        const bool bConstant = nFirst == -2;
        // All in one number: the kind from bit 0, the hint from 2, the type from 4, the extent
        // from 12 and the metadata index from 20. With hint 0 the ".vals" header comes to
        // 0x0ff033b1.
        std::uint32_t uiInfo = uiKind | (uiHint << 2) | (uiPod << 4) | (uiExtent << 12) | (uiIndex << 20);
        if (uiKind != 0)
            uiInfo |= 0x100u | (bChanged ? 0x200u : 0u) | (bConstant ? 0x800u : 0u);
        AppendLittle<std::uint32_t>(vOut, uiInfo);
        // A compound, kind 0, has no samples, so its header goes straight on to the name.
        if (uiKind != 0)
        {
            sized(vOut, uiCount);
            if (bChanged)
            {
                sized(vOut, static_cast<std::uint64_t>(nFirst));
                sized(vOut, static_cast<std::uint64_t>(nLast));
            }
            sized(vOut, 1);
        }
        sized(vOut, strName.size());
        text(vOut, strName);
        // Index 0xff means that the metadata is written out right here; any other index refers to
        // the table in the archive's root and nothing follows.
        if (uiIndex == 0xff)
        {
            sized(vOut, strMetadata.size());
            text(vOut, strMetadata);
        }
    };
    Bytes vLibrary;
    AppendLittle<std::int32_t>(vLibrary, 10709);
    Bytes vTimes;
    // The first sampling starts at 0 with a step of 1, the second at 1/24 with a step of 1/24. The
    // properties use the second.
    for (double dPerCycle : {1.0, 1.0 / 24.0})
    {
        AppendLittle<std::uint32_t>(vTimes, 3);
        AppendLittle<double>(vTimes, dPerCycle);
        AppendLittle<std::uint32_t>(vTimes, 1);
        AppendLittle<double>(vTimes, dPerCycle == 1.0 ? 0.0 : dPerCycle);
    }
    Bytes vIndexed{17};
    text(vIndexed, "interpretation=point");
    // The first byte is the length of the text behind it. The 17 above only holds the place and
    // becomes 20 here, the length of "interpretation=point".
    vIndexed[0] = static_cast<unsigned char>(vIndexed.size() - 1);

    // Each stored sample starts with a key of 16 bytes. The data is told apart by it, so every
    // sample gets a byte value of its own.
    const auto sample = [](unsigned char ucKey, std::initializer_list<double> list, bool bFloat)
    {
        Bytes vOut(16, ucKey);
        for (double d : list)
        {
            if (bFloat)
                AppendLittle<float>(vOut, static_cast<float>(d));
            else
                AppendLittle<double>(vOut, d);
        }
        return vOut;
    };
    // Three samples but only two blocks: the header gives 1 as the first and last change, so
    // samples 1 and 2 both read the second block.
    const std::uint64_t uiVals = sBuilder.Group(
        {sBuilder.Data(sample(0xa0, {0, 0, 0}, false)), sBuilder.Data(sample(0xa1, {1, 2, 3}, false))});
    Bytes vXformHeaders;
    header(vXformHeaders, 1, 11, 3, 3, 1, 1, ".vals", 0xff, "interpretation=vector");
    const std::uint64_t uiXform = sBuilder.Group({uiVals, sBuilder.Data(vXformHeaders)});
    const std::uint64_t uiP0 = sBuilder.Data(sample(0xb0, {0, 1, 2, 3, 4, 5}, true));
    const std::uint64_t uiDims = sBuilder.Data(Bytes{2, 0, 0, 0, 0, 0, 0, 0});
    // A block of values and one of dimensions for each sample. The middle sample has an empty
    // dimension block, so its one triple has to be worked out from the data's length. The third
    // names the same two blocks as the first.
    const std::uint64_t uiP = sBuilder.Group({uiP0, uiDims, sBuilder.Data(sample(0xb1, {-1, -2, -3}, true)),
                                              dvreaders::COgawaTestBuilder::c_uiDataBit, uiP0, uiDims});
    Bytes vName(16, 0xc0);
    text(vName, "oak");
    vName.push_back(0);
    const std::uint64_t uiName = sBuilder.Group({sBuilder.Data(vName)});
    Bytes vTreeHeaders;
    // The headers must stand in the order of the group's children below, since a header is matched
    // with its data by position alone.
    header(vTreeHeaders, 0, 0, 0, 0, -1, -1, ".xform", 0xff, "schema=AbcGeom_Xform_v3");
    header(vTreeHeaders, 2, 10, 3, 3, -1, -1, "P", 1, "");
    header(vTreeHeaders, 1, 12, 1, 3, -2, -2, "name", 0, "");
    const std::uint64_t uiProperties = sBuilder.Group({uiXform, uiP, uiName, sBuilder.Data(vTreeHeaders)});
    const Bytes vDigests(32, 0xd0);
    const std::uint64_t uiTree = sBuilder.Group({uiProperties, sBuilder.Data(vDigests)});
    Bytes vTopHeaders;
    const std::string strTree = "tree";
    const std::string strMetadata = "schema=AbcGeom_Xform_v3;schemaObjTitle=AbcGeom_Xform_v3:.xform";
    AppendLittle<std::uint32_t>(vTopHeaders, static_cast<std::uint32_t>(strTree.size()));
    text(vTopHeaders, strTree);
    vTopHeaders.push_back(0xff);
    AppendLittle<std::uint32_t>(vTopHeaders, static_cast<std::uint32_t>(strMetadata.size()));
    text(vTopHeaders, strMetadata);
    vTopHeaders.insert(vTopHeaders.end(), vDigests.begin(), vDigests.end());
    // The child 0 is an empty group: the top object has no properties of its own, but the place
    // for them must be there.
    const std::uint64_t uiTop = sBuilder.Group({0, uiTree, sBuilder.Data(vTopHeaders)});
    const std::uint64_t uiRoot = sBuilder.Group({sBuilder.Data(Bytes{0, 0, 0, 0}), sBuilder.Data(vLibrary),
                                                 uiTop, sBuilder.Data(std::string("_ai_Application=dvtest")),
                                                 sBuilder.Data(vTimes), sBuilder.Data(vIndexed)});
    const Bytes vFile = sBuilder.Finish(uiRoot);
    return std::string(vFile.begin(), vFile.end());
}

// Hint 0 stores the sizes in one byte and hint 2 in four, so the same archive tests both widths.
void AlembicSeeds()
{
    SeedWithDamage("alembic_archive", "xform.abc", AlembicArchiveSeed(0));
    Seed("alembic_archive", "wide_hints.abc", AlembicArchiveSeed(2));
}

// Chunk files made by the export's chunk writer: a material, a node with property text and a mesh.
void CgfSeeds()
{
    // Each chunk is started with its header structure, filled and ended; the header's counts must
    // agree with the data added in between.
    CCgfChunkFile cFile;
    SCGFMaterial sMaterial;
    CCgfChunkFile::CopyName(sMaterial.m_szName, sizeof(sMaterial.m_szName), "tree");
    sMaterial.m_nSubMaterials = 1;
    cFile.StartChunk(sMaterial);
    const std::int32_t nPhysics = -1;
    cFile.AddChunkData(&nPhysics, 4);
    // Ten bytes: eight letters, the zero written out and the literal's own. The second zero ends
    // the list of names.
    cFile.AddChunkData("Leaf_Mat\0", 10);
    cFile.EndChunk();
    SCGFNode sNode;
    CCgfChunkFile::CopyName(sNode.m_szName, sizeof(sNode.m_szName), "$physics_proxy_1");
    // 7 counts the six letters of "sphere" and the closing zero, the same as the bytes added next.
    sNode.m_nPropertyLength = 7;
    cFile.StartChunk(sNode);
    cFile.AddChunkData("sphere", 7);
    cFile.EndChunk();
    SCGFMesh sMesh;
    sMesh.m_ucFlags2 = 7;
    sMesh.m_nVertices = sMesh.m_nTexCoords = 3;
    sMesh.m_nFaces = 1;
    cFile.StartChunk(sMesh);
    const SCGFVertex aVertices[3] = {};
    // Corner 0 is left as the structure sets it. The three data blocks must follow the counts
    // above: three vertices, one face, three texture coordinates.
    SCGFFace sFace;
    sFace.m_anVertices[1] = 1;
    sFace.m_anVertices[2] = 2;
    const std::int32_t anTopology[3] = {};
    const SCGFUV aUV[3] = {};
    // Four bytes for each of the three vertices.
    const std::uint8_t aucColours[12] = {255, 127, 0, 1, 2, 3, 4, 5, 6, 9, 8, 7};
    cFile.AddChunkData(aVertices, sizeof(aVertices));
    cFile.AddChunkData(&sFace, sizeof(sFace));
    cFile.AddChunkData(anTopology, sizeof(anTopology));
    cFile.AddChunkData(aUV, sizeof(aUV));
    cFile.AddChunkData(aucColours, sizeof(aucColours));
    cFile.EndChunk();
    const std::vector<std::uint8_t> vBytes = cFile.Bytes();
    SeedWithDamage("cgf_file", "tree.cgf", std::string(vBytes.begin(), vBytes.end()));
    // A file without a chunk, for a reader that takes the first one for granted.
    const std::vector<std::uint8_t> vEmpty = CCgfChunkFile().Bytes();
    Seed("cgf_file", "empty.cgf", std::string(vEmpty.begin(), vEmpty.end()));
}

// The file browser's documents: an embedded JPEG thumbnail with tree information (also cut and changed),
// a declared size far beyond the element, a thumbnail that is no JPEG, and none at all.
void DocumentThumbnailSeeds()
{
    // Red rises by 4 a column and green by 8 a row, up to 252 and 248, so neither wraps and the
    // gradient survives the JPEG well. The channels are addressed by the library's constants
    // because their order in memory depends on the platform.
    FIBITMAP* pPicture = FreeImage_Allocate(64, 32, 24);
    for (unsigned y = 0; y < 32; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pPicture, static_cast<int>(y));
        for (unsigned x = 0; x < 64; ++x)
        {
            pLine[3 * x + FI_RGBA_RED] = static_cast<BYTE>(4 * x);
            pLine[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(8 * y);
            pLine[3 * x + FI_RGBA_BLUE] = 128;
        }
    }
    FIMEMORY* pMemory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_JPEG, pPicture, pMemory, JPEG_QUALITYGOOD);
    FreeImage_Unload(pPicture);
    BYTE* pBytes = nullptr;
    DWORD uiBytes = 0;
    FreeImage_AcquireMemory(pMemory, &pBytes, &uiBytes);
    // Copied before the stream is closed, as the pointer belongs to the stream. The picture itself
    // could be freed as soon as it was encoded.
    const std::string strJpeg(reinterpret_cast<const char*>(pBytes), uiBytes);
    FreeImage_CloseMemory(pMemory);
    // Builds a document from parts that can each be left out: an empty size or empty data writes
    // no element. The declared size is given as text and apart from the data, so that the two can
    // disagree.
    const auto fnDocument = [](const std::string& strSize, const std::string& strData, bool bInfo)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Dravolith", std::string());
        if (!strSize.empty())
            cXml.WriteString("ThumbnailSize", strSize);
        if (!strData.empty())
            cXml.WriteData("Thumbnail", strData.data(), static_cast<unsigned>(strData.size()));
        if (bInfo)
        {
            cXml.AddAndMoveToChildNode("TreeInfo");
            for (const auto& aszItem :
                 {std::array<const char*, 2>{"Names", "Oak"}, {"Description", "A tall oak"}, {"Author", ""}})
            {
                cXml.AddAndMoveToChildNode("Item");
                cXml.WriteStringAttribute("Key", aszItem[0]);
                cXml.WriteStringAttribute("Value", aszItem[1]);
                cXml.MoveToParent();
            }
            cXml.MoveToParent();
        }
        // One path serves all the calls, since each reads its file back before the next one
        // writes. The file is plain XML, not compressed.
        const std::string strPath = FuzzTempPath("browser-seed.dvm");
        cXml.SaveDataToFile(strPath, false);
        return FuzzReadFile(strPath);
    };
    SeedWithDamage("document_thumbnail", "thumbnail.dvm",
                   fnDocument(std::to_string(strJpeg.size()), strJpeg, true));
    // The largest 32-bit integer as the declared size: a reader that allocates before it compares
    // would ask for 2 GB.
    Seed("document_thumbnail", "huge-size.dvm", fnDocument("2147483647", strJpeg, true));
    Seed("document_thumbnail", "beyond.dvm", fnDocument(std::to_string(strJpeg.size() * 2), strJpeg, false));
    // The text has 13 bytes and 12 are declared, so the size is wrong by one as well.
    Seed("document_thumbnail", "no-jpeg.dvm", fnDocument("12", "not a picture", false));
    Seed("document_thumbnail", "info-only.dvm", fnDocument(std::string(), std::string(), true));
}

// Name-filter patterns: one byte of flags (1 the case flag, 2 the wildcard flag), then the pattern.
void NameFilterSeeds()
{
    // Pairs of seed name and pattern. The curly quotes are UTF-8 bytes in literals of their own:
    // written in one piece, the "a" behind \x9C would be read as a further hexadecimal digit.
    const char* const aszPatterns[][2] = {
        {"term", "oak"},
        {"whole", "=oak"},
        {"whole-case", "==Oak*"},
        {"wildcards", "*.t?t"},
        {"not", "!oak"},
        {"and-or", "a&b|c"},
        {"group", "!(oak|pine)&fir"},
        {"unclosed", "(a|\"b&(c"},
        {"curly", "\xE2\x80\x9C"
                  "a*b|c"
                  "\xE2\x80\x9D"},
        {"operators", "&|!()=)(!"},
    };
    for (const auto& aszPattern : aszPatterns)
        Seed("name_filter", std::string(aszPattern[0]) + ".txt", std::string(1, '\x03') + aszPattern[1]);
    // Both flags off, so the star, the question mark and the brackets are ordinary characters. The
    // zero byte is made by count, since a literal would end at it.
    Seed("name_filter", "literal.txt", std::string(1, '\x00') + "a*b?[c]");
}

int main(int argc, char** argv)
{
    // A wrong call ends with 2 and writes nothing.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <corpus folder> <FBX fixture folder>\n", argv[0]);
        return 2;
    }
    CQuietSysApp cSysApp;
    // The seed functions use this object through the global pointer, so it is set before the first
    // of them runs. FrondMeshSeeds replaces it for a while and puts it back.
    OrlSysApp::m_pOrlSysApp = &cSysApp;
    // Has to be set before the first seed, as every path is built on it. The functions themselves
    // write to separate names and can run in any order.
    g_pathCorpus = argv[1];
    XmlSeeds();
    CurveSeeds();
    TextSeeds();
    NodeSeeds();
    SkinSeeds();
    FbxSeeds(argv[2]);
    FbxMeshSeeds(argv[2]);
    ModelSeeds();
    MeshSeeds();
    TextureSeeds();
    RawMeshSeeds();
    MeshPrepareSeeds();
    AssetLibrarySeeds();
    FontSeeds();
    ShaderCacheSeeds();
    ImageDataSeeds();
    ExportOptionsSeeds();
    MaterialSeeds();
    LightPresetSeeds();
    PointCacheSeeds();
    AlembicSeeds();
    CgfSeeds();
    EmbeddedMeshSeeds();
    ExportSeeds();
    NameFilterSeeds();
    DocumentThumbnailSeeds();
    // Cleared while cSysApp still exists, so that nothing run at the program's end reaches a
    // destroyed object through the pointer.
    OrlSysApp::m_pOrlSysApp = nullptr;
    return 0;
}
