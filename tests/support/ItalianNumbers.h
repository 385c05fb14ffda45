#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <memory>

// Numbers written and read as the C library does under an Italian desktop,
// with a comma before the decimals, for the length of a test: Qt takes the
// desktop's locale at start-up, and so do the libraries that read numbers
// through the C library. A system with no Italian locale has one made for
// the test, in a folder of its own, when its sources are there.
class ItalianNumbers
{
public:
    ItalianNumbers()
        : m_old(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8") && makeLocale())
            std::setlocale(LC_NUMERIC, "it_IT.UTF-8");
    }
    ~ItalianNumbers()
    {
        std::setlocale(LC_NUMERIC, m_old.constData());
        if (m_made && m_oldPath.isNull())
            qunsetenv("LOCPATH");
        else if (m_made)
            qputenv("LOCPATH", m_oldPath);
    }
    ItalianNumbers(const ItalianNumbers &) = delete;
    ItalianNumbers &operator=(const ItalianNumbers &) = delete;

    // Whether numbers are now written with a comma.
    bool active() const { return std::localeconv()->decimal_point == QByteArray(","); }

private:
    bool makeLocale()
    {
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty()
            || !QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/it_IT")))
            return false;
        m_folder = std::make_unique<QTemporaryDir>();
        const int status =
                QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("it_IT"),
                                              QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                              m_folder->filePath(QStringLiteral("it_IT.UTF-8"))});
        if (status != 0)
            return false;
        m_oldPath = qgetenv("LOCPATH");
        if (!qEnvironmentVariableIsSet("LOCPATH"))
            m_oldPath = QByteArray();
        qputenv("LOCPATH", QFile::encodeName(m_folder->path()));
        m_made = true;
        return true;
    }

    QByteArray m_old;
    QByteArray m_oldPath;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_made = false;
};
