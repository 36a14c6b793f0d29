/*
 * Checks how exporters are found by file extension and how they are listed for a file dialog.
 * Registration goes through static functions of CTreeGeometryExporter, with separate registries
 * for game and plain exporters, so an entry outlives the test that made it unless it is removed.
 * CNamedExporter supplies exporters with chosen keys and names, and CRegistration ties an entry to
 * a scope. An exporter has to be declared before its CRegistration, since locals are destroyed in
 * reverse order.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// An exporter that writes nothing, registered under a key of the test's choosing.
class CNamedExporter : public CTreeGeometryExporter
{
public:
    CNamedExporter(std::string strExtension, std::string strName, bool bGame)
        : m_strExtension(std::move(strExtension)), m_strName(std::move(strName)), m_bGame(bGame)
    {
    }

    // Decides which registry the exporter belongs to; Register itself is given only the key and
    // the pointer.
    bool IsGameExporter() const override { return m_bGame; }
    std::string GetExtension() const override { return m_strExtension; }
    std::string GetName() const override { return m_strName; }

protected:
    bool ExportFile() override { return true; }

private:
    std::string m_strExtension;
    std::string m_strName;
    bool m_bGame;
};

// Registers the exporter under its extension for the test's lifetime.
class CRegistration
{
public:
    explicit CRegistration(CTreeGeometryExporter& cExporter) : m_cExporter(cExporter)
    {
        CTreeGeometryExporter::Register(cExporter.GetExtension(), &cExporter);
    }
    // Calls GetExtension again, so the exporter must still be alive here.
    ~CRegistration() { CTreeGeometryExporter::Unregister(m_cExporter.GetExtension(), &m_cExporter); }
    // A copy would unregister the same key a second time, and the first removal would come while
    // the other object still counts on the entry.
    CRegistration(const CRegistration&) = delete;
    CRegistration& operator=(const CRegistration&) = delete;

private:
    CTreeGeometryExporter& m_cExporter;
};
} // namespace

TEST(ExporterRegistry, ExtensionComesFromTheFileNameNotItsFolders)
{
    // A dot counts only after the last separator, be it '/' or '\\': "/data/Tree.Final.ObJ" gives
    // "obj", while the only dot of "a.b/tree" belongs to the folder. ".fbx" gives "fbx" although
    // nothing stands before the dot, unlike std::filesystem::path::extension, which treats such a
    // name as having no extension.
    const struct
    {
        const char* m_pszPath;
        const char* m_pszExtension;
    } aCases[] = {
        {"tree.fbx", "fbx"},
        {"TREE.FBX", "fbx"},
        {"/data/Tree.Final.ObJ", "obj"},
        {"C:\\models.v2\\tree.XML", "xml"},
        {"a.b/tree", ""},
        {"/data.old/tree", ""},
        {"C:\\data.old\\tree", ""},
        {"tree.", ""},
        {"tree", ""},
        {"", ""},
        {".fbx", "fbx"},
    };
    for (const auto& sCase : aCases)
    {
        EXPECT_EQ(CTreeGeometryExporter::GetExtensionOfFilename(sCase.m_pszPath), sCase.m_pszExtension)
            << sCase.m_pszPath;
    }
}

TEST(ExporterRegistry, LookupIgnoresCaseAndFindsNothingWithoutAnExtension)
{
    CNamedExporter cFbx("fbx", "Test FBX", false);
    CRegistration cRegistered(cFbx);

    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("TREE.FBX"), &cFbx);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("/out/tree.fbx"), &cFbx);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("a.b/tree"), nullptr);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("/data.fbx/tree"), nullptr);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree."), nullptr);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree"), nullptr);
    // A plain exporter is not found in the game registry (where the built-in game format may stand).
    EXPECT_NE(CTreeGeometryExporter::GetGameExporterForFilename("tree.fbx"), &cFbx);
}

TEST(ExporterRegistry, GameAndPlainExportersShareAnExtension)
{
    CNamedExporter cPlain("fbx", "Plain FBX", false);
    CNamedExporter cGame("fbx", "Game FBX", true);
    CRegistration cPlainRegistered(cPlain);
    CRegistration cGameRegistered(cGame);

    // The second argument picks the registry, so the same name leads to two exporters;
    // GetGameExporterForFilename must agree with passing true.
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree.fbx", false), &cPlain);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree.fbx", true), &cGame);
    EXPECT_EQ(CTreeGeometryExporter::GetGameExporterForFilename("tree.FBX"), &cGame);
}

TEST(ExporterRegistry, SecondExporterUnderATakenKeyReplacesTheFirst)
{
    CNamedExporter cFirst("abc", "First", false);
    CNamedExporter cSecond("abc", "Second", false);
    // Registered by hand instead of through CRegistration, because the order of replacing and
    // removing is itself under test.
    CTreeGeometryExporter::Register("abc", &cFirst);
    CTreeGeometryExporter::Register("abc", &cSecond);
    // A failed EXPECT lets the test go on to the Unregister calls; leaving early would keep a
    // pointer to a destroyed local in the registry.
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree.abc"), &cSecond);

    // Unregistering the first removes the key, whatever it maps to now.
    CTreeGeometryExporter::Unregister("abc", &cFirst);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree.abc"), nullptr);
    // An absent key is no error.
    CTreeGeometryExporter::Unregister("abc", &cSecond);
}

TEST(ExporterRegistry, FileTypeListsListRegisteredExportersByNameWithoutLeadingBlanks)
{
    // As at start-up: the built-in formats first, then formats added at run time.
    RegisterExporters();
    // The game names carry 0, 3 and 2 leading blanks and are registered as Raw, Chunk, Mesh, while
    // the list must read Chunk, Mesh, Raw. The plain exporter shares the key "tq3" with a game
    // exporter and has the most blanks, 4.
    CNamedExporter cRaw("tq1", "Raw Test", true);
    CNamedExporter cChunk("tq2", "   Chunk Test", true);
    CNamedExporter cGameMesh("tq3", "  Mesh Test", true);
    CNamedExporter cPlainMesh("tq3", "    Plain Mesh Test", false);
    CRegistration c1(cRaw);
    CRegistration c2(cChunk);
    CRegistration c3(cGameMesh);
    CRegistration c4(cPlainMesh);

    // The added separators give the first and last entries the same surroundings as the others.
    // Searching for ";;" on both sides then matches whole entries only, so a blank left in front
    // of a name makes the search fail.
    const std::string strGame = ";;" + CTreeGeometryExporter::GetExportFilenameFilters(true) + ";;";
    const size_t nChunk = strGame.find(";;Chunk Test (*.tq2);;");
    const size_t nMesh = strGame.find(";;Mesh Test (*.tq3);;");
    const size_t nRaw = strGame.find(";;Raw Test (*.tq1);;");
    // These have to be fatal: npos is the largest size_t, so a missing Mesh entry would still
    // satisfy nChunk < nMesh.
    ASSERT_NE(nChunk, std::string::npos) << strGame;
    ASSERT_NE(nMesh, std::string::npos) << strGame;
    ASSERT_NE(nRaw, std::string::npos) << strGame;
    // More leading blanks stand higher.
    EXPECT_LT(nChunk, nMesh);
    EXPECT_LT(nMesh, nRaw);
    EXPECT_EQ(strGame.find("Plain Mesh Test"), std::string::npos);

    const std::string strPlain = CTreeGeometryExporter::GetExportFilenameFilters(false);
    EXPECT_NE(strPlain.find("Plain Mesh Test (*.tq3)"), std::string::npos) << strPlain;
    EXPECT_EQ(strPlain.find("Raw Test"), std::string::npos) << strPlain;
}

TEST(ExporterRegistry, RegistrationListKeepsEveryBuiltInFormatFindable)
{
    // Called here too so that the test also works when run alone; the entries may already exist
    // from the test above.
    RegisterExporters();
    for (const bool bGame : {false, true})
    {
        // Walks whatever is registered at this moment, so a newly added format is covered without
        // a change here.
        for (const auto& entry : CTreeGeometryExporter::GetRegistry(bGame))
        {
            ASSERT_NE(entry.second, nullptr);
            EXPECT_EQ(entry.first, entry.second->GetExtension());
            EXPECT_EQ(entry.second->IsGameExporter(), bGame);
            // Lookup turns the extension into lower case, so a key registered with capitals would
            // be in the registry and yet never be found.
            EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree." + entry.first, bGame),
                      entry.second);
        }
    }
}
