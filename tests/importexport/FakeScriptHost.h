#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// An executable shell script that stands in for the notes program's
// scripting host: it records its arguments and does what the test says.
class FakeScriptHost
{
public:
    // body: shell commands run after the arguments are recorded.
    explicit FakeScriptHost(const QString &body)
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n---\\n' \"$a\"; done > '");
        file.write(argumentsPath().toUtf8());
        file.write("'\n");
        file.write(body.toUtf8());
        file.write("\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("host")); }
    QString argumentsPath() const { return m_dir.filePath(QStringLiteral("arguments")); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
