#pragma once
// Drops as a person makes them in the program's window, sent as the drag's own events (there is no XDND
// driver under the test display): a material dragged from the material pane onto a tree view, and an
// image file dragged from a file manager onto a widget. Each drag is ended (a drop or a leave) before it
// returns, so that no later test's drop goes to a widget that is gone.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/tree/CTreeModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace dvtest
{
// The asset drag's data dropped on the view's point once the view's pick under the drag has found what
// lies there.
inline bool DropAssetData(CTreeWindow& cTree, const QMimeData& cData, const QPoint& cAt)
{
    CDisplaySystemWidget& cView = *cTree.GetViewWidget();
    QDragEnterEvent cEnter(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cView, &cEnter);
    QDragMoveEvent cMove(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cView, &cMove);
    if (!WaitUntil(
            [&]()
            {
                cView.update();
                return cTree.DisplaySystem().m_nPickRequest == 0 &&
                       cTree.GetModel().GetHoverObject() != nullptr;
            },
            20000))
    {
        QDragLeaveEvent cLeave;
        QApplication::sendEvent(&cView, &cLeave);
        return false;
    }
    QDropEvent cDrop(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cView, &cDrop);
    return cEnter.isAccepted() && cDrop.isAccepted();
}

// The material dropped on the view's point, as the material pane's drag carries it.
inline bool DropMaterial(CTreeWindow& cTree, int nId, const QPoint& cAt)
{
    CTreeModel::SAssetDragDrop sDrop;
    sDrop.m_eAssetType = 1;
    sDrop.m_nIndex = 0;
    sDrop.m_nID = nId;
    QMimeData cData;
    cData.setData(QStringLiteral("DV_Material"),
                  QByteArray(reinterpret_cast<const char*>(&sDrop), sizeof(sDrop)));
    return DropAssetData(cTree, cData, cAt);
}

// An asset pane's drag as a person starts it: the X server's pointer (already over the pane's drag button)
// presses the button, whose drag runs its own event loop until the button is released; from that loop
// fnDrop is handed the drag's data (the test sends the display's drag events with it), then the button is
// released. Answers the three numbers of the drag's record under strFormat (empty when it is not 12
// bytes), or nothing when no drag started within a minute.
inline std::vector<int> DragFromPaneButton(XTestPointer& cPointer, QObject& cPane, const QString& strFormat,
                                           const std::function<void(const QMimeData&)>& fnDrop)
{
    bool bReleased = false;
    std::vector<int> vRecord;
    QTimer cPoll;
    QObject::connect(&cPoll, &QTimer::timeout,
                     [&]()
                     {
                         QDrag* pDrag = cPane.findChild<QDrag*>();
                         if (pDrag == nullptr || pDrag->mimeData() == nullptr || bReleased)
                             return;
                         cPoll.stop();
                         const QByteArray aBytes = pDrag->mimeData()->data(strFormat);
                         std::int32_t anRecord[3] = {};
                         if (aBytes.size() == static_cast<int>(sizeof(anRecord)))
                         {
                             std::memcpy(anRecord, aBytes.constData(), sizeof(anRecord));
                             vRecord.assign(anRecord, anRecord + 3);
                         }
                         fnDrop(*pDrag->mimeData());
                         cPointer.Release(1);
                         bReleased = true;
                     });
    cPoll.start(20);
    if (!cPointer.PressAndWait(1) || !WaitUntil([&]() { return bReleased; }, 60000))
    {
        cPoll.stop();
        if (!bReleased)
            cPointer.Release(1);
    }
    return vRecord;
}

// The files dropped together on the widget's centre; false when the widget refused them at the enter.
inline bool DropFiles(QWidget& cTarget, const QStringList& vPaths)
{
    QMimeData cData;
    QList<QUrl> vUrls;
    for (const QString& strPath : vPaths)
        vUrls.push_back(QUrl::fromLocalFile(strPath));
    cData.setUrls(vUrls);
    const QPoint cAt = cTarget.rect().center();
    QDragEnterEvent cEnter(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    cEnter.setAccepted(false);
    QApplication::sendEvent(&cTarget, &cEnter);
    if (!cEnter.isAccepted())
        return false;
    QDropEvent cDrop(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cTarget, &cDrop);
    return cDrop.isAccepted();
}

// The file dropped on the widget's centre; false when the widget refused it at the enter.
inline bool DropFile(QWidget& cTarget, const QString& strPath)
{
    return DropFiles(cTarget, {strPath});
}
} // namespace dvtest
