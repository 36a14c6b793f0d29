// CGenerationEditor: generator templates. The template folder becomes a menu tree (sub-folders as
// sub-menus, ".dvt" files as entries, ".sep" files as separators), sorted by name ignoring case with the
// exact name breaking ties, so the menu is the same on every machine. A chosen template is loaded by the
// document below the selection; a template can also be picked in a file dialog (another document there is
// imported instead), and the selection saved as one. Damaged files are the document's to report.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/dialogs/CTreeImportDialog.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>

using dvmodel::App;

namespace
{
// The default generators offered: the node-template indices after the tree's, up to the last kind a user
// adds by hand (the legacy and proxy kinds follow it).
constexpr unsigned int c_uiLastDefaultGenerator = 17;
const char* const c_pszTemplateFilter = "Templates (*.dvt);;All files (*.*)";

// A name shown in a menu: "&" would mark a mnemonic and vanish.
QString MenuText(QString strText)
{
    return strText.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The part after the last dot, without the dot: "oak.old.dvt" gives "dvt". A name with no dot, or
// with nothing after it, gives an empty string.
QString Extension(const QString& strName)
{
    const int nDot = strName.lastIndexOf(QLatin1Char('.'));
    return nDot < 0 ? QString() : strName.mid(nDot + 1);
}
} // namespace

// Underscores are dropped altogether, not turned into spaces as in TemplateLabel: "_Old_Trees"
// becomes "OldTrees".
QString CGenerationEditor::FolderLabel(const QString& strName)
{
    QString strLabel = strName;
    strLabel.remove(QLatin1Char('_'));
    return MenuText(strLabel);
}

// "__Big_Oak.DVT" becomes "Big Oak". The leading underscores must go before the others are
// replaced, or they would turn into leading spaces.
QString CGenerationEditor::TemplateLabel(const QString& strName)
{
    static const QRegularExpression s_cLeading(QStringLiteral("^_*"));
    static const QRegularExpression s_cExtension(QStringLiteral("\\.dvt$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString strLabel = strName;
    strLabel.remove(s_cLeading);
    strLabel.replace(QLatin1Char('_'), QLatin1Char(' '));
    strLabel.remove(s_cExtension);
    return MenuText(strLabel);
}

// Calls itself for each sub-folder with that folder's path. An empty strFolder stands for the
// template folder, and only the call for that folder adds the fixed entries at the end.
void CGenerationEditor::PopulateTemplateMenu(QMenu* pMenu, QString strFolder)
{
    if (pMenu == nullptr)
        return;
    if (strFolder.isEmpty())
        strFolder = m_strTemplateFolder;
    const QDir cFolder(strFolder);
    // The test for an empty path is needed because QDir takes an empty path as the current
    // directory, whose contents would otherwise fill the menu.
    if (!strFolder.isEmpty() && cFolder.exists())
    {
        // Symbolic links are left out, so a link back to a parent folder cannot make the recursion
        // endless. The order is left open here because the sort below sets it.
        QStringList vNames = cFolder.entryList(QDir::Dirs | QDir::Files | QDir::Readable | QDir::NoSymLinks |
                                                   QDir::NoDotAndDotDot,
                                               QDir::Unsorted);
        std::sort(vNames.begin(), vNames.end(),
                  [](const QString& strA, const QString& strB)
                  {
                      const int nOrder = strA.compare(strB, Qt::CaseInsensitive);
                      return nOrder != 0 ? nOrder < 0 : strA < strB;
                  });
        const QString strBase = cFolder.absolutePath();
        for (const QString& strName : vNames)
        {
            if (strName == QLatin1String(".") || strName == QLatin1String(".."))
                continue;
            const QString strPath = strBase + QLatin1Char('/') + strName;
            const QFileInfo cInfo(strPath);
            if (cInfo.isDir())
            {
                QMenu* pSubMenu = pMenu->addMenu(FolderLabel(strName));
                PopulateTemplateMenu(pSubMenu, cInfo.absoluteFilePath());
                continue;
            }
            const QString strExtension = Extension(strName).toUpper();
            if (strExtension == QLatin1String("DVT"))
            {
                const QString strLabel = TemplateLabel(strName);
                // A file named only by its extension has nothing to show.
                if (strLabel.isEmpty())
                    continue;
                QAction* pAction = pMenu->addAction(strLabel);
                // The entry carries the full path because the label has lost underscores and
                // extension and cannot be turned back into a file name. SlotAddTemplate reads it.
                pAction->setData(cInfo.absoluteFilePath());
                connect(pAction, &QAction::triggered, this, &CGenerationEditor::SlotAddTemplate);
            }
            else if (strExtension == QLatin1String("SEP"))
            {
                pMenu->addSeparator();
            }
        }
    }
    // Sub-folder calls end here. The template folder goes on even when it is missing or empty, so
    // the default generators and the file entry are still offered.
    if (strFolder != m_strTemplateFolder)
        return;
    pMenu->addSeparator();
    QMenu* pDefaults = pMenu->addMenu(tr("Default generator"));
    connect(pMenu->addAction(tr("From file...")), &QAction::triggered, this,
            &CGenerationEditor::SlotAddTemplateFromFile);
    if (m_pTreeModel == nullptr)
        return;
    const unsigned int uiCount = m_pTreeModel->GetNumNodeTemplates();
    // Both limits apply: with 10 templates the entries run from 1 to 9, with 30 from 1 to 17.
    for (unsigned int uiIndex = 1; uiIndex < uiCount && uiIndex <= c_uiLastDefaultGenerator; ++uiIndex)
    {
        const CNode* pTemplate = m_pTreeModel->GetNodeTemplate(uiIndex);
        if (pTemplate == nullptr)
            continue;
        QAction* pAction =
            pDefaults->addAction(MenuText(QString::fromStdString(pTemplate->GetGeneratorName())));
        // Stores the template index rather than the position in the menu, as missing templates are
        // skipped and the two can differ.
        pAction->setData(uiIndex);
        connect(pAction, &QAction::triggered, this, &CGenerationEditor::SlotAddDefault);
    }
}

void CGenerationEditor::SlotAddTemplate()
{
    // Works only as a slot triggered by an action: in a direct call there is no sender and nothing
    // happens.
    if (const QAction* pAction = qobject_cast<const QAction*>(sender()))
        AddTemplate(pAction->data().toString().toUtf8().toStdString());
}

// Loads the template, then lays out and zooms. m_pTreeModel is used without a test of its own, so
// an active document must imply a model.
void CGenerationEditor::AddTemplate(const std::string& strPath)
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr)
        return;
    const std::vector<CGenerator*>& vList = m_pTreeModel->GetGenerators();
    const bool bAnySelected = std::any_of(
        vList.begin(), vList.end(), [](const CGenerator* pGenerator) { return pGenerator->IsSelected(); });
    // The template goes below the selection, so with nothing selected the start generator, if
    // there is one, is selected to receive it.
    if (!bAnySelected)
    {
        if (CGenerator* pStart = m_pTreeModel->GetStartGenerator())
            pStart->Select(true);
    }
    // Must come before the load, which changes the generators the thread may be working on.
    m_pTreeModel->StopCollisionThread();
    pDocument->LoadTemplateFile(strPath, false, false);
    m_pTreeModel->m_bHighlightBuffersDirty = true;
    // The layout comes before the zoom so that the view is fitted to the final icon positions.
    LayoutGenerators();
    Zoom(ZOOM_ALL);
}

void CGenerationEditor::SlotAddTemplateFromFile()
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr || App() == nullptr)
        return;
    const std::string strPath =
        App()->GetOpenFilename(tr("Open Template").toStdString(), tr(c_pszTemplateFilter).toStdString());
    // An empty path means that no file was chosen.
    if (strPath.empty())
        return;
    const std::string::size_type uiDot = strPath.rfind('.');
    const std::string strExtension = uiDot == std::string::npos ? std::string() : strPath.substr(uiDot + 1);
    // Stopped ahead of both routes below, since an import changes the model as a template does.
    m_pTreeModel->StopCollisionThread();
    if (strExtension != "dvt")
    {
        // Cancelling the dialog returns before the document is touched.
        CTreeImportDialog cDialog(nullptr);
        if (cDialog.exec() != QDialog::Accepted)
            return;
        SImportOptions sOptions;
        cDialog.GetOptions(sOptions);
        // The layout is redone only when the import reports success.
        if (pDocument->ImportFile(strPath, sOptions))
            LayoutGenerators();
        return;
    }
    pDocument->LoadTemplateFile(strPath, false, false);
    LayoutGenerators();
}

void CGenerationEditor::SlotSaveAsTemplate()
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr || App() == nullptr)
        return;
    const std::string strPath = App()->GetSaveFilename(tr("Save Template").toStdString(),
                                                       tr(c_pszTemplateFilter).toStdString(), std::string());
    // Without a chosen file name nothing is written.
    if (!strPath.empty())
        pDocument->SaveTemplateFile(strPath);
}

void CGenerationEditor::ProcessTemplates()
{
    if (App() != nullptr)
        App()->PrintToConsole("<error>INTERNAL: Nothing defined in CGenerationEditor::ProcessTemplates( )\n");
}
