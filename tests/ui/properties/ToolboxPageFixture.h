#pragma once
// What the toolbox interaction tests share: application services that record what the toolbox asks of
// the application (favourites, help, the file chooser, the edit-mode switches) and answer the property
// tab, the active document and the chosen file as the test sets them; the display and an event pump of
// the drawing tests; and a page of rows bound to the
// same-named properties of the edit document's Trunk (and, where asked, Branches):
//
//   Shape                 (group)
//     Length              number    "Shape:Length"
//     Label               string    "Shape:Label"
//     Detail              (nested group)
//       Width             number    "Shape:Detail:Width"
//       Depth             number    "Shape:Detail:Depth"
//   Other                 (group)
//     Count               number    "Other:Count"
//     Texture             string    "Other:Texture" (Filename)
//     Folder              string    "Other:Folder" (Folder)

#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiString.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/generator/CGenerator.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace dvtest
{
class CToolboxApp : public TestSysApp
{
public:
    struct SHelp
    {
        const OrlPropertyContainer* m_pContainer;
        std::string m_strGroup;
    };
    struct SOpen
    {
        QWidget* m_pParent;
        std::string m_strFilter;
        std::string m_strPath;
    };

    CToolboxApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CToolboxApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CToolboxApp(const CToolboxApp&) = delete;
    CToolboxApp& operator=(const CToolboxApp&) = delete;

    // Undo records go where the shared services send them (the active edit document) and are listed
    // there.
    void AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bCreated) override
    {
        SysApp().AddToUndoBuffer(pObject, strLabel, bCreated);
    }
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pDisplay; }
    std::string GetPropertyTab() override { return m_strTab; }
    void AddPropertyToFavorites(std::string strType, std::string strName) override
    {
        m_vFavorites.push_back("add " + strType + " " + strName);
    }
    void RemovePropertyFromFavorites(std::string strType, std::string strName) override
    {
        m_vFavorites.push_back("remove " + strType + " " + strName);
    }
    void ClearFavorites(std::string strType) override { m_vFavorites.push_back("clear " + strType); }
    void ShowHelpForPropertyGroup(const OrlPropertyContainer* pContainer,
                                  const std::string& strGroup) override
    {
        m_vHelp.push_back({pContainer, strGroup});
    }
    std::string GetOpenFilenameAt(QWidget* pParent, const std::string& /*strCaption*/,
                                  const std::string& strFilter, const std::string& strPath) override
    {
        m_vOpen.push_back({pParent, strFilter, strPath});
        return m_strOpenAnswer;
    }
    void ForceGeneratorEditing() override { SetEditMode(0); }
    void ForceNodeEditing() override { SetEditMode(1); }

    OrlDisplaySystem* m_pDisplay = nullptr;
    std::string m_strTab;
    std::string m_strOpenAnswer;
    std::vector<std::string> m_vFavorites;
    std::vector<SHelp> m_vHelp;
    std::vector<SOpen> m_vOpen;

private:
    OrlSysApp* m_pPrevious;
};

class ToolboxPageTest : public EditDocumentTest
{
protected:
    ToolboxPageTest()
    {
        for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        {
            pGenerator->CreateProperty("Shape:Label", ORL_STRING, true)->SetAsString("bark");
            pGenerator->CreateProperty("Shape:Detail:Width", ORL_REAL, true)->SetAsDouble(2.0);
            pGenerator->CreateProperty("Shape:Detail:Depth", ORL_REAL, true)->SetAsDouble(3.0);
            pGenerator->CreateProperty("Other:Count", ORL_INTEGER, true)->SetAsInt(4);
            pGenerator->CreateProperty("Other:Texture", ORL_FILENAME, true)->SetAsString("maps/bark.png");
            pGenerator->CreateProperty("Other:Folder", ORL_FOLDER, true)->SetAsString("");
        }
        SysApp().Clear();
    }
    ~ToolboxPageTest() override { m_cToolbox.Clear(); }

    // The same-named property of each object.
    static std::vector<OrlProperty*> Of(const std::vector<CGenerator*>& vObjects, const std::string& strName)
    {
        std::vector<OrlProperty*> vProperties;
        for (CGenerator* pObject : vObjects)
            vProperties.push_back(pObject->GetProperty(strName));
        return vProperties;
    }
    template <class TRow>
    TRow* Row(CScrollableToolboxItem* pParent, const QString& strLabel,
              const std::vector<OrlProperty*>& vBound)
    {
        auto* pRow = m_cToolbox.GetCachedItem<TRow>();
        pRow->SetName(strLabel);
        pRow->SetProperties(vBound);
        pParent->AddItem(pRow);
        return pRow;
    }
    CStiProperty* Group(CScrollableToolboxItem* pParent, const QString& strLabel)
    {
        auto* pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
        pGroup->SetName(strLabel);
        if (pParent != nullptr)
            pParent->AddItem(pGroup);
        else
            m_cToolbox.AddItem(pGroup);
        return pGroup;
    }
    // The page of the header, bound to the objects, shown nWidth by nHeight and laid out.
    void Fill(const std::vector<CGenerator*>& vObjects, int nWidth = 420, int nHeight = 400)
    {
        m_cToolbox.Clear();
        m_pShape = Group(nullptr, QStringLiteral("Shape"));
        m_pLength = Row<CStiNumber>(m_pShape, QStringLiteral("Length"), Of(vObjects, "Shape:Length"));
        m_pLabel = Row<CStiString>(m_pShape, QStringLiteral("Label"), Of(vObjects, "Shape:Label"));
        m_pDetail = Group(m_pShape, QStringLiteral("Detail"));
        m_pWidth = Row<CStiNumber>(m_pDetail, QStringLiteral("Width"), Of(vObjects, "Shape:Detail:Width"));
        m_pDepth = Row<CStiNumber>(m_pDetail, QStringLiteral("Depth"), Of(vObjects, "Shape:Detail:Depth"));
        m_pOther = Group(nullptr, QStringLiteral("Other"));
        m_pCount = Row<CStiNumber>(m_pOther, QStringLiteral("Count"), Of(vObjects, "Other:Count"));
        m_pTexture = Row<CStiString>(m_pOther, QStringLiteral("Texture"), Of(vObjects, "Other:Texture"));
        m_pFolder = Row<CStiString>(m_pOther, QStringLiteral("Folder"), Of(vObjects, "Other:Folder"));
        Show(nWidth, nHeight);
    }
    void Show(int nWidth, int nHeight)
    {
        m_cToolbox.resize(nWidth, nHeight);
        m_cToolbox.show();
        QApplication::setActiveWindow(&m_cToolbox);
        QTest::qWait(1);
        m_cToolbox.viewport()->repaint();
        m_cToolbox.UpdateAllControls();
        SysApp().Clear();
    }
    // The centre of the item's name, in the viewport.
    QPoint NameAt(const CScrollableToolboxItem* pItem) const
    {
        return QPoint(m_cToolbox.m_iNameWidth / 2, pItem->m_rectRow.center().y());
    }

    CToolboxApp m_cApp;
    CScrollableToolbox m_cToolbox;
    CStiProperty* m_pShape = nullptr;
    CStiNumber* m_pLength = nullptr;
    CStiString* m_pLabel = nullptr;
    CStiProperty* m_pDetail = nullptr;
    CStiNumber* m_pWidth = nullptr;
    CStiNumber* m_pDepth = nullptr;
    CStiProperty* m_pOther = nullptr;
    CStiNumber* m_pCount = nullptr;
    CStiString* m_pTexture = nullptr;
    CStiString* m_pFolder = nullptr;
};
} // namespace dvtest
