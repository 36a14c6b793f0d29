/*
 * Builds a popup with one button per template file and passes the path of a clicked one to a
 * callback. The constructor runs LoadTemplates, which fills the static m_aGroups through
 * ReadTemplates, and then LayoutTemplates, which turns the groups into headings and grids of
 * CTemplateButton. A template's path travels from STemplate into the tool button's "filename"
 * property, and AddTemplate reads it back from the button that sent the click. Since the static
 * list is filled just while it is empty, later dialogs show what the first one read, even if the
 * folder has changed since.
 */
#include "ui/dialogs/CAddTemplateDialog.h"

#include "ui/widgets/CFlowLayout.h"
#include "ui/widgets/FormBuilder.h"

#include "framework/OrlSysApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTextCodec>
#include <QTextDecoder>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

std::vector<CAddTemplateDialog::STemplateGroup> CAddTemplateDialog::m_aGroups;

namespace
{
QString ExeFolder()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return QString::fromStdString(pApp != nullptr ? pApp->GetExePath() : std::string());
}

// The picture of a file; a null icon when it is missing or no readable image.
QIcon ReadIcon(const QString& strPath)
{
    if (!QFileInfo::exists(strPath))
        return QIcon();
    QImageReader cReader(strPath);
    const QImage cImage = cReader.read();
    return cImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(cImage));
}

// The first c_nMaxDescriptionBytes of a description file as text (line ends as line feeds, a character cut
// by the limit left out); empty when the file does not open.
std::string ReadDescription(const QString& strPath)
{
    QFile cFile(strPath);
    if (!cFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::string();
    const QByteArray aBytes = cFile.read(CAddTemplateDialog::c_nMaxDescriptionBytes);
    // A decoder object keeps an incomplete last sequence to itself while it waits for more bytes.
    // A plain QString::fromUtf8 would turn a character cut by the byte limit into a replacement
    // character at the end of the tool tip.
    std::unique_ptr<QTextDecoder> pDecoder(QTextCodec::codecForName("UTF-8")->makeDecoder());
    return pDecoder->toUnicode(aBytes).toStdString();
}

// Empties a layout, deleting its nested layouts, widgets and items.
void ClearLayout(QLayout* pLayout)
{
    // takeAt hands the item over to the caller, so it must be deleted here; taking index 0
    // repeatedly ends with a null item once the layout is empty.
    while (QLayoutItem* pItem = pLayout->takeAt(0))
    {
        // A nested layout is its own layout item: pNested and pItem are the same object. It is
        // deleted once, and the continue skips the second delete below.
        if (QLayout* pNested = pItem->layout())
        {
            ClearLayout(pNested);
            delete pNested;
            continue;
        }
        // A spacer has no widget, and deleting the null pointer does nothing.
        delete pItem->widget();
        delete pItem;
    }
}
} // namespace

CAddTemplateDialog::CAddTemplateDialog(QWidget* pParent) : CClickAwayDialog(pParent)
{
    setWindowTitle(tr("Add Geometry"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 4, 0, 0);
    pLayout->setSpacing(0);
    auto* pScroll = new QScrollArea(this);
    pScroll->setContentsMargins(0, 0, 0, 0);
    // The contents follow the width of the viewport, so the flow layouts wrap their buttons to the
    // popup's width.
    pScroll->setWidgetResizable(true);
    auto* pContents = new QWidget(pScroll);
    pContents->setContentsMargins(0, 0, 0, 0);
    m_pTemplateLayout = new QVBoxLayout(pContents);
    m_pTemplateLayout->setContentsMargins(0, 0, 0, 0);
    m_pTemplateLayout->setSpacing(4);
    pScroll->setWidget(pContents);
    pLayout->addWidget(pScroll);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fScale = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    // The side is 600 pixels times the display scaling, so 900 at a scaling of 1.5. A scaling of
    // zero or less counts as 1.
    const int nSide = static_cast<int>(600.0f * (fScale > 0.0f ? fScale : 1.0f));
    setMinimumSize(nSide, nSide);

    LoadTemplates();
    LayoutTemplates();
}

CAddTemplateDialog::~CAddTemplateDialog() = default;

void CAddTemplateDialog::Show(const QPoint& ptGlobal)
{
    // The position is set first because AdjustPosition then corrects the place the window has just
    // been given.
    move(ptGlobal);
    AdjustPosition();
    showNormal();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

// For "__Oak_Tree.dvt" the steps give "Oak_Tree.dvt", "Oak Tree.dvt" and "Oak Tree". The leading
// underscores must go before the replacement, or they would become leading blanks. The last step
// cuts four characters unchecked, which fits the "*.dvt" files ReadTemplates lists.
std::string CAddTemplateDialog::TemplateLabel(const QString& strFileName)
{
    QString strLabel = strFileName;
    strLabel.remove(QRegularExpression(QStringLiteral("^_*")));
    strLabel.replace(QLatin1Char('_'), QLatin1Char(' '));
    strLabel.chop(4);
    return strLabel.toStdString();
}

std::vector<CAddTemplateDialog::STemplateGroup> CAddTemplateDialog::ReadTemplates(const QString& strFolder,
                                                                                  const QIcon& cDefaultIcon)
{
    // The list starts with one group whose empty name stands for the folder itself. The result
    // therefore has at least one group, even for a missing folder.
    std::vector<STemplateGroup> vGroups(1);
    const QDir cRoot(strFolder);
    if (cRoot.exists())
    {
        const QStringList vFolders =
            cRoot.entryList(QDir::Dirs | QDir::Readable | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                            QDir::Name | QDir::IgnoreCase);
        for (const QString& strName : vFolders)
            vGroups.push_back({strName.toStdString(), {}});
    }
    for (STemplateGroup& sGroup : vGroups)
    {
        const QDir cFolder(sGroup.m_strName.empty()
                               ? strFolder
                               : strFolder + QLatin1Char('/') + QString::fromStdString(sGroup.m_strName));
        if (!cFolder.exists())
            continue;
        const QStringList vFiles =
            cFolder.entryList({QStringLiteral("*.dvt")}, QDir::Files | QDir::Readable | QDir::NoSymLinks,
                              QDir::Name | QDir::IgnoreCase);
        for (const QString& strFile : vFiles)
        {
            STemplate sTemplate;
            const QString strPath = cFolder.absolutePath() + QLatin1Char('/') + strFile;
            sTemplate.m_strFilename = strPath.toStdString();
            sTemplate.m_strLabel = TemplateLabel(strFile);
            // The companion files share the template's path up to the last dot: "Oak.dvt" takes
            // its text from "Oak.txt" and its picture from "Oak.png".
            const int nDot = strPath.lastIndexOf(QLatin1Char('.'));
            const QString strBase = nDot >= 0 ? strPath.left(nDot) : strPath;
            sTemplate.m_strDescription = ReadDescription(strBase + QStringLiteral(".txt"));
            sTemplate.m_icon = ReadIcon(strBase + QStringLiteral(".png"));
            if (sTemplate.m_icon.isNull())
                sTemplate.m_icon = cDefaultIcon;
            sGroup.m_aTemplates.push_back(std::move(sTemplate));
        }
    }
    return vGroups;
}

void CAddTemplateDialog::LoadTemplates()
{
    // ReadTemplates returns at least one group, so a folder without templates also counts as
    // loaded and is not read again.
    if (!m_aGroups.empty())
        return;
    const QString strExe = ExeFolder();
    m_aGroups = ReadTemplates(strExe + QStringLiteral("/../templates"),
                              ReadIcon(strExe + QStringLiteral("/../app_data/dravolith.png")));
}

void CAddTemplateDialog::LayoutTemplates()
{
    // The old buttons are removed first, so the method can run again on the same dialog without
    // doubling the grids.
    ClearLayout(m_pTemplateLayout);
    QWidget* pContents = m_pTemplateLayout->parentWidget();
    for (const STemplateGroup& sGroup : m_aGroups)
    {
        // The folder's own group has no name and gets no heading.
        if (!sGroup.m_strName.empty())
            m_pTemplateLayout->addWidget(new QLabel(QString::fromStdString(sGroup.m_strName), pContents));
        auto* pList = dvforms::NewNamed<QWidget>(pContents, "m_pTemplateList");
        pList->setContentsMargins(4, 4, 4, 4);
        auto* pFlow = new CFlowLayout(pList, -1, -1, -1);
        pFlow->setContentsMargins(0, 0, 0, 0);
        for (const STemplate& sTemplate : sGroup.m_aTemplates)
        {
            auto* pButton = new CTemplateButton(pList, sTemplate);
            connect(pButton->m_pButton, &QToolButton::clicked, this, &CAddTemplateDialog::AddTemplate);
            pFlow->addWidget(pButton);
        }
        m_pTemplateLayout->addWidget(pList);
    }
    // The expanding spacer takes the spare height, which keeps the groups together at the top.
    m_pTemplateLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
}

void CAddTemplateDialog::AddTemplate()
{
    // sender() is set just while a signal is being delivered, so calling this slot directly does
    // nothing.
    auto* pButton = qobject_cast<QToolButton*>(sender());
    if (pButton == nullptr || !m_fnAddTemplate)
        return;
    m_fnAddTemplate(pButton->property("filename").toString().toStdString());
}

CTemplateButton::CTemplateButton(QWidget* pParent, const CAddTemplateDialog::STemplate& sTemplate)
    : QWidget(pParent)
{
    setObjectName(QStringLiteral("NewTemplateButton"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setContentsMargins(0, 0, 0, 0);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pButton = new QToolButton(this);
    // AddTemplate looks the path up under this same property name; the two must change together.
    m_pButton->setProperty("filename", QString::fromStdString(sTemplate.m_strFilename));
    m_pButton->setToolTip(QString::fromStdString(sTemplate.m_strDescription));
    m_pButton->setIcon(sTemplate.m_icon);
    m_pButton->setIconSize(QSize(64, 64));
    m_pLabel = new QLabel(QString::fromStdString(sTemplate.m_strLabel), this);
    m_pLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_pLabel->setWordWrap(true);
    pLayout->addWidget(m_pButton, 0);
    pLayout->addWidget(m_pLabel, 1);
}

void CTemplateButton::resizeEvent(QResizeEvent* pEvent)
{
    // The wrapped label's height depends on the width, so both minimum heights are worked out anew
    // at each resize. With a button 70 high and a label needing 32, the whole asks for 102.
    // updateGeometry then tells the surrounding layout about the new size.
    const int nWidth = width();
    const int nLabel = m_pLabel->heightForWidth(nWidth);
    m_pLabel->setMinimumHeight(nLabel);
    setMinimumHeight(m_pButton->height() + nLabel);
    updateGeometry();
    QWidget::resizeEvent(pEvent);
}
