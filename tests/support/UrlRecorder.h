#pragma once
// Records the web addresses that the program asks the desktop to open (QDesktopServices::openUrl) for
// the schemes http, https and file, instead of starting a browser, while the recorder lives.

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace dvtest
{
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder();
    ~UrlRecorder() override;

    const QList<QUrl>& Urls() const { return m_vUrls; }

public slots:
    void Open(const QUrl& cUrl) { m_vUrls.append(cUrl); }

private:
    QList<QUrl> m_vUrls;
};
} // namespace dvtest
