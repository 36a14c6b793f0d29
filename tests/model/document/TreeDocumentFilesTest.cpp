/*
 * Saves documents to files in a temporary folder, loads them into fresh documents and compares
 * models, texts and bytes; it also gives the loader older, damaged and refused files. Build fills
 * the fixture's document, and a document that is to read such a file first goes through Prepare,
 * which adds the test node template. EditedCopy produces the special inputs by saving, changing
 * the text with pugixml and writing it plain. Messages, autosaving and the man height are shared
 * through SysApp(), so tests clear it just before the call whose messages they count.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/document/DocumentVersion.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/services/CExportServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/CWindStateMgr.h"
#include "scene/OrlLight.h"
#include "scene/WindConfigLayout.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// Base64 of the identifier's raw bytes is the form the document text uses too, so the result can
// be compared, printed in a failure, or put into an edited file as the end of a link.
std::string GuidText(const ORL_GUID& cGuid)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID), strText);
    return strText;
}

// The text of a document file (plain or gzip) without its "Date" entry, which a later save renews.
std::string DocumentText(const std::string& strPath)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strPath))
    {
        return "<unreadable>";
    }
    pugi::xml_document cDoc;
    // Plain and compressed files both pass through the same reader and the same pugixml writer, so
    // two texts differ only where the documents do, not in compression or indentation.
    cDoc.load_string(cXml.SaveDataToString().c_str());
    pugi::xml_node cInfo = cDoc.child("Dravolith").child("TreeInfo");
    for (pugi::xml_node cItem = cInfo.first_child(); cItem;)
    {
        // The next sibling is fetched before the removal, since remove_child destroys the node and
        // its links to its neighbours with it.
        pugi::xml_node cNext = cItem.next_sibling();
        if (std::string(cItem.attribute("Key").as_string()) == "Date")
        {
            cInfo.remove_child(cItem);
        }
        cItem = cNext;
    }
    std::ostringstream cOut;
    cDoc.save(cOut);
    return cOut.str();
}

// Binary mode keeps the bytes unconverted, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string.
std::string ReadBytes(const std::string& strPath)
{
    std::ifstream cIn(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>());
}

// The content of a gzip file; bOk false on any read error.
std::string GunzipBytes(const std::string& strPath, bool& bOk)
{
    std::string strText;
    // zlib hands data without a gzip header through unchanged, so a successful read here does not
    // show that the file was compressed; IsGzip is the check for that.
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    bOk = pFile != nullptr;
    char acBuffer[65536];
    int nRead = 0;
    while (bOk && (nRead = gzread(pFile, acBuffer, sizeof(acBuffer))) > 0)
    {
        strText.append(acBuffer, static_cast<std::size_t>(nRead));
    }
    if (pFile != nullptr)
    {
        // gzread returns the number of bytes read, 0 at the end and a negative number on an error,
        // so a loop that ended with anything but 0 was cut short and strText is only a part of the
        // content.
        bOk = bOk && nRead == 0;
        gzclose(pFile);
    }
    return strText;
}

bool IsGzip(const std::string& strPath)
{
    std::ifstream cIn(strPath, std::ios::binary);
    // The zeros stay in place when the file is missing or shorter than two bytes, so such a file
    // counts as not compressed. 0x1f 0x8b is the mark a gzip file begins with.
    unsigned char auiMagic[2] = {0, 0};
    cIn.read(reinterpret_cast<char*>(auiMagic), 2);
    return auiMagic[0] == 0x1f && auiMagic[1] == 0x8b;
}

void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream cOut(strPath, std::ios::binary);
    cOut << strText;
}

// View notices that hand out a fixed thumbnail and record scene-unit warnings.
class CThumbnailNotices : public CModelViewNotices
{
public:
    std::string RenderThumbnail() override { return m_strThumbnail; }
    void WarnAboutSceneUnit(float fDocument, float /*fCurrent*/) override
    {
        // The document's unit is what gets recorded, once per warning, so an empty vector means
        // that no warning was raised.
        m_vWarnings.push_back(fDocument);
    }
    std::string m_strThumbnail;
    std::vector<float> m_vWarnings;
};

// A document with the test node kind as a template; Build gives it two generators below the tree
// generator (branches, and leaves below them), nodes of both, and one object of each scene kind.
class DocumentFilesTest : public ::testing::Test
{
protected:
    DocumentFilesTest()
    {
        SysApp().Clear();
        Prepare(m_cDocument);
    }
    ~DocumentFilesTest() override { SysApp().Clear(); }

    static void Prepare(CTreeDocument& cDocument)
    {
        // Build looks this template up under "Test" to make its generators. A receiving document
        // has to own one as well before it reads generators and nodes of that kind, hence the call
        // ahead of the loads.
        cDocument.GetModel().AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    }

    void Build()
    {
        CTreeModel& cModel = m_cDocument.GetModel();
        CNode* pTemplate = cModel.GetNodeTemplate("Test");
        m_pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
        m_pBranches->SetName("Branches");
        // Levels follow the depth in the graph: the tree generator, then "Branches" on 1, then
        // "Leaves" on 2. Hiding "Leaves" gives the file one generator whose hidden state is not
        // the default, so that losing the flag would be noticed.
        m_pBranches->SetLevel(1);
        m_pLeaves = CObjectManager::NewGenerator(&cModel, pTemplate);
        m_pLeaves->SetName("Leaves");
        m_pLeaves->SetLevel(2);
        m_pLeaves->Hide(true);
        // The round-trip test relies on the order of these two calls: link 0 leaves the tree
        // generator and link 1 arrives at "Leaves".
        CObjectManager::NewLink(&cModel, cModel.GetStartGenerator(), m_pBranches);
        CObjectManager::NewLink(&cModel, m_pBranches, m_pLeaves);
        CNode* pStart = cModel.GetStartNode();
        // Three nodes join the start node: B1 and B2 below it and L1 below B1. Four nodes in three
        // generations give the node comparisons both siblings and depth.
        CNode* pB1 = MakeNode("B1", m_pBranches, pStart);
        MakeNode("B2", m_pBranches, pStart);
        MakeNode("L1", m_pLeaves, pB1);
        CObjectManager::NewForceObject(&cModel, CForceObject::FORCE_MAGNET)->SetName("Pull");
        CObjectManager::NewCollisionObject(&cModel);
        CObjectManager::NewCamera(&cModel);
        CObjectManager::NewProjector(&cModel, static_cast<CProjector::EType>(0));
        // The generators take up the renamed force.
        cModel.UpdateForcesOnGenerators();
        // A document bears its file's name from its first save on.
        m_cDocument.SaveFile(Path("first.dvm"), false, false);
    }

    static CNode* MakeNode(const std::string& strName, CGenerator* pGenerator, CNode* pParent)
    {
        // Hooks the node in from three sides: below its parent, with its generator noted in the
        // node, and in the generator's own list. NodeSummary walks the first and prints the
        // second, so a node without SetGenerator would appear there with "-".
        auto* pNode = new dvtest::CTestNode();
        pNode->SetName(strName);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }

    std::string Path(const std::string& strName) const
    {
        // The name may contain a folder, as in "again/tree.dvm"; the folder itself is not made
        // here. The temporary directory and what is in it go away with the fixture.
        return m_cDir.filePath(QString::fromStdString(strName)).toStdString();
    }

    // Every node below the start node, breadth-first, as "name generator-name parent-identifier".
    static std::vector<std::string> NodeSummary(CTreeModel& cModel)
    {
        std::vector<std::string> vOut;
        std::vector<CNode*> vQueue{cModel.GetStartNode()};
        // The vector serves as the queue and grows while it is walked. An index is used because
        // push_back may move the elements and would invalidate iterators; size() is read again on
        // each pass.
        for (std::size_t i = 0; i < vQueue.size(); ++i)
        {
            CNode* pNode = vQueue[i];
            if (pNode == nullptr)
            {
                continue;
            }
            const CNode* pParent = dvnode::AsNode(pNode->GetParent());
            // A line starts with the node's own identifier, and the first line is the start node
            // itself. Base64 contains no blank, so the text up to the first blank is the
            // identifier, which the damaged-graph test cuts out. After Build the order is the
            // start node, B1, B2, L1.
            vOut.push_back(GuidText(pNode->GetGuid()) + " " + pNode->GetName() + " " +
                           (pNode->GetGenerator() != nullptr ? pNode->GetGenerator()->GetName() : "-") + " " +
                           (pParent != nullptr ? GuidText(pParent->GetGuid()) : "-"));
            for (CNode* pChild : dvnode::ChildNodes(*pNode))
            {
                vQueue.push_back(pChild);
            }
        }
        return vOut;
    }

    // Saves the built document, then changes its text with fnEdit (pugixml) and writes it plain.
    template <typename Fn>
    std::string EditedCopy(const std::string& strName, Fn fnEdit)
    {
        const std::string strSource = Path("source.dvm");
        // A full save, not a copy: the document goes on under the name "source.dvm" and no longer
        // counts as modified, so a test that needs the modified mark sets it after its edits.
        // Failures are EXPECT checks because an ASSERT cannot leave a function that returns a
        // value.
        EXPECT_TRUE(m_cDocument.SaveFile(strSource, false, false));
        OrlMasterXMLInterface cXml;
        EXPECT_TRUE(cXml.LoadDataFromFile(strSource));
        pugi::xml_document cDoc;
        EXPECT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
        fnEdit(cDoc);
        const std::string strPath = Path(strName);
        // pugixml writes plain text. The loader takes plain and compressed files alike, so the
        // edited copy is not compressed again.
        cDoc.save_file(strPath.c_str());
        return strPath;
    }

    QTemporaryDir m_cDir;
    CTreeDocument m_cDocument;
    // Null until Build has run; the tests that use these two pointers call it first.
    CGenerator* m_pBranches = nullptr;
    CGenerator* m_pLeaves = nullptr;
};

TEST_F(DocumentFilesTest, ASavedDocumentLoadsBackTheSameObjectsAndSavesTheSameDocumentAgain)
{
    Build();
    const std::string strFirst = Path("tree.dvm");
    // The document's own element bears the name the document has once saved there, from the first save
    // on: the file's name, without a change mark.
    ASSERT_TRUE(m_cDocument.SaveFile(strFirst, false, false));
    // The search text includes the line break and tabs that DocumentText's writer puts in:
    // "Window" stands one level below the root and "Name" two. A hit therefore also shows that the
    // name is the window's first child.
    EXPECT_NE(std::string::npos, DocumentText(strFirst).find("<Window>\n\t\t<Name>tree.dvm</Name>"))
        << DocumentText(strFirst).substr(0, 2000);
    ASSERT_TRUE(m_cDocument.SaveFile(strFirst, false, false));
    EXPECT_TRUE(IsGzip(strFirst)) << "documents are written compressed";

    CTreeDocument cLoaded;
    Prepare(cLoaded);
    // Cleared right before the load, so the empty message list below speaks for the load alone and
    // not for constructing or preparing the document.
    SysApp().Clear();
    ASSERT_TRUE(cLoaded.LoadFile(strFirst, false, nullptr, false));
    EXPECT_TRUE(SysApp().Messages().empty()) << SysApp().Messages().front();
    CTreeModel& cModel = cLoaded.GetModel();
    EXPECT_EQ(strFirst, cLoaded.GetCurrentFilename());
    EXPECT_FALSE(cLoaded.IsModified());
    EXPECT_EQ("tree.dvm", cLoaded.GetWindowName());

    // The same generators, links, nodes and scene objects under the same identifiers.
    ASSERT_EQ(m_cDocument.GetModel().GetGenerators().size(), cModel.GetGenerators().size());
    // Generators are compared by position, so the check covers their order as well as identifier,
    // name, level and hidden state. The sizes are asserted first because the loop indexes both
    // lists with the same i.
    for (std::size_t i = 0; i < cModel.GetGenerators().size(); ++i)
    {
        const CGenerator* pOld = m_cDocument.GetModel().GetGenerators()[i];
        const CGenerator* pNew = cModel.GetGenerators()[i];
        EXPECT_EQ(GuidText(pOld->GetGuid()), GuidText(pNew->GetGuid()));
        EXPECT_EQ(pOld->GetName(), pNew->GetName());
        EXPECT_EQ(pOld->GetLevel(), pNew->GetLevel());
        EXPECT_EQ(pOld->IsHiddenRaw(), pNew->IsHiddenRaw());
    }
    ASSERT_EQ(2u, cModel.GetLinks().size());
    EXPECT_EQ(cModel.GetStartGenerator(), cModel.GetLinks()[0]->GetSourceGenerator());
    EXPECT_EQ("Leaves", cModel.GetLinks()[1]->GetTargetGenerator()->GetName());
    EXPECT_EQ(NodeSummary(m_cDocument.GetModel()), NodeSummary(cModel));
    ASSERT_EQ(1u, cModel.GetForceObjects().size());
    EXPECT_EQ("Pull", cModel.GetForceObjects()[0]->GetName());
    EXPECT_EQ(CForceObject::FORCE_MAGNET, cModel.GetForceObjects()[0]->GetForceType());
    EXPECT_EQ(GuidText(m_cDocument.GetModel().GetForceObjects()[0]->GetGuid()),
              GuidText(cModel.GetForceObjects()[0]->GetGuid()));
    EXPECT_EQ(1u, cModel.GetCollisionObjects().size());
    EXPECT_EQ(m_cDocument.GetModel().GetSceneCameras().size(), cModel.GetSceneCameras().size());
    EXPECT_EQ(m_cDocument.GetModel().GetProjectors().size(), cModel.GetProjectors().size());

    // The same file name in another folder: a document saved under a name is named after its file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("again"))));
    const std::string strSecond = Path("again/tree.dvm");
    ASSERT_TRUE(cLoaded.SaveFile(strSecond, false, false));
    // Equal apart from the "Date" entry: whatever the load dropped, reordered or filled in
    // differently would appear in the text the loaded document writes.
    EXPECT_EQ(DocumentText(strFirst), DocumentText(strSecond));
}

// The settings of the scene cameras of a model, camera by camera.
std::vector<std::string> CameraSettings(const CTreeModel& cModel)
{
    std::vector<std::string> vOut;
    for (CSceneCamera* pCamera : cModel.GetSceneCameras())
    {
        std::string strLine = pCamera->GetName();
        // Text and number of a setting go side by side, so a difference in either form shows.
        // std::to_string prints six decimals: a width of 12.5 contributes "12.500000".
        for (const char* szName :
             {"Settings:Type", "Settings:Width", "Settings:FOV", "Render:Resolution", "Overlay:Show"})
            strLine += " " + pCamera->GetProperty(szName)->GetAsString() +
                       std::to_string(pCamera->GetProperty(szName)->GetAsDouble());
        vOut.push_back(strLine);
    }
    return vOut;
}

TEST_F(DocumentFilesTest, SceneCamerasComeBackWithTheirSettingsAndOlderCamerasWithoutSettingsStillLoad)
{
    Build();
    CTreeModel& cModel = m_cDocument.GetModel();
    ASSERT_EQ(1u, cModel.GetSceneCameras().size());
    CSceneCamera* pPlan = cModel.GetSceneCameras()[0];
    pPlan->SetName("Plan");
    // The two cameras are changed in different settings, kind and width here, angle, resolution
    // and overlay on the second. A mix-up between them or a lost value then changes the list that
    // CameraSettings returns.
    pPlan->GetProperty("Settings:Type")->SetAsInt(CSceneCamera::CAMERA_ORTHOGRAPHIC);
    pPlan->GetProperty("Settings:Width")->SetAsDouble(12.5);
    CSceneCamera* pSide = CObjectManager::NewCamera(&cModel);
    m_cDocument.AddObject(pSide);
    pSide->SetName("Side");
    pSide->GetProperty("Settings:FOV")->SetAsDouble(60.0);
    pSide->GetProperty("Render:Resolution")->SetAsInt(0);
    pSide->GetProperty("Overlay:Show")->SetAsInt(CSceneCamera::OVERLAY_ALWAYS);
    const std::vector<std::string> vSaved = CameraSettings(cModel);

    // The checks inside the edit sit in a loop over the cameras and would pass silently on an
    // empty list; this flag carries out that two cameras were really met.
    bool bSeen = false;
    const std::string strPath =
        EditedCopy("cameras.dvm",
                   [&bSeen](pugi::xml_document& cDoc)
                   {
                       pugi::xml_node cList = cDoc.document_element().child("SceneCameras");
                       int nCameras = 0;
                       for (pugi::xml_node cCamera : cList.children("SceneCamera"))
                       {
                           ++nCameras;
                           bool bType = false;
                           for (pugi::xml_node cProperty : cCamera.child("Properties").children())
                               bType |= std::string(cProperty.child_value("Name")) == "Settings:Type";
                           EXPECT_TRUE(bType);
                       }
                       bSeen = nCameras == 2;
                   });
    EXPECT_TRUE(bSeen) << DocumentText(strPath).substr(0, 4000);
    {
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        ASSERT_TRUE(cLoaded.LoadFile(strPath));
        EXPECT_EQ(vSaved, CameraSettings(cLoaded.GetModel()));
        ASSERT_EQ(2u, cLoaded.GetModel().GetSceneCameras().size());
        CSceneCamera* pLoaded = cLoaded.GetModel().GetSceneCameras()[0];
        // CameraSettings compared the stored properties; the getters below are read after
        // InvokeCalculate, so they also show that the camera works with the loaded values.
        pLoaded->InvokeCalculate();
        EXPECT_EQ(CSceneCamera::CAMERA_ORTHOGRAPHIC, pLoaded->GetCameraType());
        EXPECT_EQ(12.5f, pLoaded->GetOrthoWidth());
    }

    // A camera stored before cameras had settings: its element holds no properties and loads with the
    // defaults.
    const std::string strOlder = EditedCopy("older.dvm",
                                            [](pugi::xml_document& cDoc)
                                            {
                                                pugi::xml_node cList =
                                                    cDoc.document_element().child("SceneCameras");
                                                for (pugi::xml_node cCamera : cList.children("SceneCamera"))
                                                    cCamera.remove_child("Properties");
                                            });
    CTreeDocument cOlder;
    Prepare(cOlder);
    // The source still has an orthographic camera and one with an angle of 60. Finding perspective
    // and 45 on both cameras means these are defaults, not leftovers of the saved settings.
    SysApp().Clear();
    ASSERT_TRUE(cOlder.LoadFile(strOlder));
    ASSERT_EQ(2u, cOlder.GetModel().GetSceneCameras().size());
    for (CSceneCamera* pCamera : cOlder.GetModel().GetSceneCameras())
    {
        pCamera->InvokeCalculate();
        EXPECT_EQ(CSceneCamera::CAMERA_PERSPECTIVE, pCamera->GetCameraType()) << pCamera->GetName();
        EXPECT_EQ(45.0, pCamera->GetProperty("Settings:FOV")->GetAsDouble());
    }
}

// The text of a gzip document file as it was written.
std::string InflatedText(const std::string& strPath)
{
    // Unlike GunzipBytes this reports no error: a file that cannot be opened gives an empty text,
    // and a read error ends the loop with what came before it. The caller asserts that the text is
    // not empty before comparing.
    std::string strText;
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
    {
        return strText;
    }
    char acChunk[1 << 16];
    int nRead = 0;
    while ((nRead = gzread(pFile, acChunk, sizeof(acChunk))) > 0)
    {
        strText.append(acChunk, static_cast<std::size_t>(nRead));
    }
    gzclose(pFile);
    return strText;
}

// A document of many generators (twelve below the tree generator with nine below each, every one linked
// to its parent) whose values differ from generator to generator, whose names repeat ("Twig" for every
// ninth one below a top generator, "Top" for every top generator) and one of whose links takes another
// link's identifier: loaded, it is saved with the very bytes of its own save, its generators and links
// keep their identifiers (the later link of a repeated identifier gets one of its own), a lookup by name
// finds the first generator of the name, and every generator reverts to its loaded values.
// A save writes the document from its deferred form, its binary blocks (the thumbnail, the identifiers)
// encoded as the text is written: the file is byte for byte the one that the same document built as
// nodes and then saved gives, compressed and plain, with a thumbnail of every byte value longer than
// the pieces the text is written in.
TEST_F(DocumentFilesTest, ASaveWritesTheBytesOfTheDocumentBuiltAsNodes)
{
    Build();
    CThumbnailNotices cNotices;
    // 131 is odd, so 256 successive values of i with the same i / 256 give all 256 byte values
    // once, and i / 256 shifts the pattern from block to block. 300001 = 3 * 100000 + 1, so the
    // Base64 text ends in an incomplete group with padding.
    for (std::size_t i = 0; i < 300001; ++i)
    {
        cNotices.m_strThumbnail.push_back(static_cast<char>((i * 131 + i / 256) & 0xFF));
    }
    // SaveCopy asks the installed notices for the thumbnail, while the node-built document below
    // gets the same bytes as an argument; both have to start from the same picture for the files
    // to be equal.
    CModelServicesScope cScope(&cNotices);
    // A copy, so that the document keeps its name, which its own element bears.
    const std::string strSaved = Path("saved.dvm");
    ASSERT_TRUE(m_cDocument.SaveCopy(strSaved, false));
    // The compressed pass compares the files as they lie on disk. The plain pass inflates the
    // saved file and compares it with an uncompressed build, which separates a difference in the
    // text from one in the compression.
    for (const bool bGzip : {true, false})
    {
        OrlMasterXMLInterface cXml;
        m_cDocument.InitializeXML(&cXml);
        m_cDocument.SaveDocumentContents(&cXml, cNotices.m_strThumbnail);
        const std::string strBuilt = Path(bGzip ? "built.dvm" : "built.xml");
        ASSERT_TRUE(cXml.SaveDataToFile(strBuilt, bGzip)) << cXml.GetLastError();
        if (bGzip)
        {
            // Written as EXPECT_TRUE of a comparison so that a failure does not print two files of
            // several hundred thousand bytes.
            EXPECT_TRUE(ReadBytes(strSaved) == ReadBytes(strBuilt));
        }
        else
        {
            bool bOk = false;
            EXPECT_TRUE(GunzipBytes(strSaved, bOk) == ReadBytes(strBuilt));
            EXPECT_TRUE(bOk);
        }
    }
}

TEST_F(DocumentFilesTest, ADocumentOfManyGeneratorsIsSavedWithTheSameBytesAfterItsLoad)
{
    CTreeModel& cModel = m_cDocument.GetModel();
    CNode* pTemplate = cModel.GetNodeTemplate("Test");
    std::vector<CGenerator*> vMade;
    const auto Make = [&](CGenerator* pParent, const std::string& strName)
    {
        // Creates, names and links one generator, so generator and link lists grow in step: link i
        // leads to the i-th generator made, counted from 0. The level is the parent's plus one,
        // which gives 1 for the tops if the tree generator is on 0.
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, pTemplate);
        pGenerator->SetName(strName);
        pGenerator->SetLevel(pParent->GetLevel() + 1);
        CObjectManager::NewLink(&cModel, pParent, pGenerator);
        // Every saved number, flag and curve value of the generator takes a value of its own.
        const std::size_t uiMade = vMade.size();
        for (unsigned int i = 0; i < pGenerator->GetNumProperties(); ++i)
        {
            OrlProperty* pProperty = pGenerator->GetProperty(i);
            // The share lies in [0, 1): for generator 1 and property 2 it is (7 + 6) % 11 = 2, so
            // 2 / 11. Two generators made one after the other differ by 7 modulo 11 in the same
            // property, so values read from the wrong neighbour are noticed.
            const double dShare = static_cast<double>((uiMade * 7 + i * 3) % 11) / 11.0;
            if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
            {
                pCurve->m_fValue = static_cast<float>(dShare);
            }
            else if (pProperty->GetDataType() == ORL_REAL)
            {
                pProperty->SetAsDouble(dShare);
            }
            else if (pProperty->GetDataType() == ORL_BOOLEAN && !pGenerator->IsPropertyButton(pProperty))
            {
                pProperty->SetAsBool((uiMade + i) % 2 == 0);
            }
        }
        vMade.push_back(pGenerator);
        return pGenerator;
    };
    // Twelve tops with nine below each make 12 * 10 = 120 generators and as many links. Behind the
    // tree generator at index 0 the first "Top" is at 1, its eight limbs are at 2 to 9 and the
    // first "Twig" is at 10, the indices the name lookups below expect.
    for (int t = 0; t < 12; ++t)
    {
        CGenerator* pTop = Make(cModel.GetStartGenerator(), "Top");
        for (int b = 0; b < 9; ++b)
        {
            Make(pTop, b == 8 ? "Twig" : "Limb " + std::to_string(t) + "." + std::to_string(b));
        }
    }
    const std::string strSource =
        EditedCopy("repeated-link.dvm",
                   [](pugi::xml_document& cDoc)
                   {
                       pugi::xml_node hLinks = cDoc.document_element().child("Links");
                       std::vector<pugi::xml_node> vLinks(hLinks.children("Link").begin(),
                                                          hLinks.children("Link").end());
                       ASSERT_EQ(120u, vLinks.size());
                       // Link 70 takes the identifier of link 30. Since the earlier one keeps it,
                       // the checks below expect link 30 unchanged, link 70 with another
                       // identifier, and FindLink to return link 30.
                       vLinks[70].child("GUID").text().set(vLinks[30].child_value("GUID"));
                   });
    CTreeDocument cFirst;
    Prepare(cFirst);
    ASSERT_TRUE(cFirst.LoadFile(strSource));
    // The document's own element bears the window name, which follows the file from the first save on.
    const std::string strSaved = Path("saved.dvm");
    ASSERT_TRUE(cFirst.SaveFile(strSaved, false, false));
    ASSERT_TRUE(cFirst.SaveFile(strSaved, false, false));

    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strSaved));
    CTreeModel& cLoadedModel = cLoaded.GetModel();
    ASSERT_EQ(cFirst.GetModel().GetGenerators().size(), cLoadedModel.GetGenerators().size());
    ASSERT_EQ(120u, cLoadedModel.GetLinks().size());
    // Both sides come from loads, the second from the file the first one saved. Equal identifiers,
    // including the one link 70 was given on the first load, mean that a repaired document is
    // stable from then on.
    for (std::size_t i = 0; i < cLoadedModel.GetGenerators().size(); ++i)
    {
        EXPECT_EQ(GuidText(cFirst.GetModel().GetGenerators()[i]->GetGuid()),
                  GuidText(cLoadedModel.GetGenerators()[i]->GetGuid()));
    }
    for (std::size_t i = 0; i < cLoadedModel.GetLinks().size(); ++i)
    {
        EXPECT_EQ(GuidText(cFirst.GetModel().GetLinks()[i]->GetGuid()),
                  GuidText(cLoadedModel.GetLinks()[i]->GetGuid()));
    }
    EXPECT_EQ(GuidText(cModel.GetLinks()[30]->GetGuid()),
              GuidText(cFirst.GetModel().GetLinks()[30]->GetGuid()));
    EXPECT_NE(GuidText(cModel.GetLinks()[30]->GetGuid()),
              GuidText(cFirst.GetModel().GetLinks()[70]->GetGuid()))
        << "the later link of a repeated identifier gets one of its own";
    EXPECT_EQ(cFirst.GetModel().GetLinks()[30], cFirst.FindLink(cModel.GetLinks()[30]->GetGuid()));
    EXPECT_EQ(cLoadedModel.GetGenerators()[1], cLoaded.FindGeneratorNamed("Top"));
    EXPECT_EQ(cLoadedModel.GetGenerators()[10], cLoaded.FindGeneratorNamed("Twig"));
    EXPECT_EQ(nullptr, cLoaded.FindGeneratorNamed("Branch"));

    // Copies, which leave the document's name as it is.
    const std::string strAgain = Path("again.dvm");
    ASSERT_TRUE(cLoaded.SaveCopy(strAgain, false));
    const std::string strSavedText = InflatedText(strSaved);
    ASSERT_FALSE(strSavedText.empty());
    EXPECT_TRUE(strSavedText == InflatedText(strAgain)) << "a save after the load writes other bytes";

    // The held copies are the loaded values: changed and reverted, every generator writes them again.
    for (CGenerator* pGenerator : cLoadedModel.GetGenerators())
    {
        for (unsigned int i = 0; i < pGenerator->GetNumProperties(); ++i)
        {
            OrlProperty* pProperty = pGenerator->GetProperty(i);
            if (pProperty->GetDataType() == ORL_REAL)
            {
                pProperty->SetAsDouble(pProperty->GetAsDouble() + 0.5);
            }
        }
        cLoaded.RevertProperties(pGenerator);
    }
    const std::string strReverted = Path("reverted.dvm");
    ASSERT_TRUE(cLoaded.SaveCopy(strReverted, false));
    EXPECT_TRUE(strSavedText == InflatedText(strReverted)) << "a revert left other values";
}

namespace
{
// Every generator's seed values in model order, as "generator property value".
std::vector<std::string> SeedValues(CTreeModel& cModel)
{
    std::vector<std::string> vOut;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (unsigned int i = 0; i < pGenerator->GetNumProperties(); ++i)
        {
            OrlProperty* pProperty = pGenerator->GetProperty(i);
            // rfind with position 0 can match at the very start only, so this tests for the prefix
            // without searching the rest of the name.
            if (pProperty->GetName().rfind("Random Seeds:", 0) == 0 &&
                pProperty->GetDataType() == ORL_INTEGER)
            {
                vOut.push_back(pGenerator->GetName() + " " + pProperty->GetName() + " " +
                               std::to_string(pProperty->GetAsInt()));
            }
        }
    }
    return vOut;
}
} // namespace

// A tree-wide seed stored in a document (the program stores the last one the user gave) is read as a
// value: the load neither randomizes the generators it is reading nor destroys them under itself, and the
// generators keep the seeds the document was saved with.
TEST_F(DocumentFilesTest, AStoredTreeWideSeedLoadsWithTheSeedsTheDocumentWasSavedWith)
{
    Build();
    // Taken once, before the loop. The passes change the edited file and not this model, so the
    // same list serves as the expectation for all three seeds.
    const std::vector<std::string> vSaved = SeedValues(m_cDocument.GetModel());
    ASSERT_FALSE(vSaved.empty());
    for (const char* szSeed : {"2", "7", "10000000"})
    {
        SCOPED_TRACE(szSeed);
        const std::string strPath =
            EditedCopy("seeded.dvm",
                       [&](pugi::xml_document& cDoc)
                       {
                           // The tree generator is the first entry of the list; it carries the
                           // tree-wide seed.
                           pugi::xml_node cTree = cDoc.document_element().child("Generators").first_child();
                           for (pugi::xml_node cProperty : cTree.child("Properties").children())
                           {
                               if (std::string(cProperty.child_value("Name")) == "Global:Randomize with seed")
                               {
                                   cProperty.child("Value").text().set(szSeed);
                               }
                           }
                       });
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        ASSERT_TRUE(cLoaded.LoadFile(strPath));
        CTreeModel& cModel = cLoaded.GetModel();
        OrlProperty* pSeed = cModel.GetStartGenerator()->GetProperty("Global:Randomize with seed");
        ASSERT_NE(nullptr, pSeed);
        // The stored number has to arrive in the property, while the generators' own seeds and the
        // nodes stay as saved. The node comparison would fail if the load had grown the tree anew,
        // since identifiers are part of it.
        EXPECT_EQ(std::stoi(szSeed), pSeed->GetAsInt());
        EXPECT_EQ(vSaved, SeedValues(cModel));
        EXPECT_EQ(NodeSummary(m_cDocument.GetModel()), NodeSummary(cModel));
    }
}

TEST_F(DocumentFilesTest, APlainDocumentLoadsAsACompressedOneDoes)
{
    Build();
    // The edit does nothing; the helper is used because its output is uncompressed.
    const std::string strPlain = EditedCopy("plain.dvm", [](pugi::xml_document&) {});
    EXPECT_FALSE(IsGzip(strPlain));
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPlain));
    EXPECT_EQ(NodeSummary(m_cDocument.GetModel()), NodeSummary(cLoaded.GetModel()));
}

// The model's own settings travel in the document's "Window" element: a reloaded document computes with
// the collision quality, resolution and timeline it was saved with, not with a new model's.
TEST_F(DocumentFilesTest, TheModelsSettingsComeBackWithTheDocument)
{
    Build();
    CTreeModel& cModel = m_cDocument.GetModel();
    cModel.SetCollisionQuality(2);
    cModel.SetResolutionFromGUI(0.75f);
    // The timeline is copied, changed in two fields and set back as a whole, so its other fields
    // keep the values the model had.
    STimelineData sTimeline = cModel.GetTimelineData();
    sTimeline.m_uiEndFrame = 48;
    sTimeline.m_fSeason = 0.25f;
    cModel.SetTimelineData(sTimeline);
    const std::string strPath = Path("settings.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));

    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    const CTreeModel& cBack = cLoaded.GetModel();
    EXPECT_EQ(cBack.GetCollisionQuality(), 2);
    // Compared with what the saving model reports instead of the 0.75 handed to it, so the test
    // does not depend on how the setter treats its argument.
    EXPECT_EQ(cBack.GetResolution(), cModel.GetResolution());
    EXPECT_EQ(cBack.GetTimelineData().m_uiEndFrame, 48u);
    EXPECT_EQ(cBack.GetTimelineData().m_fSeason, 0.25f);
}

// The asset library's element carries its name, identifier and hidden state; a document written before
// it did still loads, its library keeping what it had.
TEST_F(DocumentFilesTest, TheAssetLibraryKeepsItsNameIdentifierAndHiddenState)
{
    Build();
    CAssets& cAssets = *m_cDocument.GetModel().GetAssets();
    // A name and a hidden state other than a new library's, so the loaded values can be told from
    // those the receiving document starts with.
    cAssets.SetName("Library");
    cAssets.Hide(true);
    for (bool bOlderForm : {false, true})
    {
        const std::string strPath = EditedCopy(bOlderForm ? "older.dvm" : "library.dvm",
                                               [bOlderForm](pugi::xml_document& cDoc)
                                               {
                                                   pugi::xml_node cLibrary =
                                                       cDoc.child("Dravolith").child("Assets");
                                                   for (const char* szPart : {"Name", "GUID", "Hidden"})
                                                   {
                                                       if (bOlderForm)
                                                           cLibrary.remove_child(szPart);
                                                   }
                                               });
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        SysApp().Clear();
        // The receiving library's own name and identifier are noted before the load, because they
        // are the expectation for the older form. The reference stays usable afterwards, since the
        // load fills the library the model already has.
        CAssets& cRead = *cLoaded.GetModel().GetAssets();
        const std::string strOwnName = cRead.GetName();
        const std::string strOwnGuid = GuidText(cRead.GetGuid());
        ASSERT_TRUE(cLoaded.LoadFile(strPath)) << bOlderForm;
        EXPECT_TRUE(SysApp().Messages().empty()) << SysApp().Messages().front();
        EXPECT_EQ(bOlderForm ? strOwnName : "Library", cRead.GetName());
        EXPECT_EQ(bOlderForm ? strOwnGuid : GuidText(cAssets.GetGuid()), GuidText(cRead.GetGuid()));
        // True with the newer file, because the saved library was hidden. The older form lost its
        // "Hidden" element, and the receiving library was not hidden.
        EXPECT_EQ(!bOlderForm, cRead.IsHiddenRaw());
        EXPECT_EQ(NodeSummary(m_cDocument.GetModel()), NodeSummary(cLoaded.GetModel()));
    }
}

// The rule script's element carries its name and identifier, which the model keeps even without an
// installed script; a document written before it did still loads, the model keeping its own.
TEST_F(DocumentFilesTest, TheRuleScriptKeepsItsNameAndIdentifier)
{
    Build();
    CTreeModel& cModel = m_cDocument.GetModel();
    EXPECT_EQ("Rules", cModel.GetRuleScriptName());
    cModel.SetRuleScriptName("Growth rules");
    // Read before the first save and compared with the loaded documents below, so the identifier
    // has to be the same one in the model and in each file.
    const std::string strGuid = GuidText(cModel.GetRuleScriptGuid());
    // Asked again, the identifier stays.
    EXPECT_EQ(strGuid, GuidText(cModel.GetRuleScriptGuid()));
    for (bool bOlderForm : {false, true})
    {
        const std::string strPath = EditedCopy(bOlderForm ? "older_rules.dvm" : "rules.dvm",
                                               [bOlderForm](pugi::xml_document& cDoc)
                                               {
                                                   pugi::xml_node cScript =
                                                       cDoc.child("Dravolith").child("RuleScript");
                                                   for (const char* szPart : {"Name", "GUID"})
                                                   {
                                                       if (bOlderForm)
                                                           cScript.remove_child(szPart);
                                                   }
                                               });
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        SysApp().Clear();
        CTreeModel& cRead = cLoaded.GetModel();
        // Asking before the load fixes the receiving model's own identifier, which is what the
        // older form must leave in place; the newer form replaces it with the saved one.
        const std::string strOwnGuid = GuidText(cRead.GetRuleScriptGuid());
        ASSERT_TRUE(cLoaded.LoadFile(strPath)) << bOlderForm;
        EXPECT_TRUE(SysApp().Messages().empty()) << SysApp().Messages().front();
        EXPECT_EQ(bOlderForm ? "Rules" : "Growth rules", cRead.GetRuleScriptName());
        EXPECT_EQ(bOlderForm ? strOwnGuid : strGuid, GuidText(cRead.GetRuleScriptGuid()));
        EXPECT_EQ(NodeSummary(cModel), NodeSummary(cRead));
    }
}

TEST_F(DocumentFilesTest, OnlyALowerCaseRealTimeExtensionIsRefusedUnread)
{
    Build();
    const std::string strSource = Path("model.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strSource, false, false));
    const std::string strUpper = Path("x.DVR");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strSource), QString::fromStdString(strUpper)));

    CTreeDocument cRefused;
    SysApp().Clear();
    // No file was made under this name. A single message about a compiled model, and not about a
    // missing file, shows that the extension is judged before anything is opened.
    EXPECT_FALSE(cRefused.LoadFile(Path("x.dvr")));
    ASSERT_EQ(1u, SysApp().Messages().size());
    const std::string strWarning = SysApp().Messages().front();
    EXPECT_NE(std::string::npos, strWarning.find("compiled Dravolith Model ('.dvr' file)"));
    EXPECT_NE(std::string::npos, strWarning.find("'The Dravolith Pipeline'"));

    CTreeDocument cLoaded;
    Prepare(cLoaded);
    // The same content under "DVR" in capitals loads as an ordinary document, with the tree
    // generator and the two built ones.
    EXPECT_TRUE(cLoaded.LoadFile(strUpper));
    EXPECT_EQ(3u, cLoaded.GetModel().GetGenerators().size());
}

TEST_F(DocumentFilesTest, RefusedFilesLeaveTheModelAsItWas)
{
    Build();
    // The edited files each lack one thing the loader insists on: the right root name, a tree
    // node, a tree generator or the window element. They are complete otherwise, so the refusal
    // can be traced to that single loss.
    const std::string strWrongRoot =
        EditedCopy("root.dvm", [](pugi::xml_document& cDoc) { cDoc.child("Dravolith").set_name("Forest"); });
    const std::string strNoTree =
        EditedCopy("notree.dvm",
                   [](pugi::xml_document& cDoc)
                   {
                       pugi::xml_node cNodes = cDoc.child("Dravolith").child("Nodes");
                       cNodes.remove_child(cNodes.find_child_by_attribute("Node", "Type", "Tree"));
                   });
    const std::string strNoTreeGenerator = EditedCopy(
        "notreegenerator.dvm",
        [](pugi::xml_document& cDoc)
        {
            pugi::xml_node cGenerators = cDoc.child("Dravolith").child("Generators");
            cGenerators.remove_child(cGenerators.find_child_by_attribute("Generator", "Type", "Tree"));
        });
    const std::string strNoWindow =
        EditedCopy("nowindow.dvm", [](pugi::xml_document& cDoc)
                   { cDoc.child("Dravolith").remove_child(cDoc.child("Dravolith").child("Window")); });
    const std::string strBroken = Path("broken.dvm");
    // Two elements are opened and not closed, 11 + 8 = 19 characters. The expected message names
    // byte 18, the last one when counting from 0.
    WriteText(strBroken, "<Dravolith><Window>");
    // Opening a pipe for reading normally waits for a writer. The pipe therefore stands for a path
    // that must be recognized without being opened, and ReaderWaited at the end confirms that
    // nobody waited on it.
    const dvtest::ScopedPipe cPipe(m_cDir.path().toStdString(), "pipe.dvm");
    struct SCase
    {
        std::string m_strPath;
        std::string m_strMessage;
    };
    const SCase asCases[] = {
        {strWrongRoot, "<alert>File [" + strWrongRoot +
                           "] is not a valid Dravolith file: its root element is not <Dravolith>.\n"},
        {strNoTree,
         "<alert>File [" + strNoTree +
             "] is not a valid Dravolith file: its <Nodes> hold no tree node of a tree generator.\n"},
        {strNoTreeGenerator,
         "<alert>File [" + strNoTreeGenerator +
             "] is not a valid Dravolith file: its <Nodes> hold no tree node of a tree generator.\n"},
        {strNoWindow,
         "<alert>File [" + strNoWindow + "] is not a valid Dravolith file: it has no <Window> element.\n"},
        {strBroken, "<alert>Cannot read \"" + strBroken + "\": Start-end tags mismatch at byte 18.\n"},
        {Path("missing.dvm"),
         "<alert>Cannot read \"" + Path("missing.dvm") + "\": No such file or directory.\n"},
        {Path("folder.dvm"), "<alert>Cannot read \"" + Path("folder.dvm") + "\": Is a directory.\n"},
        {cPipe.Path(), "<alert>Cannot read \"" + cPipe.Path() +
                           "\": it is a pipe, socket or device, not a regular file.\n"},
        {"/dev/zero",
         "<alert>Cannot read \"/dev/zero\": it is a pipe, socket or device, not a regular file.\n"},
    };
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("folder.dvm"))));
    const std::vector<std::string> vBefore = NodeSummary(m_cDocument.GetModel());
    // Set after the edited copies are made, because saving them cleared the mark. It must survive
    // all the refused loads.
    m_cDocument.SetModified(true);
    for (const SCase& sCase : asCases)
    {
        SysApp().Clear();
        EXPECT_FALSE(m_cDocument.LoadFile(sCase.m_strPath)) << sCase.m_strPath;
        EXPECT_EQ(std::vector<std::string>{sCase.m_strMessage}, SysApp().Messages());
        EXPECT_EQ(3u, m_cDocument.GetModel().GetGenerators().size());
        EXPECT_EQ(vBefore, NodeSummary(m_cDocument.GetModel()));
        EXPECT_FALSE(m_cDocument.IsLoading());
        // CheckWorkingLock takes the lock when it is free, so a true result has to be followed by
        // the release; otherwise the next load in the loop would be refused for another reason
        // than the one under test.
        EXPECT_TRUE(m_cDocument.CheckWorkingLock()) << "the lock was released";
        m_cDocument.ReleaseWorkingLock();
    }
    EXPECT_TRUE(m_cDocument.IsModified());
    EXPECT_FALSE(cPipe.ReaderWaited());
}

TEST_F(DocumentFilesTest, ListsAreReadInTheirFixedOrderWhateverTheFileSays)
{
    Build();
    const std::string strPath = EditedCopy("order.dvm",
                                           [](pugi::xml_document& cDoc)
                                           {
                                               pugi::xml_node cRoot = cDoc.child("Dravolith");
                                               // Links and nodes first, then the generators.
                                               cRoot.prepend_move(cRoot.child("Generators"));
                                               // prepend_move puts each element at the front in
                                               // turn, so the last one moved comes first: "Links",
                                               // "Nodes", "Generators", the reverse of the order in
                                               // which they depend on each other.
                                               cRoot.prepend_move(cRoot.child("Nodes"));
                                               cRoot.prepend_move(cRoot.child("Links"));
                                               // An element of the wrong kind in a list is skipped.
                                               cRoot.child("Forces").append_child("Generator");
                                           });
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    SysApp().Clear();
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    EXPECT_EQ(
        std::vector<std::string>{"<warning>Tree Document : 1 elements of another kind in an object list "
                                 "left out of the document.\n"},
        SysApp().Messages());
    // Two links and the full node list show that links found their generators and nodes their
    // generators and parents, although the file lists the dependent ones first.
    EXPECT_EQ(2u, cLoaded.GetModel().GetLinks().size());
    EXPECT_EQ(NodeSummary(m_cDocument.GetModel()), NodeSummary(cLoaded.GetModel()));
}

TEST_F(DocumentFilesTest, DamagedGraphsAreMendedWithOneWarningPerKindOfLoss)
{
    Build();
    const std::string strTree = GuidText(m_cDocument.GetModel().GetStartGenerator()->GetGuid());
    const std::string strBranches = GuidText(m_pBranches->GetGuid());
    const std::string strLeaves = GuidText(m_pLeaves->GetGuid());
    const std::string strPath =
        EditedCopy("damaged.dvm",
                   [&](pugi::xml_document& cDoc)
                   {
                       pugi::xml_node cRoot = cDoc.child("Dravolith");
                       pugi::xml_node cLinks = cRoot.child("Links");
                       // A new link is a copy of the first one with both ends replaced, so it has
                       // all the parts a stored link has. The four calls share one identifier;
                       // none of these links is meant to be taken in.
                       const auto AddLink = [&](const std::string& strSource, const std::string& strTarget)
                       {
                           pugi::xml_node cLink = cLinks.append_copy(cLinks.first_child());
                           cLink.child("SourceGUID").text().set(strSource.c_str());
                           cLink.child("TargetGUID").text().set(strTarget.c_str());
                           cLink.child("GUID").text().set("AAAAAAAAAAAAAAAAAAAAAA==");
                       };
                       AddLink(strLeaves, strBranches);              // a cycle
                       AddLink(strBranches, strTree);                // the tree generator as a child
                       AddLink(strTree, strLeaves);                  // a second parent
                       AddLink(strTree, "bm90IGEgZ2VuZXJhdG9yIQ=="); // a missing end
                       // A second tree generator, and a second tree node.
                       pugi::xml_node cGenerators = cRoot.child("Generators");
                       cGenerators.append_copy(cGenerators.first_child())
                           .child("GUID")
                           .text()
                           .set("ZZZZZZZZZZZZZZZZZZZZZQ==");
                       pugi::xml_node cNodes = cRoot.child("Nodes");
                       // Held before anything is appended, since last_child() would afterwards
                       // return one of the additions. It is L1, the model for the orphan, the odd
                       // node and the stranger.
                       const pugi::xml_node cLeaf = cNodes.last_child();
                       cNodes.append_copy(cNodes.first_child());
                       // A node whose parent is not in the document, and one whose identifier is no identifier.
                       pugi::xml_node cOrphan = cNodes.append_copy(cLeaf);
                       cOrphan.child("ParentGUID").text().set("bm90IGEgbm9kZSBhdCBhbGwh");
                       cOrphan.child("GUID").text().set("b3JwaGFuIG5vZGUgaGVyZSE=");
                       pugi::xml_node cOdd = cNodes.append_copy(cLeaf);
                       cOdd.child("GUID").text().set("not base64");
                       cOdd.child("Name").text().set("Odd");
                       // A second node under the identifier of the second branch node.
                       cNodes.append_copy(cNodes.first_child().next_sibling().next_sibling());
                       // A leaf node that names the tree generator (a document whose identifiers repeat).
                       pugi::xml_node cStranger = cNodes.append_copy(cLeaf);
                       cStranger.child("GeneratorGUID").text().set(strTree.c_str());
                       cStranger.child("GUID").text().set("c3RyYW5nZXIgbm9kZSEhIQ==");
                       // An element of another kind in a list, and an object of no known kind.
                       cNodes.append_child("Gadget");
                   });
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    SysApp().Clear();
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CTreeModel& cModel = cLoaded.GetModel();
    // Tree, "Branches" and "Leaves" remain with their two original links, so the four added links
    // and the second tree generator are gone.
    EXPECT_EQ(3u, cModel.GetGenerators().size());
    ASSERT_EQ(2u, cModel.GetLinks().size());
    EXPECT_FALSE(cModel.HasCycle());
    std::vector<CGenerator*> vAncestors;
    // Index 2 is "Leaves", whose ancestors are "Branches" and the tree generator. The rejected
    // link from the tree generator straight to "Leaves" adds nothing to them.
    cModel.GetAllAncestorsOf(cModel.GetGenerators()[2], vAncestors);
    EXPECT_EQ(2u, vAncestors.size());
    for (const char* szLoss :
         {"1 links closing a cycle", "1 links giving the tree generator a parent",
          "1 links giving a generator a second parent", "1 links missing an end", "1 second tree generators",
          "1 second tree nodes", "1 nodes without their parent node",
          "1 identifiers that are not 16 bytes of Base64", "1 elements of another kind in an object list",
          "1 identifiers of a node read before", "1 nodes naming a generator of another kind"})
    {
        // A count of one means that the loss was met and that it was reported in a single line for
        // its kind.
        EXPECT_EQ(1, SysApp().Count(szLoss)) << szLoss;
    }
    // The node with the unreadable identifier is there under a fresh one.
    const std::vector<std::string> vNodes = NodeSummary(cModel);
    // Four nodes were built, so six means that two of the added ones were taken in and the others
    // left out. Six different identifiers in the set mean that the ones taken in do not share
    // theirs with a node already there.
    ASSERT_EQ(6u, vNodes.size());
    std::set<std::string> setGuids;
    for (const std::string& strNode : vNodes)
    {
        setGuids.insert(strNode.substr(0, strNode.find(' ')));
    }
    EXPECT_EQ(6u, setGuids.size());
}

TEST_F(DocumentFilesTest, AStrayGeneratorOfAnEarlierDeletionIsGoneAfterLoading)
{
    Build();
    // No link is made for this generator and no node given to it, so it is in the model's list but
    // nothing connects it to the tree. The save writes it; the load has to drop it and keep the
    // three connected generators and both links.
    CGenerator* pStray =
        CObjectManager::NewGenerator(&m_cDocument.GetModel(), m_cDocument.GetModel().GetNodeTemplate("Test"));
    pStray->SetName("Stray");
    pStray->m_eFadePolicy = 2;
    const std::string strPath = Path("stray.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));

    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    for (const CGenerator* pGenerator : cLoaded.GetModel().GetGenerators())
    {
        EXPECT_NE("Stray", pGenerator->GetName());
    }
    EXPECT_EQ(3u, cLoaded.GetModel().GetGenerators().size());
    EXPECT_EQ(2u, cLoaded.GetModel().GetLinks().size());
}

TEST_F(DocumentFilesTest, FailedSavesChangeNothingOfTheDocument)
{
    Build();
    const std::string strGood = Path("good.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strGood, false, false));
    // The good save cleared the modified mark, so it is set again, and SetWindowName then adds the
    // asterisk. That gives the failed saves a name, a mark and a title which they could wrongly
    // change.
    m_cDocument.SetModified(true);
    m_cDocument.SetWindowName();
    // The folder does not exist, so the file cannot be created, whichever kind of save tries it.
    const std::string strBad = Path("no such folder/tree.dvm");
    struct SCase
    {
        const char* m_szWhat;
        std::function<bool()> m_fnSave;
    };
    const SCase asCases[] = {
        {"save", [&] { return m_cDocument.SaveFile(strBad, false, false); }},
        {"save with assets", [&] { return m_cDocument.SaveFile(strBad, true, false); }},
        {"export data", [&] { return m_cDocument.SaveFile(strBad, false, true); }},
    };
    for (const SCase& sCase : asCases)
    {
        SysApp().Clear();
        EXPECT_FALSE(sCase.m_fnSave()) << sCase.m_szWhat;
        // A save that fails must not adopt the new path or clear the mark: the document would
        // otherwise be taken as stored in a file that does not exist.
        EXPECT_EQ(strGood, m_cDocument.GetCurrentFilename());
        EXPECT_EQ("good.dvm*", m_cDocument.GetWindowName());
        EXPECT_TRUE(m_cDocument.IsModified());
        EXPECT_TRUE(SysApp().Contains("<alert>There was an error saving to the file [" + strBad + "]\n"));
    }
    SysApp().Clear();
    // While autosaving the failure is reported through the return value alone, with no message.
    // The flag is switched off again because the next part expects an alert.
    SysApp().SetAutoSaving(true);
    EXPECT_FALSE(m_cDocument.SaveFile(strBad, false, false));
    EXPECT_TRUE(SysApp().Messages().empty()) << "autosave failures are the caller's to report";
    SysApp().SetAutoSaving(false);

    // Without any file name there is nothing to save to.
    CTreeDocument cNew;
    SysApp().Clear();
    EXPECT_FALSE(cNew.SaveFile("", false, false));
    EXPECT_TRUE(SysApp().Contains("<alert>There was an error saving to the file []\n"));
}

TEST_F(DocumentFilesTest, AnAutosaveLeavesTheDocumentAsItWasAndHasNoThumbnail)
{
    Build();
    CThumbnailNotices cNotices;
    // Six bytes, two given as escapes and the four letters, with the length passed explicitly; the
    // size written by the plain save further down is this 6.
    cNotices.m_strThumbnail = std::string("\xff\xd8jpeg", 6);
    CModelServicesScope cScope(&cNotices);
    m_cDocument.SetModified(true);
    SysApp().SetAutoSaving(true);
    const std::string strBackup = Path("backup.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strBackup, false, false));
    SysApp().SetAutoSaving(false);
    // The path is the one from Build's own save: the backup was written elsewhere without becoming
    // the document's file, and the unsaved changes still count as unsaved.
    EXPECT_EQ(Path("first.dvm"), m_cDocument.GetCurrentFilename());
    EXPECT_TRUE(m_cDocument.IsModified());
    pugi::xml_document cDoc;
    cDoc.load_string(DocumentText(strBackup).c_str());
    EXPECT_FALSE(cDoc.child("Dravolith").child("ThumbnailSize"));

    // A plain save takes the thumbnail from the view.
    const std::string strSaved = Path("saved.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strSaved, false, false));
    // Loading into the same pugixml document discards its former content, so the checks below see
    // the second file only.
    cDoc.load_string(DocumentText(strSaved).c_str());
    EXPECT_EQ(6, cDoc.child("Dravolith").child("ThumbnailSize").text().as_int());
    EXPECT_EQ(strSaved, m_cDocument.GetCurrentFilename());
    EXPECT_FALSE(m_cDocument.IsModified());
}

TEST_F(DocumentFilesTest, WithoutAViewTheThumbnailIsEmpty)
{
    Build();
    const std::string strPath = Path("plain.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    pugi::xml_document cDoc;
    cDoc.load_string(DocumentText(strPath).c_str());
    EXPECT_EQ(0, cDoc.child("Dravolith").child("ThumbnailSize").text().as_int(-1));
    // child_value() gives an empty string for a missing node as well, so the element's presence is
    // asserted first; only then does the empty text mean an empty thumbnail.
    ASSERT_TRUE(cDoc.child("Dravolith").child("Thumbnail"));
    EXPECT_STREQ("", cDoc.child("Dravolith").child("Thumbnail").child_value());
}

TEST_F(DocumentFilesTest, AnExportSaveAddsTheTextureFormatWhichLoadsBack)
{
    Build();
    // Without export services installed the document's own setting is what the export save writes,
    // and it comes back in another document through GetDveExportData.
    m_cDocument.SetTextureSaveFormat("TGA");
    const std::string strPath = Path("engine.dve");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, true));
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    std::string strFormat;
    cLoaded.GetDveExportData(strFormat);
    EXPECT_EQ("TGA", strFormat);

    // With the export manager's services installed, its current format is written.
    class CManagerFormat : public CExportServices
    {
    public:
        std::string GetTextureSaveFormat(const std::string&) override { return "DDS"; }
    };
    CManagerFormat cFormat;
    // Starts from the services now in place and replaces one pointer, so the others stay
    // available. cFormat is declared before the scope and so outlives it; the scope must not refer
    // to a destroyed object.
    SModelServices sServices = ModelServices();
    sServices.m_pExport = &cFormat;
    CModelServicesScope cScope(sServices);
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, true));
    pugi::xml_document cDoc;
    cDoc.load_string(DocumentText(strPath).c_str());
    EXPECT_STREQ("DDS", cDoc.child("Dravolith").child("DVE").child("TextureSaveFormat").child_value());
    // The same path is written again without export, although the services are still installed, so
    // the flag of the save alone decides about the block.
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    cDoc.load_string(DocumentText(strPath).c_str());
    EXPECT_FALSE(cDoc.child("Dravolith").child("DVE")) << "only an export save writes the block";
}

TEST_F(DocumentFilesTest, TheSceneUnitWarningNeedsTheUserInterface)
{
    Build();
    SysApp().SetManHeight(1.8f);
    const std::string strPath = Path("metres.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    // The height at load time differs from the 1.8 stored in the file, which is the situation the
    // warning is for. Without a difference the empty list below would say nothing about the user
    // interface.
    SysApp().SetManHeight(6.0f);
    CThumbnailNotices cNotices;
    CModelServicesScope cScope(&cNotices);
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    // The test services run without a user interface, as the command line does.
    EXPECT_TRUE(cNotices.m_vWarnings.empty());
    // The unit is taken from the document even though no warning was raised about it.
    EXPECT_FLOAT_EQ(1.8f, cLoaded.GetSceneUnitScale());
}

TEST_F(DocumentFilesTest, AnotherNumericLocaleWritesAndReadsTheSameDocument)
{
    Build();
    // 0.625 is 5/8 and exact in binary, so its text has no rounding in it and the search for
    // "0,625" looks for exactly what a comma locale would make of it.
    m_pBranches->CreateProperty("Test:Ratio", ORL_REAL, true)->SetAsDouble(0.625);
    const std::string strC = Path("first.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strC, false, false));
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call. It is needed to put the locale back.
    const std::string strPrevious = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale returns null and changes nothing, so the skip below leaves no locale
    // behind that would have to be restored.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
    {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    // The same file name in another folder, since a document is named after its file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("comma"))));
    const std::string strComma = Path("comma/first.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strComma, false, false));
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    // The result is only stored here. The locale belongs to the whole process, so it is put back
    // before the assertion, which could leave the test early.
    const bool bLoaded = cLoaded.LoadFile(strComma);
    std::setlocale(LC_NUMERIC, strPrevious.c_str());
    ASSERT_TRUE(bLoaded);
    EXPECT_EQ(DocumentText(strC), DocumentText(strComma));
    EXPECT_EQ(std::string::npos, DocumentText(strComma).find("0,625"));
}

TEST_F(DocumentFilesTest, FileStatisticsComeFromTheStatisticsBlock)
{
    // Build is not called: the statistics are replaced in the file, so an empty model will do.
    const std::string strPath = EditedCopy("stats.dvm",
                                           [](pugi::xml_document& cDoc)
                                           {
                                               pugi::xml_node cStats =
                                                   cDoc.child("Dravolith").child("Statistics");
                                               cStats.child("TotalTriangles").text().set(1234);
                                               cStats.child("Bounds").attribute("MaxZ").set_value("7.5");
                                               cStats.child("Bounds").remove_attribute("MinX");
                                           });
    int nTotal = -1;
    OrlBox3 cBounds;
    ASSERT_TRUE(CTreeDocument::GetFileStats(strPath, nTotal, cBounds));
    // The values come from the file's block, not from a model, since no document is loaded:
    // GetFileStats is static. The removed MinX attribute reads as 0 and does not make the call
    // fail.
    EXPECT_EQ(1234, nTotal);
    EXPECT_FLOAT_EQ(7.5f, cBounds.m_vecMax.z);
    EXPECT_FLOAT_EQ(0.0f, cBounds.m_vecMin.x);

    // Reset to -1 so that a failed call which still wrote to the output would be noticed.
    nTotal = -1;
    EXPECT_FALSE(CTreeDocument::GetFileStats(Path("missing.dvm"), nTotal, cBounds));
    EXPECT_EQ(-1, nTotal);
}

TEST(IncrementalNames, NumberAndExtensionComeFromTheFileNameAlone)
{
    // The digits after the last underscore of the file name are the number; a tail that is not all
    // digits, as in "tree_v2", belongs to the name and gets "_001" behind it. An empty tail counts
    // as no number yet. Dots and underscores in folders play no part, with either kind of slash,
    // and a name without an extension still ends in a dot.
    const std::pair<const char*, const char*> asCases[] = {
        {"tree.dvm", "tree_001.dvm"},
        {"tree_001.dvm", "tree_002.dvm"},
        {"tree_v2.dvm", "tree_v2_001.dvm"},
        {"tree_099.dvm", "tree_100.dvm"},
        {"tree_999.dvm", "tree_1000.dvm"},
        {"tree_.dvm", "tree_001.dvm"},
        {"tree_final.dvm", "tree_final_001.dvm"},
        {"tree", "tree_001."},
        {"/my.models/tree", "/my.models/tree_001."},
        {"/my_models/tree.dvm", "/my_models/tree_001.dvm"},
        {"C:\\a_1\\tree.dvm", "C:\\a_1\\tree_001.dvm"},
        {"tree_99999999999999999999.dvm", "tree_100000000000000000000.dvm"},
        {"tree_0000000000000000000041.dvm", "tree_042.dvm"},
    };
    // The number is padded to three digits and grows beyond them: 099 gives 100, 999 gives 1000.
    // Superfluous zeros go first, so the long one ending in 41 becomes 042. Twenty nines are more
    // than a 64-bit integer holds and must still count up without wrapping.
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(sCase.second, CTreeDocument::NextIncrementalName(sCase.first)) << sCase.first;
    }
}

TEST_F(DocumentFilesTest, AnIncrementalSaveTakesTheNextFreeNumber)
{
    CTreeDocument cUnsaved;
    // A document with no file has no name to count from, so the save is refused with its own alert
    // and the title stays that of a new document.
    SysApp().Clear();
    EXPECT_FALSE(cUnsaved.SaveIncremental());
    EXPECT_TRUE(SysApp().Contains("<alert>Cannot save incremental version with no current save file.\n"));
    EXPECT_EQ("New Dravolith", cUnsaved.GetWindowName());

    Build();
    ASSERT_TRUE(m_cDocument.SaveFile(Path("tree.dvm"), false, false));
    m_cDocument.SetModified(true);
    // "tree.dvm" has no number, so the first incremental save goes to "tree_001.dvm". It is a real
    // save: the document moves to the new file and its mark is cleared.
    ASSERT_TRUE(m_cDocument.SaveIncremental());
    EXPECT_EQ(Path("tree_001.dvm"), m_cDocument.GetCurrentFilename());
    EXPECT_FALSE(m_cDocument.IsModified());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("tree_001.dvm"))));

    // The next name is taken: nothing is written, the document keeps its name.
    WriteText(Path("tree_002.dvm"), "taken");
    SysApp().Clear();
    EXPECT_FALSE(m_cDocument.SaveIncremental());
    EXPECT_TRUE(SysApp().Contains("<alert>Incremented file already exists. File not saved.\n"));
    EXPECT_EQ(Path("tree_001.dvm"), m_cDocument.GetCurrentFilename());
    // The file is read back because the return value and alert alone would not show that the
    // content of the existing file was left untouched.
    std::ifstream cIn(Path("tree_002.dvm"));
    std::string strText((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ("taken", strText);
}

TEST(DocumentVersions, OnlyLaterVersionsThanThisOneAreNewer)
{
    // The rows are compared against 9.5.1: 9.5.2 and 9.6 are newer, 9.5.1 itself is not. A missing
    // part counts as lower or equal, so "9.5" and "9" are not newer while "10" is. Blanks around a
    // number do no harm, and an empty or wordy text gives no alert.
    const std::pair<const char*, bool> asCases[] = {
        {"9.5.1 ", false}, {"9.5.2", true},  {"9.6", true},   {"9.5", false},     {"9", false},
        {"10", true},      {"8.9.9", false}, {"", false},     {"abc", false},     {"9.5. 7 ", true},
        {"9.x.3", false},  {"10.0.0", true}, {"9.6.0", true}, {" 9 .5.1", false},
    };
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(sCase.second, FileVersionIsNewer(sCase.first)) << "[" << sCase.first << "]";
    }
}

TEST(DocumentVersions, FrondCollisionIsFixedForVersionsEightZeroAndEightOne)
{
    // Major 8 with minor 0 or 1 needs the fix, whatever the third part says, even with text behind
    // it as in "8.1.9 beta". A bare "8" has no minor number and does not count, although 8.0
    // would.
    const std::pair<const char*, bool> asCases[] = {
        {"8.0.3", true},  {"8.1", true},    {"8.2.0", false}, {"8", false},
        {"7.1.0", false}, {"9.0.0", false}, {"", false},      {"8.1.9 beta", true},
    };
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(sCase.second, NeedToFixFrondCollision820(sCase.first)) << "[" << sCase.first << "]";
    }
}
} // namespace

namespace
{
// The test kind under the type name of leaves.
class CLeafKind : public dvtest::CTestNode
{
public:
    // The type name is the one thing that differs from the test node, so differences in loading
    // between the two kinds come from the name.
    std::string GetType() const override { return "Leaf"; }
};

TEST_F(DocumentFilesTest, TheHeaderDecidesAboutTheVersionAlertAndTheWindRecovery)
{
    Build();
    struct SCase
    {
        const char* m_szVersion;
        const char* m_szRecoverWind;
        bool m_bAlert;
        int m_nMode;
    };
    // The wind object's old algorithm 4 gives mode 1 when the wind is recovered; the stored mode 3 marks
    // no recovery.
    m_cDocument.GetModel().GetFan()->GetProperty("Settings:Algorithm")->SetAsInt(4);
    m_cDocument.GetModel().GetFan()->GetProperty("Settings:Mode")->SetAsInt(3);
    // Each row pairs a version with a wind flag. A newer version raises the alert, and a missing
    // one does not. The mode stays 3 where the flag says "false" and becomes 1 where it says
    // "TRUE" in capitals or where the element is absent, so recovery is what happens without a
    // clear no.
    const SCase asCases[] = {
        {"9.5.1 ", "false", false, 3},
        {"9.6.0", "false", true, 3},
        {"10.0.0", nullptr, true, 1},
        {nullptr, "TRUE", false, 1},
    };
    for (const SCase& sCase : asCases)
    {
        const std::string strPath =
            EditedCopy("header.dvm",
                       [&](pugi::xml_document& cDoc)
                       {
                           pugi::xml_node cRoot = cDoc.child("Dravolith");
                           if (sCase.m_szVersion != nullptr)
                               cRoot.attribute("VersionString").set_value(sCase.m_szVersion);
                           else
                               cRoot.remove_attribute("VersionString");
                           if (sCase.m_szRecoverWind != nullptr)
                               cRoot.child("RecoverWindFromV8").text().set(sCase.m_szRecoverWind);
                           else
                               cRoot.remove_child("RecoverWindFromV8");
                       });
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        // Taken before the load and read after it, so the document has to fill the wind object it
        // already has.
        CFan* pFan = cLoaded.GetModel().GetFan();
        SysApp().Clear();
        ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, false)) << sCase.m_szVersion;
        // Counting the full message with the path also covers the rows without an alert, where the
        // expected count is 0.
        EXPECT_EQ(
            sCase.m_bAlert ? 1 : 0,
            SysApp().Count("<alert>File [" + strPath +
                           "] was created in a newer version of Dravolith and may not load correctly.\n"))
            << (sCase.m_szVersion != nullptr ? sCase.m_szVersion : "no version");
        EXPECT_EQ(sCase.m_nMode, pFan->GetProperty("Settings:Mode")->GetAsInt());
    }
}

TEST_F(DocumentFilesTest, OpeningWithComputingOffLeavesTheModelUncomputed)
{
    Build();
    const std::string strPath = Path("tree.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    // The last argument is the switch for opening without computing; the model must come out of
    // the load with computing still off.
    ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, true));
    EXPECT_TRUE(cLoaded.GetModel().IsComputeOff());
}

TEST_F(DocumentFilesTest, AReadDuringAnotherSerializationIsRefusedAndTheLockStaysWithItsHolder)
{
    Build();
    const std::string strPath = Path("tree.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    // The test takes the lock itself and so plays the part of another save or load that is under
    // way.
    ASSERT_TRUE(m_cDocument.CheckWorkingLock());
    SysApp().Clear();
    EXPECT_FALSE(m_cDocument.LoadFile(strPath));
    EXPECT_EQ(
        (std::vector<std::string>{"<error>Serializer should not be used during another serialization.\n",
                                  "<alert>File [" + strPath +
                                      "] cannot be loaded while another load or save is under way.\n"}),
        SysApp().Messages());
    EXPECT_FALSE(m_cDocument.IsLoading());
    // A refused load must not release a lock it did not get. The lock is still held, so this call
    // returns false and takes nothing; the one release below is enough.
    EXPECT_FALSE(m_cDocument.CheckWorkingLock()) << "the lock stays taken";
    m_cDocument.ReleaseWorkingLock();
}

// A generator element with the given properties, each (element name, property name, value).
std::string GeneratorElement(const std::string& strType,
                             const std::vector<std::pair<std::string, std::string>>& vProperties,
                             const std::string& strElement = "Generator")
{
    // The object's name is fixed to "Pull", which the force import relies on. Types, names and
    // values go into the text unescaped, so the callers pass texts without markup characters.
    std::string strXml =
        "<Dravolith><Generators><" + strElement + " Type=\"" + strType + "\"><Name>Pull</Name><Properties>";
    for (const auto& sProperty : vProperties)
    {
        strXml += "<Property><Name>" + sProperty.first + "</Name><Value>" + sProperty.second +
                  "</Value></Property>";
    }
    return strXml + "</Properties></" + strElement + "></Generators></Dravolith>";
}

// Loads the single element of the string onto pTarget (null: creates) with the remap.
OrlPropertyContainer* LoadElement(CTreeDocument& cDocument, const std::string& strXml, CGenerator* pTarget,
                                  SAssetImportRemap* pRemap)
{
    OrlMasterXMLInterface cXml;
    EXPECT_TRUE(cXml.LoadDataFromString(strXml));
    // Three moves place the cursor: on the root, on "Generators" and on the one element in it.
    // LoadObject reads from the element the cursor stands on.
    cXml.MoveToRootNode();
    cXml.MoveToFirstChildNode();
    cXml.MoveToFirstChildNode();
    return cDocument.LoadObject(&cXml, false, false, pTarget, pRemap);
}

TEST_F(DocumentFilesTest, AnImportTranslatesAssetReferencesAndForceNames)
{
    CGenerator* pGenerator =
        CObjectManager::NewGenerator(&m_cDocument.GetModel(), m_cDocument.GetModel().GetNodeTemplate("Test"));
    const char* const aszIntegers[] = {
        "Materials:Branch:Material", "Leaves:Type:2:Geometry", "Masks:Mask",
        "Displacement:Source",       "Materials:Branch:Count", "Mesh:Material:Material"};
    for (const char* szName : aszIntegers)
    {
        // -5 is in none of the tables and is not among the stored numbers, so a property that
        // still has it afterwards was left alone by the import.
        pGenerator->CreateProperty(szName, ORL_INTEGER, true)->SetAsInt(-5);
    }
    pGenerator->CreateProperty("Collision:Include forces", ORL_STRING, true);
    SAssetImportRemap sRemap;
    // Three tables share the key 3 with different results, 30, 31 and 32, so looking in the wrong
    // table gives a wrong number. The mask table knows only 4, and no table knows 9, which gives
    // two cases of a missing key.
    sRemap.m_mapMaterials = {{3u, 30u}};
    sRemap.m_mapMeshes = {{3u, 31u}};
    sRemap.m_mapMasks = {{4u, 41u}};
    sRemap.m_mapRoughness = {{3u, 32u}};
    const std::string strXml = GeneratorElement("Test", {{"Materials:Branch:Material", "3"},
                                                         {"Leaves:Type:2:Geometry", "3"},
                                                         {"Masks:Mask", "3"},
                                                         {"Displacement:Source", "3"},
                                                         {"Materials:Branch:Count", "3"},
                                                         {"Mesh:Material:Material", "9"},
                                                         {"Collision:Include forces", "Pull"}});
    LoadElement(m_cDocument, strXml, pGenerator, &sRemap);
    const auto Int = [&](const char* szName) { return pGenerator->GetProperty(szName)->GetAsInt(); };
    EXPECT_EQ(30, Int("Materials:Branch:Material"));
    EXPECT_EQ(31, Int("Leaves:Type:2:Geometry"));
    EXPECT_EQ(-5, Int("Masks:Mask")) << "3 is no key of the mask table: the value stays";
    EXPECT_EQ(32, Int("Displacement:Source"));
    EXPECT_EQ(3, Int("Materials:Branch:Count")) << "no row matches: the stored number is set";
    EXPECT_EQ(-5, Int("Mesh:Material:Material"));
    // The list of forces is noted with its stored text, "Pull", next to the property. A force may
    // come in under another name, as the next step shows, and the note lets the text be matched
    // with the new name later.
    ASSERT_EQ(1u, sRemap.m_vForceContainerProps.size());
    EXPECT_EQ("Pull", sRemap.m_vForceContainerProps[0].second);

    // An imported force records the name it received.
    CObjectManager::NewForceObject(&m_cDocument.GetModel(), CForceObject::FORCE_DIRECTION)->SetName("Pull");
    // The model already has a force named "Pull" when another of that name is imported. Whatever
    // name the new one ends up with, both maps lead from the stored name to it, once plain and
    // once with the "Forces:" prefix.
    auto* pForce = dynamic_cast<CForceObject*>(
        LoadElement(m_cDocument, GeneratorElement("", {}, "Force"), nullptr, &sRemap));
    ASSERT_NE(nullptr, pForce);
    EXPECT_EQ(pForce->GetName(), sRemap.m_mapForceNames["Pull"]);
    EXPECT_EQ("Forces:" + pForce->GetName(), sRemap.m_mapForcePropertyNames["Forces:Pull"]);
}

TEST_F(DocumentFilesTest, LeavesFacingTheCameraAreOrientedAsSuch)
{
    CNode* pTemplate = m_cDocument.GetModel().AddNodeTemplate(std::make_unique<CLeafKind>());
    CGenerator* pLeaves = CObjectManager::NewGenerator(&m_cDocument.GetModel(), pTemplate);
    // Both generators get the same two properties and an orientation of 0 and load the same stored
    // flag; their node kinds are the only difference that matters here.
    pLeaves->CreateProperty("Meshes:Face camera", ORL_BOOLEAN, true);
    pLeaves->CreateProperty("Meshes:Orientation", ORL_INTEGER, true)->SetAsInt(0);
    CGenerator* pOther =
        CObjectManager::NewGenerator(&m_cDocument.GetModel(), m_cDocument.GetModel().GetNodeTemplate("Test"));
    pOther->CreateProperty("Meshes:Face camera", ORL_BOOLEAN, true);
    pOther->CreateProperty("Meshes:Orientation", ORL_INTEGER, true)->SetAsInt(0);

    LoadElement(m_cDocument, GeneratorElement("Leaf", {{"Meshes:Face camera", "true"}}), pLeaves, nullptr);
    LoadElement(m_cDocument, GeneratorElement("Test", {{"Meshes:Face camera", "true"}}), pOther, nullptr);
    // The flag turns the orientation of the leaf generator from 0 to 2. The file has no
    // orientation value, so the 2 comes from the load's own step for leaves, and the other kind
    // keeps its 0.
    EXPECT_EQ(2, pLeaves->GetProperty("Meshes:Orientation")->GetAsInt());
    EXPECT_EQ(0, pOther->GetProperty("Meshes:Orientation")->GetAsInt());
}

TEST_F(DocumentFilesTest, RelativeFileNamesAreResolvedAgainstTheDocumentsFolder)
{
    CGenerator* pGenerator =
        CObjectManager::NewGenerator(&m_cDocument.GetModel(), m_cDocument.GetModel().GetNodeTemplate("Test"));
    pGenerator->CreateProperty("Texture:Relative", ORL_FILENAME, true);
    pGenerator->CreateProperty("Texture:Starred", ORL_FILENAME, true);
    // The argument is the path of the file; names are resolved against the folder part,
    // "/models/oak/".
    m_cDocument.SetPathToFileFolder("/models/oak/tree.dvm");
    LoadElement(
        m_cDocument,
        GeneratorElement("Test", {{"Texture:Relative", "bark.png"}, {"Texture:Starred", "*bark.png"}}),
        pGenerator, nullptr);
    m_cDocument.ClearPathToApp();
    // The plain name is joined to the folder. A leading star marks a name to be left as it is: the
    // star is taken off and no folder is put in front. Both results were stored during the load,
    // since the path is cleared before they are read.
    EXPECT_EQ("/models/oak/bark.png", pGenerator->GetProperty("Texture:Relative")->GetAsString());
    EXPECT_EQ("bark.png", pGenerator->GetProperty("Texture:Starred")->GetAsString());
}
} // namespace

namespace
{
// A document that records what the window layer is told of a save or a load.
class CRecordingDocument : public CTreeDocument
{
public:
    // The overrides record the calls and do not pass them on to CTreeDocument, so this document
    // keeps no held copies to revert to.
    void HoldProperties(CGenerator* pGenerator) override { m_vHeld.push_back(pGenerator->GetName()); }
    void AddObject(const OrlDisplayObject* pObject) override { m_vAdded.push_back(pObject->GetType()); }
    std::vector<std::string> m_vHeld;
    std::vector<std::string> m_vAdded;
};

TEST_F(DocumentFilesTest, SavesAndLoadsHoldEveryGeneratorsPropertiesAndShowTheSceneObjects)
{
    Build();
    const std::string strPath = Path("tree.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    CRecordingDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    // The tree generator is included and the order is that of the file. The four added objects are
    // the force, the collision object, the camera and the projector that Build made, one of each.
    EXPECT_EQ((std::vector<std::string>{"Tree", "Branches", "Leaves"}), cLoaded.m_vHeld);
    EXPECT_EQ(4u, cLoaded.m_vAdded.size());
    // Emptied after the load, so what follows counts the saves alone: none for the autosave, three
    // for the plain save.
    cLoaded.m_vHeld.clear();
    SysApp().SetAutoSaving(true);
    ASSERT_TRUE(cLoaded.SaveFile(Path("backup.dvm"), false, false));
    SysApp().SetAutoSaving(false);
    EXPECT_TRUE(cLoaded.m_vHeld.empty()) << "an autosave holds nothing";
    ASSERT_TRUE(cLoaded.SaveFile(Path("saved.dvm"), false, false));
    EXPECT_EQ(3u, cLoaded.m_vHeld.size());
}
} // namespace

namespace
{
// The value element of a property of the light in a document.
pugi::xml_node LightValue(pugi::xml_document& cDoc, const char* szName)
{
    for (pugi::xml_node cProperty : cDoc.document_element().child("Light").child("Properties").children())
    {
        if (std::string(cProperty.child("Name").text().as_string()) == szName)
        {
            return cProperty.child("Value");
        }
    }
    // A null node for a name the light does not have. Setting a text on it does nothing in
    // pugixml, so a misspelt name leaves the file undamaged and the counting checks of the test
    // fail.
    return pugi::xml_node();
}
} // namespace

TEST_F(DocumentFilesTest, TheLightComesBackAndAnOlderLightGetsTheFirstPreset)
{
    Build();
    OrlLight& cLight = *m_cDocument.GetModel().GetLight();
    cLight.GetProperty("Environment:Directional:Intensity")->SetAsDouble(3.5);
    cLight.SetShadowQuality(4);
    const std::string strPath = Path("light.dvm");
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    {
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, false));
        OrlLight& cBack = *cLoaded.GetModel().GetLight();
        // The getters are derived from the properties: the intensity of 3.5 appears as the light
        // scale and shadow quality 4 as a resolution of 8192. Checking them shows that the load
        // also brought the light's working values up to date.
        EXPECT_FLOAT_EQ(cBack.GetLightScale(), 3.5f);
        EXPECT_EQ(cBack.GetShadowResolution(), 8192);
        EXPECT_EQ(cBack.GetHost(), &cLoaded.GetModel());
    }

    // A light of an older version, with values out of range or no numbers: the document loads, such values
    // stay the light's own with one line each, and the first preset is applied.
    const std::string strOld =
        EditedCopy("old_light.dvm",
                   [](pugi::xml_document& cDoc)
                   {
                       // The missing "UpdatedTo9" mark is what makes the light count as one of an
                       // older version, so the first preset is applied on top of what was read.
                       cDoc.document_element().child("Light").child("Extra").remove_child("UpdatedTo9");
                       LightValue(cDoc, "Shadows:Quality").text().set("99");
                       LightValue(cDoc, "Ambient Occlusion:Min").text().set("nan");
                   });
    CTreeDocument cOld;
    Prepare(cOld);
    SysApp().Clear();
    ASSERT_TRUE(cOld.LoadFile(strOld, false, nullptr, false));
    OrlLight& cOldLight = *cOld.GetModel().GetLight();
    // The text "nan" gives one line, and the property keeps the light's own 0.25. The quality of
    // 99 ends within its range, at 5 or below.
    EXPECT_EQ(SysApp().Count("Ambient Occlusion:Min"), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(cOldLight.GetProperty("Ambient Occlusion:Min")->GetAsDouble()), 0.25f);
    EXPECT_LE(cOldLight.GetProperty("Shadows:Quality")->GetAsInt(), 5);
    ASSERT_FALSE(cOldLight.GetPresets().empty());
    EXPECT_FLOAT_EQ(cOldLight.GetLightScale(), cOldLight.GetPresets()[0].m_fDirectionalIntensity);
}

// A damaged force and collision object: a kind no force has, behaviour sets sharing an id, values that
// are not numbers or too large for their ranges. The document loads and computes, and the objects hold
// values they can work with.
TEST_F(DocumentFilesTest, DamagedForcesAndCollisionObjectsLoadAndComputeWithUsableValues)
{
    Build();
    // Sets the value of the first property with the name, or adds the property when the object has
    // none, which the behaviour rows further down need.
    const auto fnSet = [](pugi::xml_node cObject, const char* szName, const char* szValue)
    {
        for (pugi::xml_node cProperty : cObject.child("Properties").children())
        {
            if (std::string(cProperty.child("Name").text().as_string()) == szName)
            {
                cProperty.child("Value").text().set(szValue);
                return;
            }
        }
        pugi::xml_node cProperty = cObject.child("Properties").append_child("Property");
        cProperty.append_child("Name").text().set(szName);
        cProperty.append_child("Value").text().set(szValue);
    };
    const std::string strPath =
        EditedCopy("damaged-forces.dvm",
                   [&](pugi::xml_document& cDoc)
                   {
                       pugi::xml_node cRoot = cDoc.child("Dravolith");
                       pugi::xml_node cForce = cRoot.child("Forces").child("Force");
                       fnSet(cForce, "Force:Type", "42");
                       fnSet(cForce, "Force:Strength", "nan");
                       // 1e39 is a valid double but above the largest float, about 3.4e38, so it
                       // would turn into infinity if it were narrowed unchecked.
                       fnSet(cForce, "Transform:Translation:X", "1e39");
                       fnSet(cForce, "Attenuation:Distance", "-inf");
                       // A geometry force whose two sets share an id.
                       pugi::xml_node cGeometry = cRoot.child("Forces").append_copy(cForce);
                       cGeometry.child("Name").text().set("Shape");
                       cGeometry.child("GUID").text().set("AAAAAAAAAAAAAAAAAAAAAQ==");
                       fnSet(cGeometry, "Force:Type", "6");
                       // The row count has to be set to 2 as well: the rows are stored as separate
                       // properties, "Set 0" and "Set 1", and the count tells how many of them
                       // belong to the list.
                       for (pugi::xml_node cProperty : cGeometry.child("Properties").children())
                       {
                           if (std::string(cProperty.child("Name").text().as_string()) == "Behavior:Actions")
                           {
                               cProperty.child("MultiPropertyChildren").text().set("2");
                           }
                       }
                       for (int nRow = 0; nRow < 2; ++nRow)
                       {
                           const std::string strPrefix = "Behavior:Actions:Set " + std::to_string(nRow);
                           fnSet(cGeometry, (strPrefix + ":Hidden ID").c_str(), "3");
                           fnSet(cGeometry, (strPrefix + ":Name").c_str(), "Twice");
                       }
                       pugi::xml_node cCollision = cRoot.child("CollisionObjects").child("CollisionObject");
                       fnSet(cCollision, "Collision object:Type", "1");
                       fnSet(cCollision, "Collision object:Radius", "1e39");
                       fnSet(cCollision, "Collision object:Height", "nan");
                   });
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    SysApp().Clear();
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CTreeModel& cModel = cLoaded.GetModel();
    ASSERT_EQ(2u, cModel.GetForceObjects().size());
    CForceObject* pForce = cModel.GetForceObjects()[0];
    // The unknown kind reads as the first kind; the stored name stays.
    EXPECT_EQ(CForceObject::FORCE_DIRECTION, pForce->GetForceType());
    EXPECT_EQ("Pull", pForce->GetName());
    CForceObject* pGeometry = cModel.GetForceObjects()[1];
    EXPECT_EQ("Shape", pGeometry->GetName());
    // Invalidated first so that the computation really runs with the loaded values.
    cModel.Invalidate();
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    for (CForceObject* pEach : cModel.GetForceObjects())
    {
        // A single infinite or nan component would spread to whatever is computed from it, so each
        // of the three is checked, for the axis and for the result of Compute.
        const OrlVec3& vecAxis = pEach->GetComputeAxis();
        EXPECT_TRUE(std::isfinite(vecAxis.x) && std::isfinite(vecAxis.y) && std::isfinite(vecAxis.z));
        OrlVec3 vecOut(9.0f, 9.0f, 9.0f);
        const OrlMatrix3 matIdentity(true);
        pEach->Compute(false, 2, 1.0f, OrlVec3(0, 0, 0), matIdentity, OrlVec3(1, 2, 3), matIdentity,
                       OrlVec3(0, 0, 1), OrlVec3(0, 0, 0), vecOut, 0);
        EXPECT_TRUE(std::isfinite(vecOut.x) && std::isfinite(vecOut.y) && std::isfinite(vecOut.z));
    }
    // The later set that repeated the id has one of its own.
    const std::vector<CForceObject::SBehavior>& vSets = pGeometry->GetBehaviorTable();
    ASSERT_EQ(2u, vSets.size());
    // The first set keeps the repeated id of 3 and the second is given another, so an id leads to
    // one set.
    EXPECT_EQ(3, vSets[0].m_nHiddenId);
    EXPECT_NE(3, vSets[1].m_nHiddenId);

    ASSERT_EQ(1u, cModel.GetCollisionObjects().size());
    CCollisionObject* pCollision = cModel.GetCollisionObjects()[0];
    EXPECT_TRUE(pCollision->IsCapsule());
    // The stored height was "nan" and the radius too large for a float; the height in use has to
    // be finite. With a tiny second argument the stack count must still come out as at least 1 and
    // not as the result of an overflow.
    EXPECT_TRUE(std::isfinite(pCollision->GetHeight()));
    EXPECT_GE(CCollisionObject::CapsuleStacks(pCollision->GetHeight(), 1e-30f), 1);
}

// The stored texts of one of the force's properties, each element once more than the last (a repeated
// element of a name that one property has goes to that property in turn).
void SetForceValues(pugi::xml_document& cDoc, const char* szName, const std::vector<std::string>& vTexts)
{
    pugi::xml_node cProperties = cDoc.child("Dravolith").child("Forces").child("Force").child("Properties");
    for (pugi::xml_node cProperty : cProperties.children())
    {
        if (std::string(cProperty.child("Name").text().as_string()) == szName)
        {
            // The stored element goes away first so that the texts in vTexts are the only ones for
            // this name. The loop ends right after the removal because its iterator pointed at the
            // removed node.
            cProperties.remove_child(cProperty);
            break;
        }
    }
    for (const std::string& strText : vTexts)
    {
        pugi::xml_node cProperty = cProperties.append_child("Property");
        cProperty.append_child("Name").text().set(szName);
        cProperty.append_child("Value").text().set(strText.c_str());
    }
}

// A damaged value (text that is no value of its kind, empty text, a value outside the property's range)
// loads as it always did, with one warning that names the property, the stored text and the value used.
TEST_F(DocumentFilesTest, EachDamagedValueLoadsWithOneWarningNamingWhatWasUsed)
{
    Build();
    struct SCase
    {
        const char* szProperty;
        const char* szText;
        const char* szWarning;
        double dLoaded;
    };
    // The rows show which value is used: the number a text begins with, so "2.5cm" gives 2.5 and
    // "12abc" gives 12; 0 when there is none; the nearest end of the range for a number outside
    // it, so -3 gives 0. A boolean that is neither word becomes false.
    const SCase aCases[] = {
        {"Force:Strength", "abc",
         "Property [Force:Strength] holds \"abc\", which is not a number; 0 was used.", 0.0},
        {"Force:Strength", "", "Property [Force:Strength] holds \"\", which is not a number; 0 was used.",
         0.0},
        {"Force:Strength", "2.5cm",
         "Property [Force:Strength] holds \"2.5cm\", which is not a number; 2.5 was used.", 2.5},
        {"Attenuation:Distance", "-3",
         "Property [Attenuation:Distance] holds \"-3\", outside its range; 0 was used.", 0.0},
        {"Animation:Duration", "-1",
         "Property [Animation:Duration] holds \"-1\", outside its range; 0 was used.", 0.0},
        {"Animation:Duration", "",
         "Property [Animation:Duration] holds \"\", which is not a whole number; 0 was used.", 0.0},
        {"Animation:Duration", "12abc",
         "Property [Animation:Duration] holds \"12abc\", which is not a whole number; 12 was used.", 12.0},
        {"Force:Enabled", "yes",
         "Property [Force:Enabled] holds \"yes\", which is not true or false; false was used.", 0.0},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(std::string(sCase.szProperty) + " = \"" + sCase.szText + "\"");
        const std::string strPath = EditedCopy("damaged.dvm", [&](pugi::xml_document& cDoc)
                                               { SetForceValues(cDoc, sCase.szProperty, {sCase.szText}); });
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        SysApp().Clear();
        ASSERT_TRUE(cLoaded.LoadFile(strPath));
        // The first count asks for the exact warning, the second for all warnings, so an
        // additional line about the same or another property fails the test.
        EXPECT_EQ(1, SysApp().Count(std::string("<warning>") + sCase.szWarning));
        EXPECT_EQ(1, SysApp().Count("<warning>"));
        ASSERT_EQ(1u, cLoaded.GetModel().GetForceObjects().size());
        OrlProperty* pProperty = cLoaded.GetModel().GetForceObjects()[0]->GetProperty(sCase.szProperty);
        ASSERT_NE(nullptr, pProperty);
        switch (pProperty->GetDataType())
        {
            // Whole numbers and booleans are compared as integers, where false is 0; everything
            // else is compared as a double.
            case ORL_INTEGER:
            case ORL_BOOLEAN:
                EXPECT_EQ(static_cast<int>(sCase.dLoaded), pProperty->GetAsInt());
                break;
            default:
                EXPECT_DOUBLE_EQ(sCase.dLoaded, pProperty->GetAsDouble());
                break;
        }
    }
}

// Past the first 20 damaged values of a document only one more line is printed, which counts the rest;
// a document with 20 prints no such line.
TEST_F(DocumentFilesTest, DamagedValuesPastTheFirstTwentyAreCountedInOneLine)
{
    Build();
    for (const int nDamaged : {20, 27})
    {
        SCOPED_TRACE(nDamaged);
        // A value that is no number at all counts among them.
        const std::string strPath = EditedCopy(
            "damaged.dvm",
            [&](pugi::xml_document& cDoc)
            {
                // nDamaged - 1 texts that are no number plus one "nan" make the total. With 27
                // that is 26 + 1: 20 are shown, the remaining 7 are counted in one more line, and
                // 21 warnings are expected. With 20 it is 19 + 1 and no extra line.
                SetForceValues(cDoc, "Force:Strength", std::vector<std::string>(nDamaged - 1, "abc"));
                SetForceValues(cDoc, "Attenuation:Distance", {"nan"});
            });
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        SysApp().Clear();
        ASSERT_TRUE(cLoaded.LoadFile(strPath));
        if (nDamaged == 20)
        {
            EXPECT_EQ(19, SysApp().Count("<warning>Property [Force:Strength] holds \"abc\""));
            EXPECT_EQ(1, SysApp().Count("<warning>" + CTreeDocument::NotANumberText("Attenuation:Distance")));
            EXPECT_EQ(20, SysApp().Count("<warning>"));
        }
        else
        {
            EXPECT_EQ(21, SysApp().Count("<warning>"));
            EXPECT_EQ(1, SysApp().Count("<warning>7 more damaged values of the document were read with a "
                                        "replacement as well; only the first 20 are shown."));
        }
    }
}

namespace
{
// The property elements of the wind object in a document, in their order.
std::vector<pugi::xml_node> FanProperties(pugi::xml_document& cDoc, const char* szName)
{
    // Returns all matches because a name can occur twice in the wind object, as "Main:Quality"
    // does; the callers pick one by its index. The nodes are handles into cDoc and valid as long
    // as the elements stay in it.
    std::vector<pugi::xml_node> vFound;
    for (pugi::xml_node cProperty : cDoc.document_element().child("Fan").child("Properties").children())
    {
        if (std::string(cProperty.child("Name").text().as_string()) == szName)
            vFound.push_back(cProperty);
    }
    return vFound;
}

// The configuration of the wind object's own mode, after it set the mode and filled it.
std::string WindDump(CTreeModel& cModel)
{
    CFan& cFan = *cModel.GetFan();
    Dravolith::CWindStateMgr& cManager = cModel.m_cWindStateMgr;
    // The options select the mode in the manager, and the update then fills the configuration of
    // that mode, so the dump has to come last. Each algorithm has a configuration of its own;
    // dumping another one would compare values this wind object did not set.
    cFan.SetWindOptions(cManager, false);
    cFan.UpdateWindProperties();
    switch (cFan.GetWindAlgorithm())
    {
        case 0:
            return Dravolith::DumpConfig(cManager.GetConfigVfx());
        case 1:
            return Dravolith::DumpConfig(cManager.GetConfigSdk());
        case 2:
            return Dravolith::DumpConfig(cManager.GetConfigLegacy());
        default:
            return Dravolith::DumpConfig(cManager.GetConfigLumberyard());
    }
}
} // namespace

TEST_F(DocumentFilesTest, TheWindObjectComesBackInEveryMode)
{
    Build();
    CFan& cFan = *m_cDocument.GetModel().GetFan();
    // Settings from several modes are changed before the loop, so each saved file also carries
    // values that belong to modes other than the current one.
    cFan.GetProperty("Settings:Strength")->SetAsDouble(0.6);
    cFan.GetProperty("Presets:Style")->SetAsInt(CFan::WIND_PRESET_BEST);
    cFan.GetProperty("VFX Branch Motion:Level 2:Disable")->SetAsBool(true);
    cFan.GetProperty("SDK Ripple Motion:Shimmer")->SetAsDouble(0.3);
    // The games quality is the second property of its name.
    cFan.GetSdkQuality()->SetAsInt(1);
    auto* pCurve = dynamic_cast<CSplineProperty*>(cFan.GetProperty("Leaf Motion:Tumble 2:Flip"));
    // Value and profile of a curve are changed separately, and MarkAsDirty comes after both,
    // before the calculation inside the loop.
    pCurve->m_fValue = 33.0f;
    CFan::ApplyStandardWhipProfile(pCurve);
    pCurve->MarkAsDirty();
    for (int nMode = 0; nMode < 4; ++nMode)
    {
        SCOPED_TRACE(nMode);
        cFan.GetProperty("Settings:Mode")->SetAsInt(nMode);
        // Calculated before the save so that the wind object follows the mode just set; the loaded
        // one is then compared by its algorithm as well as by its whole configuration.
        cFan.InvokeCalculate();
        const std::string strPath = Path("wind" + std::to_string(nMode) + ".dvm");
        ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
        CTreeDocument cLoaded;
        Prepare(cLoaded);
        ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, false));
        CFan& cBack = *cLoaded.GetModel().GetFan();
        EXPECT_EQ(cBack.GetWindAlgorithm(), nMode);
        EXPECT_EQ(cBack.GetSdkQuality()->GetAsInt(), 1);
        // GetProperty finds the first property named "Main:Quality", which was not changed, and
        // GetSdkQuality the second, which was set to 1. Getting 0 and 1 back shows that elements
        // of one name are given out in order.
        EXPECT_EQ(cBack.GetProperty("Main:Quality")->GetAsInt(), 0);
        EXPECT_EQ(WindDump(cLoaded.GetModel()), WindDump(m_cDocument.GetModel()));
    }
}

TEST_F(DocumentFilesTest, ADamagedWindObjectLoadsWithDefaultsAndWarnings)
{
    Build();
    // The saved mode is 1, so the algorithm 0 found after the load is the replacement for the
    // damaged value and not simply what was stored.
    m_cDocument.GetModel().GetFan()->GetProperty("Settings:Mode")->SetAsInt(1);
    const std::string strPath = EditedCopy(
        "damaged_wind.dvm",
        [](pugi::xml_document& cDoc)
        {
            FanProperties(cDoc, "Settings:Mode")[0].child("Value").text().set("9");
            FanProperties(cDoc, "Presets:Style")[0].child("Value").text().set("77");
            // 3e38 is still below the largest float, about 3.4e38, so it is a number like any
            // other when read; it overflows only once the wind tables multiply it. "inf" is
            // refused on reading and gets a warning.
            FanProperties(cDoc, "Settings:Scalars:Distance")[0].child("Value").text().set("3e38");
            FanProperties(cDoc, "Settings:Scalars:Frequency")[0].child("Value").text().set("inf");
            // A curve that is missing, and a third quality.
            pugi::xml_node cProperties = cDoc.document_element().child("Fan").child("Properties");
            cProperties.remove_child(FanProperties(cDoc, "VFX Branch Motion:Level 1:Bend")[0]);
            // The wind object has two properties of this name. The copy is a third element with
            // the value 1, and neither of the two may pick it up.
            cProperties.append_copy(FanProperties(cDoc, "Main:Quality")[1]).child("Value").text().set("1");
        });
    CTreeDocument cLoaded;
    Prepare(cLoaded);
    SysApp().Clear();
    ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, false));
    CFan& cFan = *cLoaded.GetModel().GetFan();
    EXPECT_EQ(cFan.GetWindAlgorithm(), 0);
    EXPECT_EQ(cFan.GetProperty("Presets:Style")->GetAsInt(), CFan::WIND_PRESET_NONE);
    EXPECT_EQ(SysApp().Count("Settings:Mode"), 1);
    EXPECT_EQ(SysApp().Count("Presets:Style"), 1);
    EXPECT_EQ(SysApp().Count("Settings:Scalars:Frequency"), 1);
    // The third quality has no property to go to.
    EXPECT_EQ(cFan.GetProperty("Main:Quality")->GetAsInt(), 0);
    EXPECT_EQ(cFan.GetSdkQuality()->GetAsInt(), 0);
    // The curve is missing from the file, so the wind object's own curve is evaluated; 0.1148 at
    // the end of its profile is its default.
    EXPECT_FLOAT_EQ(dynamic_cast<CSplineProperty*>(cFan.GetProperty("VFX Branch Motion:Level 1:Bend"))
                        ->EvaluateProfile(1.0f, nullptr, nullptr),
                    0.1148f);
    // The huge distance scale overflows the legacy tables: the shader constants stay finite.
    cFan.GetProperty("Settings:Mode")->SetAsInt(2);
    cFan.GetProperty("Presets:Style")->SetAsInt(CFan::WIND_PRESET_BEST);
    cFan.InvokeCalculate();
    Dravolith::CWindStateMgr& cManager = cLoaded.GetModel().m_cWindStateMgr;
    EXPECT_EQ(cManager.GetMode(), Dravolith::LEGACY_BEST);
    // The tick comes before the reads because it computes the shader constants. They and all
    // floats of the legacy configuration are then checked one by one, with the index in the
    // message to tell which entry failed.
    cManager.Tick(1.0f, true);
    for (int i = 0; i < Dravolith::CWindStateMgr::c_nLegacyBlock; ++i)
        ASSERT_TRUE(std::isfinite(cManager.GetShaderConstants()[i])) << i;
    for (int i = 0; i < Dravolith::c_nLegacyFloats; ++i)
        ASSERT_TRUE(std::isfinite(Dravolith::ConfigField(cManager.GetConfigLegacy(), i))) << i;
}
