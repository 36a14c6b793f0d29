// An export to an engine model file (".dve") writes the material file of the model and a copy of the
// exported model's own document (when a tree window shows it) that records the texture format; the
// geometry is not written.
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/GzipText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/DisplayRecorder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
bool Exists(const std::string& strPath)
{
    return QFileInfo::exists(QString::fromStdString(strPath));
}

// A window that shows one model.
class CModelView : public dvtest::CRecordingDisplaySystem
{
public:
    void GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const override
    {
        vObjects.push_back(m_pModel);
    }
    OrlDisplayObject* m_pModel = nullptr;
};

// Services with tree windows for the given models, the first of them active, while they live.
class CTreeWindows : public dvtest::TestSysApp
{
public:
    explicit CTreeWindows(std::vector<CTreeModel*> vModels)
    {
        for (CTreeModel* pModel : vModels)
        {
            m_setShown.insert(pModel);
        }
        m_cActive.m_pModel = vModels.empty() ? nullptr : vModels.front();
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CTreeWindows() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
    OrlDisplaySystem* GetActiveDisplaySystem() override
    {
        return m_cActive.m_pModel != nullptr ? &m_cActive : nullptr;
    }
    OrlDisplaySystem* GetTreeWindowForModel(const OrlDisplayObject* pModel) override
    {
        return m_setShown.count(pModel) != 0 ? &m_cShown : nullptr;
    }

    CModelView m_cActive;
    CModelView m_cShown;
    std::set<const OrlDisplayObject*> m_setShown;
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

TEST_F(EngineModelExport, WritesTheMaterialFileAndACopyOfTheDocumentAndNoGeometry)
{
    const CTreeWindows cWindows({&m_cDocument.GetModel()});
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

// With two documents open, the copy is the exported model's own document, not the active window's; both
// keep their names and modified marks.
TEST_F(EngineModelExport, TheCopyIsTheExportedModelsOwnDocument)
{
    CTreeDocument cOther;
    cOther.SetCurrentFilename(m_cDir.File("other.dvm"));
    ASSERT_TRUE(m_cDocument.GetModel().GetAssets()->AddMeshAsset("mesh_of_mine", 4));
    ASSERT_TRUE(cOther.GetModel().GetAssets()->AddMeshAsset("mesh_of_other", 4));
    const CTreeWindows cWindows({&cOther.GetModel(), &m_cDocument.GetModel()});
    CTreeGeometry cGeometry(&m_cDocument.GetModel());
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("model.dve")));
    const std::string strCopy = dvtest::Inflate(m_cDir.File("model.dve"));
    EXPECT_NE(strCopy.find("mesh_of_mine"), std::string::npos);
    EXPECT_EQ(strCopy.find("mesh_of_other"), std::string::npos);
    EXPECT_EQ(m_cDocument.GetCurrentFilename(), m_cDir.File("mine.dvm"));
    EXPECT_TRUE(m_cDocument.IsModified());
    EXPECT_EQ(cOther.GetCurrentFilename(), m_cDir.File("other.dvm"));
}

// Without a tree window for the exported model (whatever the active window shows) only the materials are
// written, and the export succeeds.
TEST_F(EngineModelExport, WithoutATreeWindowForTheModelOnlyTheMaterialsAreWritten)
{
    CTreeDocument cOther;
    for (const bool bOtherActive : {false, true})
    {
        SCOPED_TRACE(bOtherActive ? "another model's window active" : "no window");
        const CTreeWindows cWindows(bOtherActive ? std::vector<CTreeModel*>{&cOther.GetModel()}
                                                 : std::vector<CTreeModel*>{});
        CTreeGeometry cGeometry(&m_cDocument.GetModel());
        EXPECT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("model.dve")));
        EXPECT_TRUE(Exists(m_cDir.File("model.dvmat")));
        EXPECT_FALSE(Exists(m_cDir.File("model.dve")));
    }
}

TEST_F(EngineModelExport, AFolderThatCannotBeWrittenFailsTheExport)
{
    const CTreeWindows cWindows({&m_cDocument.GetModel()});
    CTreeGeometry cGeometry(&m_cDocument.GetModel());
    EXPECT_FALSE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("missing/model.dve")));
    EXPECT_EQ(m_cDocument.GetCurrentFilename(), m_cDir.File("mine.dvm"));
}
