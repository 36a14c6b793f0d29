/*
 * Drops Qt messages by type and writes the others to standard error in pieces that form one line.
 */
#include "app/MessageOutputEater.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>

void MessageOutputEater(QtMsgType eType, const QMessageLogContext& cContext, const QString& strMessage)
{
    if (eType != QtCriticalMsg && eType != QtFatalMsg)
        return;
    const QByteArray aMessage = strMessage.toLocal8Bit();
    std::fprintf(stderr, "%s: %s", cContext.category != nullptr ? cContext.category : "",
                 aMessage.constData());
    if (cContext.file != nullptr)
    {
        std::fprintf(stderr, "in Function:%s() in %s:%d",
                     cContext.function != nullptr ? cContext.function : "", cContext.file, cContext.line);
    }
    std::fputc('\n', stderr);
    // Qt ends the program once the handler returns from a fatal message, so the text must be out
    // by then.
    std::fflush(stderr);
}
