#pragma once
// CExportWidgetsUi: the widgets of exports for the export manager: the progress dialog, the wait cursor,
// the failure box and the summary window, all parented to the main window. The main window makes one
// and hands it to the manager at start-up (CExportManager::SetUi); the command line makes none. Going
// away, it takes itself back from the manager.

#include "export/core/CExportUi.h"

class CExportProgressDialog;
class QWidget;

class CExportWidgetsUi : public CExportUi
{
public:
    // pMainWindow parents the dialogs and outlives this object.
    explicit CExportWidgetsUi(QWidget* pMainWindow);
    ~CExportWidgetsUi() override;
    CExportWidgetsUi(const CExportWidgetsUi&) = delete;
    CExportWidgetsUi& operator=(const CExportWidgetsUi&) = delete;

    void ClearProgress() override;
    void ShowProgress() override;
    void CloseProgress() override;
    bool IsProgressVisible() const override;
    QString GetProgressMessage() const override;
    void SetProgressMessage(const QString& strMessage) override;
    void SetProgressFraction(float fFraction) override;
    void RepaintProgress() override;
    bool IsProgressCancelled() const override;

    // The wait cursor is set once and restored once, however often either is asked for.
    void SetWaitCursor() override;
    void RestoreCursor() override;

    // Through the application's save dialog, which remembers the filter's folder and holds the idle
    // passes while it runs.
    QString GetSaveImageFilename(const QString& strTitle, const QString& strFilter,
                                 const QString& strSuggested, const QString& strSelectedFilter) override;

    // A question box parented to the main window, Yes and No.
    bool AskToContinue(const QString& strTitle, const QString& strQuestion) override;

    void ShowExportFailure(const QString& strPath) override;
    void ShowSummary(const std::string& strText) override;

private:
    QWidget* m_pMainWindow;
    CExportProgressDialog* m_pProgress;
    bool m_bWaitCursor = false;
};
