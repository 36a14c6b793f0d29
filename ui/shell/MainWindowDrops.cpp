// What reaches the main window from outside the views: files dropped on it, and the application-wide
// input filter that keeps the button and key states the services answer from, turns Tab into the next
// edit mode and opens the desktop's file-open requests.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/CThumbWheel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace
{
// Widgets in which Tab keeps its own meaning (moving the focus, editing).
bool TakesTabItself(const QWidget* pWidget)
{
    return qobject_cast<const QLineEdit*>(pWidget) != nullptr ||
           qobject_cast<const QComboBox*>(pWidget) != nullptr ||
           qobject_cast<const QSlider*>(pWidget) != nullptr ||
           qobject_cast<const QDoubleSpinBox*>(pWidget) != nullptr ||
           qobject_cast<const QSpinBox*>(pWidget) != nullptr ||
           qobject_cast<const QTextEdit*>(pWidget) != nullptr ||
           qobject_cast<const QPushButton*>(pWidget) != nullptr ||
           qobject_cast<const QToolButton*>(pWidget) != nullptr ||
           qobject_cast<const QMenu*>(pWidget) != nullptr ||
           qobject_cast<const CThumbWheel*>(pWidget) != nullptr ||
           qobject_cast<const QCheckBox*>(pWidget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(pWidget) != nullptr;
}

bool IsTab(int nKey)
{
    return nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab;
}
} // namespace

// --- Drops -----------------------------------------------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* pEvent)
{
    pEvent->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* pEvent)
{
    const QMimeData* pData = pEvent->mimeData();
    if (pData == nullptr || !pData->hasUrls())
        return;
    if (OpenDroppedFiles(pData->urls()) > 0)
        pEvent->acceptProposedAction();
}

int MainWindow::OpenDroppedFiles(const QList<QUrl>& vUrls)
{
    int nOpened = 0;
    for (const QUrl& cUrl : vUrls)
    {
        const QString strPath = cUrl.toLocalFile();
        const int nDot = strPath.lastIndexOf(QLatin1Char('.'));
        const QString strExtension = nDot < 0 ? QString() : strPath.mid(nDot + 1).toLower();
        if (strExtension == QLatin1String("dvm") && LoadFile(strPath, false, false))
            ++nOpened;
    }
    return nOpened;
}

// --- The application's input filter ----------------------------------------------------------------------

void MainWindow::AdvanceActiveEditMode()
{
    // Generator, node and free-hand editing, and round again.
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        ForceEditMode(static_cast<EEditMode>((pWindow->GetEditMode() + 1) % 3));
}

namespace
{
// The modifier that a modifier key is, none for any other key.
Qt::KeyboardModifier ModifierOfKey(int nKey)
{
    switch (nKey)
    {
        case Qt::Key_Control:
            return Qt::ControlModifier;
        case Qt::Key_Shift:
            return Qt::ShiftModifier;
        case Qt::Key_Alt:
            return Qt::AltModifier;
        case Qt::Key_Meta:
            return Qt::MetaModifier;
        default:
            return Qt::NoModifier;
    }
}

// The modifiers held once the event has happened, when it is one of the input events that carry them. A
// modifier key's own press or release counts itself in, which not every platform does.
bool ModifiersAfter(const QEvent& cEvent, Qt::KeyboardModifiers& eModifiers)
{
    switch (cEvent.type())
    {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        {
            const QKeyEvent& cKey = static_cast<const QKeyEvent&>(cEvent);
            eModifiers = cKey.modifiers();
            const Qt::KeyboardModifier eOwn = ModifierOfKey(cKey.key());
            if (cEvent.type() == QEvent::KeyRelease)
                eModifiers &= ~Qt::KeyboardModifiers(eOwn);
            else
                eModifiers |= eOwn;
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            eModifiers = static_cast<const QInputEvent&>(cEvent).modifiers();
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            eModifiers = static_cast<const QDropEvent&>(cEvent).keyboardModifiers();
            return true;
        default:
            return false;
    }
}
} // namespace

bool MainWindow::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // What the user's input carried; events the program makes itself (a forced release) carry nothing.
    Qt::KeyboardModifiers eModifiers;
    if (pEvent->spontaneous() && ModifiersAfter(*pEvent, eModifiers))
        m_eModifiers =
            eModifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);

    switch (pEvent->type())
    {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        {
            // A press on the window's own area between the docks starts a separator drag: the user's
            // widths hold from then on.
            if (pEvent->type() == QEvent::MouseButtonPress && pObject == this)
                m_bFitDocks = false;
            const Qt::MouseButtons eButtons = static_cast<QMouseEvent*>(pEvent)->buttons();
            m_bLeftButton = eButtons & Qt::LeftButton;
            m_bMiddleButton = eButtons & (Qt::MiddleButton | Qt::BackButton | Qt::ForwardButton);
            m_bRightButton = eButtons & Qt::RightButton;
            if (pEvent->type() == QEvent::MouseButtonRelease)
                ScheduleOnIdle(1.0f);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            const bool bPress = pEvent->type() == QEvent::KeyPress;
            if (nKey >= 32 && nKey <= 126)
            {
                m_abKeyDown[nKey] = bPress;
                m_bNextTabChangesMode = false;
            }
            else if (!IsTab(nKey))
                m_bNextTabChangesMode = false;
            else if (bPress)
            {
                // A modal dialog (the cutout editor cycles its tools with Tab) keeps its keys.
                const QWidget* pFocus = QApplication::focusWidget();
                if (QApplication::activeModalWidget() == nullptr &&
                    (pFocus == nullptr || !TakesTabItself(pFocus)))
                {
                    m_bNextTabChangesMode = true;
                    return true;
                }
            }
            else if (m_bNextTabChangesMode)
            {
                m_bNextTabChangesMode = false;
                AdvanceActiveEditMode();
                return true;
            }
            break;
        }
        case QEvent::Shortcut:
        {
            const QKeySequence& cKeys = static_cast<QShortcutEvent*>(pEvent)->key();
            for (int i = 0; i < cKeys.count(); ++i)
            {
                if (cKeys[i] >= 32 && cKeys[i] <= 126)
                    m_abKeyDown[cKeys[i]] = true;
            }
            break;
        }
        case QEvent::DragLeave:
        case QEvent::Drop:
            m_bLeftButton = m_bMiddleButton = m_bRightButton = false;
            ForceMouseUp();
            break;
        case QEvent::Show:
        {
            // A box or dialog without a title of its own carries the window's: the platform would show the
            // application name that the settings are stored under.
            auto* pDialog = qobject_cast<QDialog*>(pObject);
            if (pDialog != nullptr && pDialog->isWindow() && pDialog->windowTitle().isEmpty())
                pDialog->setWindowTitle(windowTitle());
            // The file dialogs' size, type and date columns as wide as what they show; the name column
            // takes the rest.
            if (auto* pFiles = qobject_cast<QFileDialog*>(pObject))
            {
                for (QTreeView* pView : pFiles->findChildren<QTreeView*>())
                {
                    QHeaderView* pHeader = pView->header();
                    pHeader->setStretchLastSection(false);
                    for (int i = 0; i < pHeader->count(); ++i)
                        pHeader->setSectionResizeMode(i, i == 0 ? QHeaderView::Stretch
                                                                : QHeaderView::ResizeToContents);
                }
            }
            break;
        }
        case QEvent::FileOpen:
            LoadFile(static_cast<QFileOpenEvent*>(pEvent)->file(), false, false);
            return true;
        default:
            break;
    }
    return QMainWindow::eventFilter(pObject, pEvent);
}
