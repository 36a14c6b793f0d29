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
class CKind : public OrlPropertyContainer
{
public:
    explicit CKind(std::string strType) : m_strType(std::move(strType)) {}
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return m_strType; }

private:
    std::string m_strType;
};

class HelpLinks : public testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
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
        std::vector<bool> m_vVerdicts;
    };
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
    const QByteArray aWithNul(c_szWithNul, int(sizeof(c_szWithNul)) - 1);
    EXPECT_EQ(std::vector<bool>{false}, CHelpLinks::ReadVersionReply(aWithNul));
}

TEST_F(HelpLinks, AddressesAreTheConfiguredEndpointsWithFixedPathsAndEmptyWithoutThem)
{
    EXPECT_TRUE(CHelpLinks::ManualAddress().isEmpty());
    EXPECT_TRUE(CHelpLinks::SearchAddress("leaf mesh").isEmpty());
    EXPECT_TRUE(CHelpLinks::Address(CHelpLinks::ENDPOINT_STORE, "/my-account/").isEmpty());

    SetEndpoint(CHelpLinks::ENDPOINT_DOCUMENTATION, "https://docs.test/");
    SetEndpoint(CHelpLinks::ENDPOINT_STORE, "https://store.test");
    EXPECT_EQ("https://docs.test/redavev/doku.php", CHelpLinks::ManualAddress());
    EXPECT_EQ("https://docs.test/redavev/doku.php?id=fan#wind", CHelpLinks::PageAddress("fan#wind"));
    EXPECT_EQ("https://docs.test/redavev/doku.php?do=search&id=leaf+mesh",
              CHelpLinks::SearchAddress("leaf mesh"));
    EXPECT_EQ("https://docs.test/redavev/doku.php?do=search&id=", CHelpLinks::SearchAddress(""));
    EXPECT_EQ("https://store.test/?versioninfo",
              CHelpLinks::Address(CHelpLinks::ENDPOINT_STORE, "/?versioninfo"));
    // A root is opened as configured.
    EXPECT_EQ("https://store.test", CHelpLinks::Address(CHelpLinks::ENDPOINT_STORE, QString()));
}

TEST_F(HelpLinks, GroupPagesFollowTheOwnersKindAndTheGroupGivesTheAnchor)
{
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
    cDir.WriteFile("outside.html", "<html></html>");
    struct SCase
    {
        QString m_strUrl;
        bool m_bAllowed;
    };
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
        QString strWhy;
        EXPECT_EQ(sCase.m_bAllowed,
                  CHelpLinks::MayOpen(QUrl(sCase.m_strUrl, QUrl::TolerantMode), strData, strWhy))
            << sCase.m_strUrl.toStdString();
        EXPECT_EQ(sCase.m_bAllowed, strWhy.isEmpty()) << sCase.m_strUrl.toStdString();
    }
}

TEST_F(HelpLinks, VersionDetailsCarryTheTrailingBlank)
{
    std::string strVersion, strFullName, strSuffix = "x";
    CHelpLinks::GetVersionDetails(strVersion, strFullName, strSuffix);
    EXPECT_EQ("9.5.1 ", strVersion);
    EXPECT_EQ(" Zerodar 9.5.1 ", strFullName);
    EXPECT_TRUE(strSuffix.empty());
}
