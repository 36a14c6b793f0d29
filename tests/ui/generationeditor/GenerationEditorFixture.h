#pragma once
// What the generation editor's tests share: application services that count the editor's redraw
// requests and keep a clock, published for the test's scope; a model built by the test tree builder
// with generators at chosen levels; and the editor's program-wide settings reset to their defaults, with
// the settings store's keys of the editor removed, before each test. A document can stand for the active
// tree window, for the commands that work through it.

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlMultiProperty.h"
#include "framework/OrlXMLInterface.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dvtest
{
// Counts RedrawGenerationEditor; published in place of the shared instance while it lives.
class CEditorSysApp : public TestSysApp
{
public:
    CEditorSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CEditorSysApp() override
    {
        SetActiveDocument(nullptr);
        OrlSysApp::m_pOrlSysApp = m_pPrevious;
    }
    CEditorSysApp(const CEditorSysApp&) = delete;
    CEditorSysApp& operator=(const CEditorSysApp&) = delete;

    void RedrawGenerationEditor(bool /*bRedrawView*/) override { ++m_nEditorRedraws; }
    int EditorRedraws() const { return m_nEditorRedraws; }
    void ResetRedraws() { m_nEditorRedraws = 0; }

    // A document stands for the active tree window while it is set: it is the active display system,
    // takes the undo records and is deselected by SelectAll, as the main window does.
    void SetDocument(CTreeDocument* pDocument)
    {
        m_pDocument = pDocument;
        SetActiveDocument(pDocument != nullptr ? &m_cForward : nullptr);
    }
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pDocument; }
    void SelectAll(bool bSelect, bool bDeselectModel) override
    {
        TestSysApp::SelectAll(bSelect, bDeselectModel);
        if (m_pDocument != nullptr)
            m_pDocument->GetModel().SelectAll(bSelect, true);
    }
    // Answers the open-file and save-file questions with the set path.
    void SetFileAnswer(const std::string& strPath) { m_strFileAnswer = strPath; }
    std::string GetOpenFilename(const std::string& /*strCaption*/, const std::string& /*strFilter*/) override
    {
        return m_strFileAnswer;
    }
    std::string GetSaveFilename(const std::string& /*strCaption*/, const std::string& /*strFilter*/,
                                const std::string& /*strSuggested*/) override
    {
        return m_strFileAnswer;
    }

private:
    class CForward : public IActiveDocument
    {
    public:
        explicit CForward(CEditorSysApp& cApp) : m_cApp(cApp) {}
        void AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bCreated) override
        {
            m_cApp.m_pDocument->AddToUndoBuffer(dynamic_cast<OrlPropertyContainer*>(pObject), strLabel,
                                                bCreated);
        }
        void RestorePreviousUndoBuffer() override { m_cApp.m_pDocument->RestorePreviousUndoBuffer(); }
        bool IsLoading() const override { return m_cApp.m_pDocument->IsLoading(); }
        bool IsSaving() const override { return m_cApp.m_pDocument->IsSaving(); }
        bool IsUndoing() const override { return m_cApp.m_pDocument->IsUndoing(); }

    private:
        CEditorSysApp& m_cApp;
    };

    OrlSysApp* m_pPrevious;
    int m_nEditorRedraws = 0;
    CTreeDocument* m_pDocument = nullptr;
    CForward m_cForward{*this};
    std::string m_strFileAnswer;
};

// A generated node that reports the wind level it is given, and counts as computed.
class CWindNode : public CTestNode
{
public:
    explicit CWindNode(int nLevel) : m_nLevel(nLevel) {}
    int GetBranchWindLevel() override { return m_nLevel; }
    bool IsValid(bool /*bCheckAncestors*/) override { return true; }

private:
    int m_nLevel;
};

// Whether some cell of the generator's list property at the index (a material list) holds the id.
inline bool ListHolds(CGenerator* pGenerator, int nIndex, int nId)
{
    OrlProperty* pProperty = pGenerator->GetDerivedProperty(static_cast<unsigned>(nIndex));
    if (pProperty == nullptr || !pProperty->IsMultiProperty())
        return false;
    auto* pGroup = static_cast<OrlMultiProperty*>(pProperty);
    for (unsigned int g = 0; g < pGroup->GetNumGroups(); ++g)
        for (unsigned int c = 0; c < pGroup->GetNumColumns(); ++c)
            if (OrlProperty* pCell = pGroup->GetProperty(g, c); pCell != nullptr && pCell->GetAsInt() == nId)
                return true;
    return false;
}

// The keys the editor reads, in the order it reads them.
inline const char* const c_apszEditorKeys[] = {"preferences/generation_editor_landscape",
                                               "preferences/generation_editor_auto_landscape",
                                               "preferences/gen_ed_show_all_names",
                                               "preferences/gen_ed_compact",
                                               "preferences/gen_ed_landscape",
                                               "preferences/gen_ed_auto_orient",
                                               "preferences/gen_ed_times"};

inline void ResetEditorSettings()
{
    QSettings cSettings;
    for (const char* pszKey : c_apszEditorKeys)
        cSettings.remove(QString::fromLatin1(pszKey));
    cSettings.sync();
    CGenerationEditor::m_bLandScapeMode = false;
    CGenerationEditor::m_bAutoOrientation = true;
    CGenerationEditor::m_bShowAllNames = true;
    CGenerationEditor::m_bCompact = false;
}

class GenerationEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetEditorSettings();
        EmptyClipboard();
        m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CTestNode>());
        Tree()->SetLevel(0);
    }

    void TearDown() override
    {
        ResetEditorSettings();
        EmptyClipboard();
    }

    // The documents' clipboard belongs to the process: a test that copied leaves its generators there,
    // and what the editor's menus offer depends on it. Every editor test starts and ends with it empty.
    static void EmptyClipboard()
    {
        CTreeDocument::m_cCopyBuffer.CloseData();
        CTreeDocument::m_bCanPasteInto = false;
    }

    CTreeModel& Model() { return m_cTree.Model(); }
    CGenerator* Tree() { return m_cTree.Gen("Tree"); }
    CGenerator* Gen(const std::string& strName) { return m_cTree.Gen(strName); }
    // A generator at the level, linked below the parent (none: parentless).
    CGenerator* Add(const std::string& strName, CGenerator* pParent, int nLevel)
    {
        SGeneratorOptions sOptions;
        sOptions.Named(strName).Level(nLevel);
        if (pParent != nullptr)
            sOptions.Below(pParent);
        return m_cTree.AddGenerator(m_pTemplate, sOptions);
    }
    // The icon's target, where the layout put it.
    static OrlVec2 At(const CGenerator* pGenerator) { return pGenerator->GetGenIconTarget(); }

    CEditorSysApp m_cApp;
    CTestTreeBuilder m_cTree;
    CNode* m_pTemplate = nullptr;
};
// The sample document standing for the active tree window, its model shown in an editor, the undo
// step closed and the application's records cleared.
class GenerationEditorSampleFixture : public GenerationEditorFixture
{
protected:
    void SetUp() override
    {
        GenerationEditorFixture::SetUp();
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        // Made after the kinds are registered: a document takes its model's kinds when it is made.
        m_pDocument = std::make_unique<CTreeDocument>();
        ASSERT_TRUE(Document().LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
        m_cApp.SetDocument(&Document());
        m_cEditor.SetTreeModel(&Doc());
        Step();
        Document().ClearUndoRedo(true, true);
        m_cApp.Clear();
    }
    void TearDown() override
    {
        m_cEditor.SetTreeModel(nullptr);
        m_cApp.SetDocument(nullptr);
        GenerationEditorFixture::TearDown();
    }

    CTreeModel& Doc() { return Document().GetModel(); }
    CGenerator* Named(const std::string& strName) { return Doc().FindGeneratorNamed(strName); }
    // The idle pass closes the open step.
    void Step() { Document().EndUndoBufferRecord(); }
    void Undo()
    {
        Step();
        Document().Undo();
        m_cEditor.LayoutGenerators();
    }
    void SelectOnly(const std::vector<std::string>& vNames)
    {
        Doc().SelectAll(false, true);
        for (const std::string& strName : vNames)
            Named(strName)->Select(true);
    }
    int KindIndex(const std::string& strType)
    {
        for (unsigned int ui = 0; ui < Doc().GetNumNodeTemplates(); ++ui)
        {
            if (Doc().GetNodeTemplate(ui)->GetType() == strType)
                return static_cast<int>(ui);
        }
        return -1;
    }

    CTreeDocument& Document() { return *m_pDocument; }

    std::unique_ptr<CTreeDocument> m_pDocument;
    CGenerationEditor m_cEditor;
};

} // namespace dvtest

// Icon positions and boxes compared to 1e-4 of an editor unit.
#define EXPECT_AT(pGenerator, fX, fY)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        const OrlVec2 vecAt_ = dvtest::GenerationEditorFixture::At(pGenerator);                              \
        EXPECT_NEAR(fX, vecAt_.x, 1e-4f) << (pGenerator)->GetName();                                         \
        EXPECT_NEAR(fY, vecAt_.y, 1e-4f) << (pGenerator)->GetName();                                         \
    } while (false)

#define EXPECT_BOX(cBox, fMinX, fMinY, fMaxX, fMaxY)                                                         \
    do                                                                                                       \
    {                                                                                                        \
        EXPECT_NEAR(fMinX, (cBox).m_vecMin.x, 1e-4f);                                                        \
        EXPECT_NEAR(fMinY, (cBox).m_vecMin.y, 1e-4f);                                                        \
        EXPECT_NEAR(fMaxX, (cBox).m_vecMax.x, 1e-4f);                                                        \
        EXPECT_NEAR(fMaxY, (cBox).m_vecMax.y, 1e-4f);                                                        \
    } while (false)
