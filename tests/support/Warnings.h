#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdio>

// Fails the test that holds one on every warning logged while it lives, by
// Qt ("QPainter::begin: …") or by the program: where nothing is wrong, the
// log stays quiet. The messages still reach the log as before.
class FailOnWarnings
{
public:
    FailOnWarnings()
    {
        const QMutexLocker locker(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&FailOnWarnings::handle);
    }
    ~FailOnWarnings()
    {
        {
            const QMutexLocker locker(&mutex());
            qInstallMessageHandler(m_previous);
            current() = nullptr;
        }
        for (const QString &message : std::as_const(m_warnings))
            ADD_FAILURE() << "warning logged: " << message.toStdString();
    }
    FailOnWarnings(const FailOnWarnings &) = delete;
    FailOnWarnings &operator=(const FailOnWarnings &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler previous = nullptr;
        {
            const QMutexLocker locker(&mutex());
            if (FailOnWarnings *self = current()) {
                previous = self->m_previous;
                if (type == QtWarningMsg || type == QtCriticalMsg)
                    self->m_warnings.append(message);
            }
        }
        if (previous)
            previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    static QRecursiveMutex &mutex()
    {
        static QRecursiveMutex mutex;
        return mutex;
    }
    static FailOnWarnings *&current()
    {
        static FailOnWarnings *current = nullptr;
        return current;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_warnings;
};
