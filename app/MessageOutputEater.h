#pragma once
// The program's Qt message handler: critical and fatal messages go to standard error as
// "<category>: <message>", followed, when the context names a source file, by
// "in Function:<function>() in <file>:<line>", and a line break; debug, info and warning messages are
// dropped.

#include <QtGlobal>

class QMessageLogContext;
class QString;

void MessageOutputEater(QtMsgType eType, const QMessageLogContext& cContext, const QString& strMessage);
