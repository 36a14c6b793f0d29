// The theme: the style sheet with its pixel lengths scaled by the display scaling, the application font
// and the document area's background.
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMdiArea>
#include <QPixmap>
#include <QStyle>

namespace
{
QFont ThemeFont()
{
#ifdef _WIN32
    QFont cFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
#else
    QFont cFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
#endif
    cFont.setPixelSize(11);
    cFont.setHintingPreference(QFont::PreferFullHinting);
    cFont.setWeight(QFont::Normal);
    return cFont;
}

bool IsLengthCharacter(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.');
}
} // namespace

QString MainWindow::ScaleStyleSheetLengths(const QString& strSheet, float fScale)
{
    QString strResult = strSheet;
    int nFrom = 0;
    for (;;)
    {
        const int nPx = strResult.indexOf(QLatin1String("px"), nFrom);
        if (nPx < 0)
            break;
        int nStart = nPx;
        while (nStart > 0 && IsLengthCharacter(strResult.at(nStart - 1)))
            --nStart;
        bool bOk = false;
        double dValue = strResult.mid(nStart, nPx - nStart).toDouble(&bOk);
        if (!bOk)
            dValue = 0.0;
        const int nScaled = static_cast<int>(static_cast<float>(dValue) * fScale + 0.25f);
        const QString strNumber = QString::number(nScaled);
        strResult.replace(nStart, nPx - nStart, strNumber);
        // Continue after this "px", wherever the new number moved it.
        nFrom = nStart + strNumber.size() + 2;
    }
    return strResult;
}

void MainWindow::SlotChangeTheme(int /*nUnused*/)
{
    QApplication* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (pApp == nullptr)
        return;
    pApp->style()->unpolish(pApp);
    pApp->setStyleSheet(QString());
    pApp->style()->polish(pApp);

    const QFont cFont = ThemeFont();
    QApplication::setFont(cFont);
    setFont(cFont);

    QDir::setCurrent(QString::fromStdString(m_strExePath));
    QFile cFile(QString::fromStdString(m_strExePath + "/../app_data/style.css"));
    if (cFile.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        QByteArray aBytes = cFile.readAll();
        const int nNul = aBytes.indexOf('\0');
        if (nNul >= 0)
            aBytes.truncate(nNul);
        QString strSheet = QString::fromLatin1(aBytes);
        strSheet.replace(QLatin1String(" :"), QLatin1String(":"));
        strSheet.replace(QLatin1String(": "), QLatin1String(":"));
        const float fScale = GetDisplayScaling(false);
        strSheet = ScaleStyleSheetLengths(strSheet, fScale);
#ifdef _WIN32
        const int nSmall = static_cast<int>(4.0f * fScale + 0.25f);
        const int nLarge = static_cast<int>(20.02 * fScale + 0.25);
        strSheet +=
            QStringLiteral("QMenu::item:checked, QMenu::item:unchecked { padding:%1px %2px %1px %1px }")
                .arg(nSmall)
                .arg(nLarge);
#endif
        pApp->setStyleSheet(strSheet);
        QApplication::setFont(cFont);
        setFont(cFont);
    }
    if (!m_bGuiSuppressed && mdiArea != nullptr)
    {
        // A picture that cannot be read leaves the flat colour.
        const QPixmap cPicture(QString::fromStdString(m_strExePath + "/../app_data/background_dark.png"));
        mdiArea->setBackground(QBrush(QColor(96, 96, 96), cPicture));
    }
    UpdateMenuStates();
    RedrawPropertyBars(true, false);
}
