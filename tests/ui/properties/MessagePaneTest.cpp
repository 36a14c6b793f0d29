// The message pane: its form, its refill for a selection and its rows from generators' messages.
#include "ui/properties/CMessagePane.h"

#include "tests/support/TempDir.h"
#include "tests/support/framework/TestContainer.h"
#include "tests/support/model/EditDocument.h"

#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace
{
// The texts of the pane's labels in order, row by row: "Text|Count" for a message row.
std::vector<QString> Rows(const CMessagePane& cPane)
{
    std::vector<QString> vRows;
    QLayout* pLayout = cPane.MessagesWidget()->layout();
    // A pane whose list has no layout yet yields an empty vector, which differs from the single
    // "No messages" entry of a filled but idle pane.
    if (pLayout == nullptr)
        return vRows;
    for (int i = 0; i < pLayout->count(); ++i)
    {
        // itemAt(i)->widget() is null for a spacer, so the closing stretch of the list is skipped
        // and never counts as a row.
        QWidget* pWidget = pLayout->itemAt(i)->widget();
        if (pWidget == nullptr)
            continue;
        // A bare label such as "No messages" goes in as its plain text, without the "|" that marks
        // a message row.
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
        {
            vRows.push_back(pLabel->text());
            continue;
        }
        auto* pText = pWidget->findChild<QLabel*>(QStringLiteral("Text"));
        auto* pCount = pWidget->findChild<QLabel*>(QStringLiteral("Count"));
        // A missing child label reads as empty text, so a row without a count gives "Title|" and
        // one counted three times gives "Title|3".
        vRows.push_back((pText != nullptr ? pText->text() : QString()) + QLatin1Char('|') +
                        (pCount != nullptr ? pCount->text() : QString()));
    }
    return vRows;
}

// A message of the severity whose title differs from the other's (MESSAGE_NONE for none).
EMessage FirstWithSeverity(bool bError, EMessage eOther = MESSAGE_NONE)
{
    const SMessageData* pOther = eOther != MESSAGE_NONE ? GetMessageCatalogueEntry(eOther) : nullptr;
    for (int n = 0; n < c_nMessageCount; ++n)
    {
        const SMessageData* pData = GetMessageCatalogueEntry(static_cast<EMessage>(n));
        // Lower numbers are more severe: an error is anything at or below c_nSeverityError, while
        // a warning must match its level exactly.
        const bool bMatch =
            bError ? pData->m_nSeverity <= c_nSeverityError : pData->m_nSeverity == c_nSeverityWarning;
        // Titles are compared, not ids, because the rows are later told apart by title alone.
        // Wrapping one side in std::string compares the characters instead of the pointers.
        if (bMatch && (pOther == nullptr || std::string(pOther->m_szTitle) != pData->m_szTitle))
            return static_cast<EMessage>(n);
    }
    return MESSAGE_NONE;
}

// Takes its generators and nodes from the base. It needs a suite name other than MessagePane
// because googletest does not let TEST and TEST_F share one.
class MessagePaneTest : public dvtest::EditDocumentTest
{
};
} // namespace

TEST(MessagePane, TheFormHasItsNamesAndSizes)
{
    CMessagePane cPane;
    EXPECT_EQ(cPane.objectName(), "CMessagePane");
    EXPECT_EQ(cPane.size(), QSize(400, 300));
    EXPECT_EQ(cPane.minimumSize(), QSize(0, 100));
    EXPECT_EQ(cPane.windowTitle(), "Form");
    auto* pScroll = cPane.findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_NE(pScroll, nullptr);
    // With no horizontal bar and a resizable widget, the list follows the width of the pane and
    // scrolls vertically.
    EXPECT_EQ(pScroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(pScroll->widgetResizable());
    EXPECT_EQ(cPane.layout()->objectName(), "horizontalLayout");
    EXPECT_EQ(cPane.layout()->spacing(), 4);
    EXPECT_NE(cPane.findChild<QWidget*>(QStringLiteral("m_pMessages")), nullptr);
}

TEST(MessagePane, EverySelectionShowsOneNoMessagesLine)
{
    CMessagePane cPane;
    std::vector<OrlPropertyContainer*> vNone;
    dvtest::CTestContainer cBox;
    std::vector<OrlPropertyContainer*> vSome = {&cBox};
    EXPECT_EQ(cPane.SetObjects(vNone), 2);
    // The rows are read after this second fill, so a line left over from the first would show up
    // as an extra entry.
    EXPECT_EQ(cPane.SetObjects(vSome), 2);
    EXPECT_EQ(Rows(cPane), std::vector<QString>({"No messages"}));
    // The list closes with one spacer, not one per refill.
    EXPECT_EQ(cPane.MessagesWidget()->layout()->count(), 2);
}

TEST_F(MessagePaneTest, GeneratorMessagesBecomeRowsErrorsFirstWithTheirCounts)
{
    const EMessage eError = FirstWithSeverity(true);
    const EMessage eWarningA = FirstWithSeverity(false);
    const EMessage eWarningB = FirstWithSeverity(false, eWarningA);
    ASSERT_NE(eError, MESSAGE_NONE);
    // This covers eWarningA too: had no warning been found for it, the second search would have
    // run without an exclusion and failed the same way.
    ASSERT_NE(eWarningB, MESSAGE_NONE);
    // Icons where the pane looks for them.
    dvtest::TempDir cDir;
    const QString strIcons = QString::fromStdString(cDir.Path()) + "/app_data/Property Bar/";
    // QImage::save does not create folders, so the path has to exist first.
    ASSERT_TRUE(QDir().mkpath(strIcons));
    for (const char* szName : {"error.png", "warning.png", "Note.png"})
    {
        QImage cIcon(64, 64, QImage::Format_ARGB32);
        cIcon.fill(Qt::red);
        ASSERT_TRUE(cIcon.save(strIcons + szName));
    }
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cDir.Path()) + "/bin"));
    // The program path is the "bin" folder, a sibling of "app_data", so the icons are reached
    // through its parent.
    dvtest::SysApp().SetExePath(cDir.Path() + "/bin");

    // The branch generator warns twice (its own nodes), the trunk warns once and errs once.
    m_pBranches->GetReporter()->ReportNew(eWarningA, m_pB1);
    // eWarningA is reported twice on m_pBranches and once on m_pTree, which makes the 3 expected
    // below; eWarningB and eError come once each and show a blank count.
    m_pBranches->GetReporter()->ReportNew(eWarningA, m_pB2);
    m_pBranches->GetReporter()->ReportNew(eWarningB, m_pB3);
    m_pTrunk->GetReporter()->ReportNew(eError, m_pT1);
    m_pTree->GetReporter()->ReportNew(eWarningA, m_pTree);
    for (CGenerator* pGenerator : {m_pTree, m_pTrunk, m_pBranches})
        pGenerator->GetReporter()->ConsolidateMessages();

    CMessagePane cPane;
    const int nResult = cPane.SetGeneratorMessages({m_pTree, m_pTrunk, m_pBranches});
    // The path is shared by the whole process, so it is reset before any assertion that could
    // leave the test early.
    dvtest::SysApp().SetExePath(std::string());
    EXPECT_EQ(nResult, 1);
    const QString strError = QString::fromUtf8(GetMessageCatalogueEntry(eError)->m_szTitle);
    const QString strA = QString::fromUtf8(GetMessageCatalogueEntry(eWarningA)->m_szTitle);
    const QString strB = QString::fromUtf8(GetMessageCatalogueEntry(eWarningB)->m_szTitle);
    std::vector<QString> vWarnings = {strA + "|3", strB + "|"};
    // Rows of equal severity are expected in title order, whereas the two warnings were picked in
    // catalogue order, so the expectation is swapped when needed.
    if (strB < strA)
        std::swap(vWarnings[0], vWarnings[1]);
    EXPECT_EQ(Rows(cPane), std::vector<QString>({strError + "|", vWarnings[0], vWarnings[1]}));
    // Every row has its icon, 32 pixels high.
    QLayout* pLayout = cPane.MessagesWidget()->layout();
    // Three message rows plus the closing spacer.
    ASSERT_EQ(pLayout->count(), 4);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(pLayout->itemAt(i)->widget(), nullptr);
        auto* pIcon = pLayout->itemAt(i)->widget()->findChild<QLabel*>(QStringLiteral("Icon"));
        ASSERT_NE(pIcon, nullptr);
        // The icon files are 64 pixels high, so 32 here shows that the pane scales them.
        EXPECT_EQ(pIcon->pixmap(Qt::ReturnByValue).height(), 32);
    }
    // A selection afterwards empties the pane again.
    std::vector<OrlPropertyContainer*> vNone;
    EXPECT_EQ(cPane.SetObjects(vNone), 2);
    EXPECT_EQ(Rows(cPane), std::vector<QString>({"No messages"}));
}
