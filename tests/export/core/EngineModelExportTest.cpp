// An export to an engine model file (".dve") writes the material file of the model and a copy of the
// active tree window's document that records the texture format; the geometry is not written.
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/DisplayRecorder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
bool Exists(const std::string& strPath)
{
    return QFileInfo::exists(QString::fromStdString(strPath));
}

// A window that shows one model, and services that answer it as the active window while they live.
class CModelView : public dvtest::CRecordingDisplaySystem
{
public:
    void GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const override
    {
        vObjects.push_back(m_pModel);
    }
    OrlDisplayObject* m_pModel = nullptr;
};

class CActiveWindow : public dvtest::TestSysApp
{
public:
    explicit CActiveWindow(CTreeModel& cModel)
    {
        m_cView.m_pModel = &cModel;
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CActiveWindow() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
    OrlDisplaySystem* GetActiveDisplaySystem() override { return &m_cView; }

    CModelView m_cView;
};

class EngineModelExport : public testing::Test
{
protected:
    EngineModelExport() { RegisterExporters(); }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cDocument.SetCurrentFilename(m_cDir.File("mine.dvm"));
        m_cDocument.SetModified(true);
    }

    dvtest::TempDir m_cDir;
    CTreeDocument m_cDocument;
};
} // namespace

TEST_F(EngineModelExport, WritesTheMaterialFileAndACopyOfTheActiveDocumentAndNoGeometry)
{
    const CActiveWindow cWindow(m_cDocument.GetModel());
    CTreeGeometry cGeometry(&m_cDocument.GetModel());
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("model.DVE")));

    EXPECT_TRUE(Exists(m_cDir.File("model.dvmat")));
    ASSERT_TRUE(Exists(m_cDir.File("model.dve")));
    EXPECT_FALSE(Exists(m_cDir.File("model.DVE")));
    EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecChildren.empty()) << "the geometry is not batched";
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromFile(m_cDir.File("model.dve")));
    ASSERT_TRUE(cXml.MoveToRootNode());
    ASSERT_TRUE(cXml.MoveToChildNode("DVE"));
    EXPECT_FALSE(cXml.ReadString("TextureSaveFormat", std::string()).empty());
    // A copy: the user's document keeps its own file and its unsaved changes.
    EXPECT_EQ(m_cDocument.GetCurrentFilename(), m_cDir.File("mine.dvm"));
    EXPECT_TRUE(m_cDocument.IsModified());
}

TEST_F(EngineModelExport, WithoutATreeWindowOnlyTheMaterialsAreWritten)
{
    CTreeGeometry cGeometry(&m_cDocument.GetModel());
    EXPECT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("model.dve")));
    EXPECT_TRUE(Exists(m_cDir.File("model.dvmat")));
    EXPECT_FALSE(Exists(m_cDir.File("model.dve")));
}

TEST_F(EngineModelExport, AFolderThatCannotBeWrittenFailsTheExport)
{
    const CActiveWindow cWindow(m_cDocument.GetModel());
    CTreeGeometry cGeometry(&m_cDocument.GetModel());
    EXPECT_FALSE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("missing/model.dve")));
    EXPECT_EQ(m_cDocument.GetCurrentFilename(), m_cDir.File("mine.dvm"));
}
