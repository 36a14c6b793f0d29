#pragma once
// CSaveFilenameHost: what a widget of the main window asks of it for a file to save to, the main window's
// own save dialog (MainWindow::GetSaveFilename, which keeps the last folder per filter). A widget finds it
// as its window (a cast of QWidget::window()); in any other window it uses the plain file dialog.
//
// GUI thread only.

#include <QString>

class QWidget;

class CSaveFilenameHost
{
public:
    CSaveFilenameHost() = default;
    CSaveFilenameHost(const CSaveFilenameHost&) = delete;
    CSaveFilenameHost& operator=(const CSaveFilenameHost&) = delete;

    // The chosen file, empty when the person cancelled.
    virtual QString AskSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strStart) = 0;

protected:
    ~CSaveFilenameHost() = default;
};
