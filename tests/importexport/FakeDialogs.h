#pragma once

#include "importexport/CommandDialogs.h"

#include <QList>
#include <QStringList>

// Answers the commands' questions as the test says and records what they
// asked and showed.
class FakeDialogs final : public CommandDialogs
{
public:
    std::optional<QString> saveFile(const QString &title, const QString &proposedPath,
                                    const QString &filter, const QString &) override
    {
        asked.append(title);
        proposed = proposedPath;
        this->filter = filter;
        return savePath;
    }
    std::optional<QString> chooseDirectory(const QString &title, const QString &message,
                                           const QString &prompt, const QString &) override
    {
        asked.append(title);
        this->message = message;
        this->prompt = prompt;
        return directory;
    }
    bool confirm(const QString &title, const QString &, const QString &) override
    {
        asked.append(title);
        return confirmation;
    }
    void showFailure(const QString &title, const QString &description) override
    {
        failures.append(title + QStringLiteral(": ") + description);
    }
    void showNotice(const QString &, const QString &text) override { notices.append(text); }
    void reveal(const QStringList &paths) override { revealed.append(paths); }

    // Answers.
    std::optional<QString> savePath;
    std::optional<QString> directory;
    bool confirmation = true;

    // Records.
    QStringList asked;
    QString proposed;
    QString filter;
    QString message;
    QString prompt;
    QStringList failures;
    QStringList notices;
    QList<QStringList> revealed;
};
