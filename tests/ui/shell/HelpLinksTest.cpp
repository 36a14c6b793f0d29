/*
 * Checks the help-link helper without opening a window: reading version replies, building
 * addresses, choosing a help page for a property group and deciding which links may open.
 * Addresses are built from endpoints in the application's default QSettings store, so that store
 * is the state the address tests share with the code they check. A test writes an endpoint there
 * and then asks a builder for an address, with no direct call between the two. The version, page
 * and link checks run tables of cases through static functions and print the failing input.
 */
#include "ui/shell/CHelpLinks.h"

#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// A property owner that is nothing but a type name. Every instance returns the same
// value-initialised class ID, so two of them can only lead to different pages through GetType().
class CKind : public OrlPropertyContainer
{
public:
    explicit CKind(std::string strType) : m_strType(std::move(strType)) {}
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return m_strType; }

private:
    std::string m_strType;
};

// Empties the whole default settings store, not just the endpoint keys. Clearing before a test
// removes what an aborted run left behind; clearing after it keeps endpoints out of later tests.
class HelpLinks : public testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
    // Writes through a short-lived QSettings object. Qt shares values between settings objects of
    // the same store within a process, so a builder that already exists can see the change.
    static void SetEndpoint(CHelpLinks::EEndpoint eEndpoint, const QString& strValue)
    {
        QSettings().setValue(CHelpLinks::SettingsKey(eEndpoint), strValue);
    }
};
} // namespace

TEST_F(HelpLinks, VersionRepliesAreAnsweredOncePerVerPieceAndOnlyNewerVersionsCount)
{
    struct SCase
    {
        const char* m_pszReply;
        // One verdict for each version piece, in reply order: true if it is newer than the running
        // 9.5.1. Empty means that nothing in the reply could be judged, which differs from a
        // single false.
        std::vector<bool> m_vVerdicts;
    };
    // Parts compare as numbers, so "10" beats "9.5.1" although it sorts before it as text. An
    // equal version is not newer, and shorter ones such as "9.5" and "9" count as older. A key
    // without a value gives no verdict at all, while an unreadable value gives false.
    const SCase asCases[] = {
        {R"({"ver":"9.5.2"})", {true}},
        {R"({"ver":"9.6"})", {true}},
        {R"({"ver":"10"})", {true}},
        {R"({"ver":"9.5.1"})", {false}},
        {R"({"ver":"9.5"})", {false}},
        {R"({"ver":"9"})", {false}},
        // A blank before the value makes the piece unreadable: version 0.
        {R"({"ver": "9.6"})", {false}},
        {R"({"ver":"x.y"})", {false}},
        {R"({"name":"9.6"})", {}},
        {R"({"ver"})", {}},
        {"", {}},
        {R"({"ver":"9.6","ver":"9.5.1"})", {true, false}},
    };
    for (const SCase& sCase : asCases)
        EXPECT_EQ(sCase.m_vVerdicts, CHelpLinks::ReadVersionReply(sCase.m_pszReply)) << sCase.m_pszReply;
    // The text ends at its first NUL byte.
    static const char c_szWithNul[] = "{\"ver\":\"9.5.1\"}\0{\"ver\":\"10\"}";
    // The length is passed explicitly because QByteArray would otherwise stop at the NUL itself
    // and the second piece would never reach the reader. The 1 taken off is the literal's own
    // terminator.
    const QByteArray aWithNul(c_szWithNul, int(sizeof(c_szWithNul)) - 1);
    // Reading past the NUL would add a true for "10" after the false for "9.5.1".
    EXPECT_EQ(std::vector<bool>{false}, CHelpLinks::ReadVersionReply(aWithNul));
}

TEST_F(HelpLinks, AddressesAreTheConfiguredEndpointsWithFixedPathsAndEmptyWithoutThem)
{
    // Made while no endpoint exists and used again after they are set, so it must not settle its
    // addresses at construction.
    const CHelpLinks cLinks;
    // A missing endpoint gives an empty address, never a bare path or query.
    EXPECT_TRUE(cLinks.ManualAddress().isEmpty());
    EXPECT_TRUE(cLinks.SearchAddress("leaf mesh").isEmpty());
    EXPECT_TRUE(cLinks.Address(CHelpLinks::ENDPOINT_STORE, "/my-account/").isEmpty());

    // One endpoint ends in a slash and the other does not; both must join their path with exactly
    // one slash.
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://docs.test/");
    SetEndpoint(CHelpLinks::ENDPOINT_STORE, "https://store.test");
    EXPECT_EQ("https://docs.test/redavev/doku.php", cLinks.ManualAddress());
    EXPECT_EQ("https://docs.test/redavev/doku.php?id=fan#wind", cLinks.PageAddress("fan#wind"));
    EXPECT_EQ("https://docs.test/redavev/doku.php?do=search&id=leaf+mesh", cLinks.SearchAddress("leaf mesh"));
    // Empty terms keep the query with an empty id instead of falling back to the manual's address.
    EXPECT_EQ("https://docs.test/redavev/doku.php?do=search&id=", cLinks.SearchAddress(""));
    EXPECT_EQ("https://store.test/?versioninfo", cLinks.Address(CHelpLinks::ENDPOINT_STORE, "/?versioninfo"));
    // A root is opened as configured.
    EXPECT_EQ("https://store.test", cLinks.Address(CHelpLinks::ENDPOINT_STORE, QString()));
}

// The builder keeps its settings store open; an endpoint written, changed or removed through any other
// settings object afterwards, and one written to the file on disk and synchronised, is what its next
// address is built from.
TEST_F(HelpLinks, AChangedEndpointIsSeenByTheNextAddress)
{
    const CHelpLinks cLinks;
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://docs.test");
    EXPECT_EQ("https://docs.test/redavev/doku.php?id=start", cLinks.PageAddress("start"));
    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, " https://other.test/ ");
    EXPECT_EQ("https://other.test/redavev/doku.php?id=start", cLinks.PageAddress("start"));
    {
        QSettings cStore;
        cStore.setValue(CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_STORE), "https://store.test");
        cStore.sync();
    }
    EXPECT_EQ("https://store.test/my-account/", cLinks.Address(CHelpLinks::ENDPOINT_STORE, "/my-account/"));
    QSettings().remove(CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_DOCUMENTATION));
    // After the removal the last known address must not be reused.
    EXPECT_TRUE(cLinks.PageAddress("start").isEmpty());
    // A second builder made after the changes reads the same.
    EXPECT_EQ(cLinks.Address(CHelpLinks::ENDPOINT_STORE, "/x"),
              CHelpLinks().Address(CHelpLinks::ENDPOINT_STORE, "/x"));
}

TEST_F(HelpLinks, GroupPagesFollowTheOwnersKindAndTheGroupGivesTheAnchor)
{
    // This type name has no "generator" in it, yet its page is "leaf_mesh_generator"; "Spine
    // generator" only becomes lower case with an underscore.
    const CKind cLeafMesh("Leaf Mesh");
    const CKind cGenerator("Spine generator");
    CForceObject cForce;
    CCollisionObject cCollision;
    CFan cFan(nullptr);
    OrlLight cLight;
    struct SCase
    {
        const OrlPropertyContainer* m_pOwner;
        const char* m_pszGroup;
        const char* m_pszPage;
    };
    // The owner picks the part before "#", the group the part after it: "Wind Settings" becomes
    // "wind_settings". Without an owner the page is "start", and the group still gives the anchor.
    const SCase asCases[] = {
        {&cLeafMesh, "Wind Settings", "leaf_mesh_generator#wind_settings"},
        {&cGenerator, "Spine", "spine_generator#spine"},
        {&cForce, "Force Strength", "force_object#force_strength"},
        {&cCollision, "Shape", "collision_object#shape"},
        {&cFan, "Wind", "fan#wind"},
        {&cLight, "Shadows", "light#shadows"},
        {nullptr, "Any", "start#any"},
    };
    for (const SCase& sCase : asCases)
        EXPECT_EQ(sCase.m_pszPage, CHelpLinks::GroupPageId(sCase.m_pOwner, sCase.m_pszGroup))
            << sCase.m_pszPage;
}

TEST_F(HelpLinks, OnlyWebAddressesAndFilesInsideTheDataFolderMayOpen)
{
    dvtest::TempDir cDir;
    const QString strData = QString::fromStdString(cDir.Path()) + "/app_data";
    ASSERT_TRUE(QDir().mkpath(strData + "/Docs"));
    cDir.WriteFile("app_data/Docs/page.html", "<html></html>");
    // This file really exists, so its refusal below comes from where it lies and not from being
    // missing.
    cDir.WriteFile("outside.html", "<html></html>");
    struct SCase
    {
        QString m_strUrl;
        bool m_bAllowed;
    };
    // The address with "/Docs/../../" begins with the data folder's path but resolves to
    // outside.html beside it, so comparing the start of the text would let it through. A file
    // missing inside the folder is refused too.
    const SCase asCases[] = {
        {"https://docs.test/page", true},
        {"http://docs.test/page", true},
        {QUrl::fromLocalFile(strData + "/Docs/page.html").toString(), true},
        {"file://" + strData + "/Docs/../../outside.html", false},
        {QUrl::fromLocalFile(QString::fromStdString(cDir.Path()) + "/outside.html").toString(), false},
        {QUrl::fromLocalFile(strData + "/Docs/missing.html").toString(), false},
        {"ftp://files.test/page", false},
        {"mailto:someone@test", false},
        {"", false},
    };
    for (const SCase& sCase : asCases)
    {
        // Fresh for each case, so a reason left by one refusal cannot be taken for the next. A
        // reason must be given exactly when the link is refused.
        QString strWhy;
        EXPECT_EQ(sCase.m_bAllowed,
                  CHelpLinks::MayOpen(QUrl(sCase.m_strUrl, QUrl::TolerantMode), strData, strWhy))
            << sCase.m_strUrl.toStdString();
        EXPECT_EQ(sCase.m_bAllowed, strWhy.isEmpty()) << sCase.m_strUrl.toStdString();
    }
}

TEST_F(HelpLinks, VersionDetailsCarryTheTrailingBlank)
{
    // The suffix starts non-empty to show that the call clears it rather than leaving it alone.
    std::string strVersion, strFullName, strSuffix = "x";
    CHelpLinks::GetVersionDetails(strVersion, strFullName, strSuffix);
    EXPECT_EQ("9.5.1 ", strVersion);
    EXPECT_EQ(" Zerodar 9.5.1 ", strFullName);
    EXPECT_TRUE(strSuffix.empty());
}
