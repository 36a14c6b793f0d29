// A generator's UV patch keeps its area and placement through a saved and reopened document; documents
// that wrote the patch as a plain property read it as the whole map, anywhere.
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CUvPatchProperty.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/ValueFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// The same string serves twice: GetProperty finds the live property by it, and the saved element's
// "Name" child is compared with it. Its first part is the record name "Mat" given in SetUp.
const char* const c_szPatch = "Mat:0:UV patch";

// Member order matters here. Template nodes keep a pointer to m_sTables, so the tables are
// declared before the document and outlive it, and the m_cModel reference can only be bound once
// m_cDocument exists.
class TreeDocumentUvPatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SysApp is shared by the tests in the program, so it is cleared first, and the property
        // factory is in place before the generator is built.
        SysApp().Clear();
        SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        m_sTables.m_vSeedNames = {"Random Seeds:Base"};
        SPropertyRec sRec = dvtest::Record("Mat", ORL_INTEGER, 0.0f, 0);
        sRec.m_bMaterialGroup = true;
        sRec.m_bMaterialAsset = true;
        sRec.m_bUvPatchColumn = true;
        m_sTables.Add(sRec);
        // The template has to be in the model first, because the generator is made from it. The
        // name set next is the key that PatchOf and GeneratorElement search for.
        m_pGenerator = CObjectManager::NewGenerator(&m_cModel, AddTemplate(m_cModel));
        m_pGenerator->SetName("Branches");
    }
    void TearDown() override
    {
        // The factory is taken out again so that it does not stay set in the shared SysApp for
        // whichever test runs next.
        SysApp().SetCustomPropertyFactory(nullptr);
        SysApp().Clear();
    }

    // Also called on a freshly made document before LoadFile, so that the model being loaded into
    // has the same node kind as the one that was saved.
    CNode* AddTemplate(CTreeModel& cModel)
    {
        return cModel.AddNodeTemplate(std::make_unique<dvtest::CValueNode>(&m_sTables));
    }
    static CUvPatchProperty* PatchOf(CTreeDocument& cDocument)
    {
        // Null covers both a generator that did not load and a property of another class under
        // that name. Callers assert on the result before they read it.
        CGenerator* pGenerator = cDocument.FindGeneratorNamed("Branches");
        return pGenerator != nullptr ? dynamic_cast<CUvPatchProperty*>(pGenerator->GetProperty(c_szPatch))
                                     : nullptr;
    }
    // The generator's patch set to area 1, placement First.
    bool ChooseSecondAreaFirst()
    {
        // Returns false instead of failing in place, so the tests can stop through ASSERT_TRUE
        // before they inspect a document whose patch was never changed.
        auto* pPatch = dynamic_cast<CUvPatchProperty*>(m_pGenerator->GetProperty(c_szPatch));
        if (pPatch == nullptr)
            return false;
        pPatch->m_nAreaIndex = 1;
        pPatch->SetVSetting(CUvPatchProperty::FIRST);
        return true;
    }
    std::string DocumentText()
    {
        // Serialises into memory in the same two steps, initialise and then save the contents, so
        // the markup can be inspected without a file.
        OrlMasterXMLInterface cXml;
        m_cDocument.InitializeXML(&cXml);
        m_cDocument.SaveDocumentContents(&cXml, std::string());
        return cXml.SaveDataToString();
    }
    // The generator's element of the document.
    static pugi::xml_node GeneratorElement(pugi::xml_document& cDoc)
    {
        // Without a match the result is an empty node. It tests as false, and walking its children
        // runs zero times, so a lost generator shows up as a failed expectation and not as a
        // crash.
        for (pugi::xml_node cNode : cDoc.child("Dravolith").child("Generators").children("Generator"))
        {
            if (std::string(cNode.child("Name").text().as_string()) == "Branches")
                return cNode;
        }
        return {};
    }

    dvtest::SKindTables m_sTables;
    CTreeDocument m_cDocument;
    CTreeModel& m_cModel = m_cDocument.GetModel();
    CGenerator* m_pGenerator = nullptr;
};

TEST_F(TreeDocumentUvPatchTest, TheDocumentWritesThePatchAsItsOwnElementAndReadsItBack)
{
    ASSERT_TRUE(ChooseSecondAreaFirst());

    pugi::xml_document cDoc;
    // The text is a temporary that dies with this statement. That is fine because load_string
    // parses its own copy.
    ASSERT_TRUE(cDoc.load_string(DocumentText().c_str()));
    const pugi::xml_node cGenerator = GeneratorElement(cDoc);
    ASSERT_TRUE(cGenerator);
    std::vector<pugi::xml_node> vPatches;
    // The loop takes children of every element name, so a patch written both as "Property" and as
    // "UvPatchProperty" would give two entries and fail the size check.
    for (pugi::xml_node cNode : cGenerator.child("Properties").children())
    {
        if (std::string(cNode.child("Name").text().as_string()) == c_szPatch)
            vPatches.push_back(cNode);
    }
    ASSERT_EQ(vPatches.size(), 1u);
    EXPECT_STREQ(vPatches[0].name(), "UvPatchProperty");
    std::vector<std::string> vChildren;
    for (pugi::xml_node cChild : vPatches[0].children())
        vChildren.push_back(cChild.name());
    // Compares the whole list, so an extra child or a changed order fails as well as a lost one.
    EXPECT_EQ(vChildren, (std::vector<std::string>{"Name", "m_eVSetting", "m_nAreaIndex"}));
    // The fallback of -5 matches neither expected number, so an absent or empty element cannot
    // pass for a written 1. FIRST is stored as 1 here, and the area index is 1 too.
    EXPECT_EQ(vPatches[0].child("m_eVSetting").text().as_int(-5), 1);
    EXPECT_EQ(vPatches[0].child("m_nAreaIndex").text().as_int(-5), 1);

    // Each test that writes a file uses its own file name, so they do not overwrite each other's
    // in the shared temporary directory.
    const std::string strPath = ::testing::TempDir() + "/uv_patch_round_trip.dvm";
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    CTreeDocument cLoaded;
    AddTemplate(cLoaded.GetModel());
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CUvPatchProperty* pLoaded = PatchOf(cLoaded);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_nAreaIndex, 1);
    EXPECT_EQ(pLoaded->m_eVSetting, CUvPatchProperty::FIRST);
}

// A patch that was never set (no area, anywhere) is written as the plain property documents held before,
// so that they save with the same bytes.
TEST_F(TreeDocumentUvPatchTest, APatchAtItsDefaultsIsWrittenAsThePlainPropertyItWas)
{
    // ChooseSecondAreaFirst is deliberately not called, so the patch still has the values it was
    // built with.
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(DocumentText().c_str()));
    std::vector<std::string> vNames;
    for (pugi::xml_node cNode : GeneratorElement(cDoc).child("Properties").children())
    {
        if (std::string(cNode.child("Name").text().as_string()) == c_szPatch)
            vNames.push_back(cNode.name());
    }
    // One exact entry is expected: no element, two elements or a "UvPatchProperty" would all fail.
    EXPECT_EQ(vNames, (std::vector<std::string>{"Property"}));
}

TEST_F(TreeDocumentUvPatchTest, APatchWrittenAsAPlainPropertyReadsAsTheWholeMapAnywhere)
{
    // The patch has to differ from its defaults first. At its defaults it would already be written
    // as "Property", and the search below for "UvPatchProperty" would find nothing to rewrite.
    ASSERT_TRUE(ChooseSecondAreaFirst());

    // The earlier form: a "Property" with the Real value and no settings.
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(DocumentText().c_str()));
    pugi::xml_node cPatch;
    for (pugi::xml_node cNode : GeneratorElement(cDoc).child("Properties").children("UvPatchProperty"))
        cPatch = cNode;
    ASSERT_TRUE(cPatch);
    // Only the element's name and its settings change. The "Name" child stays, so the loader can
    // still match the element to the patch property.
    cPatch.set_name("Property");
    cPatch.remove_child("m_eVSetting");
    cPatch.remove_child("m_nAreaIndex");
    cPatch.append_child("Value").text().set("1");
    const std::string strPath = ::testing::TempDir() + "/uv_patch_plain_property.dvm";
    ASSERT_TRUE(cDoc.save_file(strPath.c_str()));

    CTreeDocument cLoaded;
    AddTemplate(cLoaded.GetModel());
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CUvPatchProperty* pLoaded = PatchOf(cLoaded);
    ASSERT_NE(pLoaded, nullptr);
    // The area chosen before saving was 1 and the setting FIRST. Neither may survive, since the
    // rewritten element no longer carries them, and its value of 1 must not be taken for an area.
    EXPECT_EQ(pLoaded->m_nAreaIndex, CUvPatchProperty::c_nNoArea);
    EXPECT_EQ(pLoaded->m_eVSetting, CUvPatchProperty::ANYWHERE);
}
} // namespace
