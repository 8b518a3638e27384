#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "diagnostics.h"

// Keeps the program's own messages (category lcFerrowisp) of one type in
// `lines` while it lives, for a test to read; every message is passed on to
// the handler that was in place before. One capture at a time.
class MessageCapture
{
public:
    MessageCapture(QtMsgType type, QStringList *lines)
    {
        current() = this;
        kept = type;
        into = lines;
        previous = qInstallMessageHandler(handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

private:
    static MessageCapture *&current()
    {
        static MessageCapture *capture = nullptr;
        return capture;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        MessageCapture *capture = current();
        if (!capture)
            return;
        if (type == capture->kept && context.category
            && qstrcmp(context.category, lcFerrowisp().categoryName()) == 0)
            capture->into->append(text);
        if (capture->previous)
            capture->previous(type, context, text);
    }

    QtMsgType kept;
    QStringList *into;
    QtMessageHandler previous;
};
