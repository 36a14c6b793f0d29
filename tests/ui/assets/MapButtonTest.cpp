#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/COpenGLPushButton.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct SDropCase
{
    const char* m_pszName;
    bool m_bTaken;
};

// The mime data of a drag of these URLs.
std::unique_ptr<QMimeData> Urls(const QList<QUrl>& lUrls)
{
    auto pData = std::make_unique<QMimeData>();
    pData->setUrls(lUrls);
    return pData;
}

// Whether a drag of that data entering the target is accepted. An accepted drag is left again at once:
// the application sends a drag's later events to the widget that accepted its entering, and keeps that
// widget until a drop or a leave ends the drag, so a drag left open here would send a later test's drop
// to a button long destroyed.
bool DragEnterAccepted(QObject& cTarget, const QMimeData& cData)
{
    QDragEnterEvent cEnter(QPoint(5, 5), Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    cEnter.setAccepted(false);
    QCoreApplication::sendEvent(&cTarget, &cEnter);
    const bool bAccepted = cEnter.isAccepted();
    if (bAccepted)
    {
        QDragLeaveEvent cLeave;
        QCoreApplication::sendEvent(&cTarget, &cLeave);
    }
    return bAccepted;
}

class MapButtonDrop : public testing::TestWithParam<SDropCase>
{
};

TEST_P(MapButtonDrop, JudgesTheFileByItsLastExtensionLowerCased)
{
    COpenGLPushButton cButton;
    cButton.SetAllowDrops(true);
    const QString strPath = QString("/tmp/maps/") + GetParam().m_pszName;
    EXPECT_EQ(GetParam().m_bTaken, COpenGLPushButton::IsAcceptedImagePath(strPath));
    const auto pData = Urls({QUrl::fromLocalFile(strPath)});
    EXPECT_EQ(GetParam().m_bTaken, DragEnterAccepted(cButton, *pData));
    // The thumbnail passes the drag to its button.
    EXPECT_EQ(GetParam().m_bTaken, DragEnterAccepted(*cButton.GetPreview(), *pData));
}

INSTANTIATE_TEST_SUITE_P(Names, MapButtonDrop,
                         testing::Values(SDropCase{"leaf.TGA", true}, SDropCase{"leaf.png", true},
                                         SDropCase{"bark.JPeG", true}, SDropCase{"a.b.tiff", true},
                                         SDropCase{"x.bmp", true}, SDropCase{"x.gif", true},
                                         SDropCase{"x.jpg", true}, SDropCase{"x.tif", true},
                                         SDropCase{"leaf.psd", false}, SDropCase{"leaf", false},
                                         SDropCase{"archive.tar.gz", false}, SDropCase{"leaf.", false},
                                         SDropCase{"png", false}, SDropCase{"leaf.png.txt", false}));

TEST(MapButton, RefusesWhatIsNoFileAndEverythingWhileDropsAreNotAllowed)
{
    COpenGLPushButton cButton;
    QSignalSpy cDropped(&cButton, &COpenGLPushButton::FileDropped);
    const auto pPng = Urls({QUrl::fromLocalFile("/tmp/leaf.png")});
    // Drops are off at first: neither the button nor its thumbnail takes a drag or announces a drop.
    EXPECT_FALSE(cButton.AreDropsAllowed());
    EXPECT_FALSE(cButton.acceptDrops());
    EXPECT_FALSE(DragEnterAccepted(cButton, *pPng));
    EXPECT_FALSE(DragEnterAccepted(*cButton.GetPreview(), *pPng));
    QDropEvent cDrop(QPointF(5, 5), Qt::CopyAction, pPng.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&cButton, &cDrop);
    EXPECT_EQ(0, cDropped.count());

    cButton.SetAllowDrops(true);
    EXPECT_TRUE(cButton.acceptDrops());
    EXPECT_TRUE(cButton.GetPreview()->acceptDrops());
    // A web address, plain text and an empty URL list are no files.
    EXPECT_FALSE(DragEnterAccepted(cButton, *Urls({QUrl("https://example.org/leaf.png")})));
    EXPECT_FALSE(DragEnterAccepted(cButton, *Urls({})));
    QMimeData cText;
    cText.setText("/tmp/leaf.png");
    EXPECT_FALSE(DragEnterAccepted(cButton, cText));
    QDropEvent cTextDrop(QPointF(5, 5), Qt::CopyAction, &cText, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&cButton, &cTextDrop);
    EXPECT_EQ(0, cDropped.count());

    cButton.SetAllowDrops(false);
    EXPECT_FALSE(cButton.GetPreview()->acceptDrops());
    EXPECT_FALSE(DragEnterAccepted(cButton, *pPng));
}

TEST(MapButton, OnlyTheFirstOfSeveralFilesIsJudgedAndSent)
{
    COpenGLPushButton cButton;
    cButton.SetAllowDrops(true);
    QSignalSpy cDropped(&cButton, &COpenGLPushButton::FileDropped);
    const auto pFirstTaken = Urls({QUrl::fromLocalFile("/tmp/one.png"), QUrl::fromLocalFile("/tmp/two.psd")});
    const auto pFirstRefused =
        Urls({QUrl::fromLocalFile("/tmp/one.psd"), QUrl::fromLocalFile("/tmp/two.png")});
    EXPECT_TRUE(DragEnterAccepted(cButton, *pFirstTaken));
    EXPECT_FALSE(DragEnterAccepted(cButton, *pFirstRefused));

    // Dragged onto the thumbnail and dropped there, the drop reaches the button. (The application sends
    // a drop to the widget that accepted the drag's entering.)
    QDragEnterEvent cEnter(QPoint(5, 5), Qt::CopyAction, pFirstTaken.get(), Qt::LeftButton, Qt::NoModifier);
    cEnter.setAccepted(false);
    QCoreApplication::sendEvent(cButton.GetPreview(), &cEnter);
    EXPECT_TRUE(cEnter.isAccepted());
    QDropEvent cDrop(QPointF(5, 5), Qt::CopyAction, pFirstTaken.get(), Qt::LeftButton, Qt::NoModifier);
    cDrop.setAccepted(false);
    QCoreApplication::sendEvent(cButton.GetPreview(), &cDrop);
    ASSERT_EQ(1, cDropped.count());
    EXPECT_EQ(QString("/tmp/one.png"), cDropped.front().front().toString());
    EXPECT_TRUE(cDrop.isAccepted());
}

TEST(MapButton, IsBuiltWithItsThumbnailHiddenAndDeafToTheMouse)
{
    COpenGLPushButton cButton;
    EXPECT_EQ(QString("OpenGLPushButton"), cButton.objectName());
    EXPECT_EQ(QMargins(4, 4, 4, 4), cButton.contentsMargins());
    COpenGLPreview* pPreview = cButton.GetPreview();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_EQ(&cButton, pPreview->parentWidget());
    EXPECT_TRUE(pPreview->isHidden());
    EXPECT_TRUE(pPreview->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(Qt::NoFocus, pPreview->focusPolicy());

    // Mouse events that still reach the thumbnail are used up by the button's filter, so the preview
    // never pans or zooms.
    const float fZoom = pPreview->GetView()[0];
    QWheelEvent cWheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pPreview, &cWheel);
    EXPECT_FALSE(cWheel.isAccepted());
    // A left drag that would turn the preview's view.
    const OrlMatrix3 matView = pPreview->GetView();
    QMouseEvent cPress(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(pPreview, &cPress);
    QMouseEvent cMove(QEvent::MouseMove, QPointF(40, 45), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pPreview, &cMove);
    QMouseEvent cRelease(QEvent::MouseButtonRelease, QPointF(40, 45), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(pPreview, &cRelease);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(matView[i], pPreview->GetView()[i]) << i;
    EXPECT_EQ(fZoom, pPreview->GetView()[0]);
}

TEST(MapButton, ADisabledButtonShowsNoThumbnail)
{
    CAssets::SMaterial sMaterial;
    COpenGLPushButton cButton;
    // Never shown: the hidden marks are what the button sets.
    cButton.SetTexture(&sMaterial, MAP_NORMAL);
    EXPECT_FALSE(cButton.GetPreview()->isHidden());
    EXPECT_EQ(static_cast<unsigned int>(COpenGLPreview::KIND_TEXTURE), cButton.GetPreview()->GetKind());

    // Disabling hides it; a texture set while disabled leaves it hidden.
    cButton.setEnabled(false);
    EXPECT_TRUE(cButton.GetPreview()->isHidden());
    cButton.SetTexture(&sMaterial, MAP_COLOR);
    EXPECT_TRUE(cButton.GetPreview()->isHidden());
    cButton.RedrawPreview();
    EXPECT_TRUE(cButton.GetPreview()->isHidden());

    cButton.setEnabled(true);
    cButton.SetTexture(&sMaterial, MAP_COLOR);
    EXPECT_FALSE(cButton.GetPreview()->isHidden());
    cButton.SetTexture(nullptr, MAP_COLOR);
}
} // namespace
