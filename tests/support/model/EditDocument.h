#pragma once
// EditDocumentTest: the fixture of the document edit tests (undo, selection, clipboard, templates). A
// document set as the active one of the test services, whose model knows a node kind that takes children
// ("Part"); the tree generator has Trunk (level 1) below it and Branches (level 2) below Trunk, each with a
// "Shape:Length" of 1; Trunk has one node T1 below the start node and Branches the nodes B1, B2, B3 below
// T1. The document starts unmodified with empty histories.

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/TestNode.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dvtest
{
// A test node kind that takes children, so that generators can be linked below its generators.
class CPartNode : public CTestNode
{
public:
    std::string GetType() const override { return "Part"; }
    std::string GetGeneratorName() const override { return "Part"; }
    bool CanHaveChildren() const override { return true; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CPartNode>(); }
};

class EditDocumentTest : public ::testing::Test
{
protected:
    EditDocumentTest()
    {
        SysApp().Clear();
        Prepare(m_cDocument);
        m_pTree = Model().GetStartGenerator();
        m_pTrunk = MakeGenerator(m_cDocument, "Trunk", m_pTree, 1);
        m_pBranches = MakeGenerator(m_cDocument, "Branches", m_pTrunk, 2);
        m_pT1 = MakeNode("T1", m_pTrunk, Model().GetStartNode());
        m_pB1 = MakeNode("B1", m_pBranches, m_pT1);
        m_pB2 = MakeNode("B2", m_pBranches, m_pT1);
        m_pB3 = MakeNode("B3", m_pBranches, m_pT1);
        ResetHistory();
        SysApp().Clear();
    }
    ~EditDocumentTest() override { SysApp().Clear(); }

    static void Prepare(CTreeDocument& cDocument)
    {
        cDocument.GetModel().AddNodeTemplate(std::make_unique<CPartNode>());
    }

    // A "Part" generator with a "Shape:Length" of 1, linked below pParent unless it is null.
    static CGenerator* MakeGenerator(CTreeDocument& cDocument, const std::string& strName,
                                     CGenerator* pParent, int nLevel)
    {
        CTreeModel& cModel = cDocument.GetModel();
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Part"));
        pGenerator->SetName(strName);
        pGenerator->SetLevel(nLevel);
        pGenerator->CreateProperty("Shape:Length", ORL_REAL, true)->SetAsDouble(1.0);
        if (pParent != nullptr)
        {
            CObjectManager::NewLink(&cModel, pParent, pGenerator);
        }
        return pGenerator;
    }

    static CNode* MakeNode(const std::string& strName, CGenerator* pGenerator, CNode* pParent)
    {
        auto* pNode = new CPartNode();
        pNode->SetName(strName);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }

    // Closes what was recorded, empties both histories and takes the state as the saved one.
    void ResetHistory()
    {
        m_cDocument.EndUndoBufferRecord();
        m_cDocument.ClearUndoRedo(true, true);
        m_cDocument.ClearSelectionUndoRedo();
        m_cDocument.MarkSavePoint();
    }

    static double Length(const CGenerator* pGenerator)
    {
        OrlProperty* pLength = const_cast<CGenerator*>(pGenerator)->GetProperty("Shape:Length");
        return pLength != nullptr ? pLength->GetAsDouble() : -1.0;
    }

    // One user action: the property bar records the generator, then sets its length; the idle pass
    // closes the step.
    void EditLength(CGenerator* pGenerator, double dLength, const std::string& strLabel = "length",
                    bool bClose = true)
    {
        m_cDocument.AddToUndoBuffer(pGenerator, strLabel, false);
        pGenerator->GetProperty("Shape:Length")->SetAsDouble(dLength);
        if (bClose)
        {
            m_cDocument.EndUndoBufferRecord();
        }
    }

    // The model document as SaveFile writes it, without the "Date" entry, which is renewed.
    static std::string DocumentText(CTreeDocument& cDocument)
    {
        OrlMasterXMLInterface cXml;
        cDocument.InitializeXML(&cXml);
        cDocument.SaveDocumentContents(&cXml, std::string());
        pugi::xml_document cDoc;
        cDoc.load_string(cXml.SaveDataToString().c_str());
        pugi::xml_node cInfo = cDoc.child("Dravolith").child("TreeInfo");
        for (pugi::xml_node cItem = cInfo.first_child(); cItem;)
        {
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

    // The generator of that name; null when none.
    CGenerator* Named(const std::string& strName)
    {
        for (CGenerator* pGenerator : Model().GetGenerators())
        {
            if (pGenerator->GetName() == strName)
            {
                return pGenerator;
            }
        }
        return nullptr;
    }

    // The names of the generators in model order.
    std::vector<std::string> GeneratorNames()
    {
        std::vector<std::string> vOut;
        for (const CGenerator* pGenerator : Model().GetGenerators())
        {
            vOut.push_back(pGenerator->GetName());
        }
        return vOut;
    }

    // Selects exactly the listed objects of the model.
    void SelectOnly(const std::vector<OrlSandboxIcon*>& vObjects)
    {
        Model().SelectAll(false, true);
        for (OrlSandboxIcon* pObject : vObjects)
        {
            pObject->Select(true);
        }
    }

    CTreeDocument m_cDocument;
    CActiveDocument m_cActive{m_cDocument};
    CGenerator* m_pTree = nullptr;
    CGenerator* m_pTrunk = nullptr;
    CGenerator* m_pBranches = nullptr;
    CNode* m_pT1 = nullptr;
    CNode* m_pB1 = nullptr;
    CNode* m_pB2 = nullptr;
    CNode* m_pB3 = nullptr;
};
} // namespace dvtest
