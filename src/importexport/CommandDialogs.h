#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the export and import commands ask of the user and show to them. The
// program uses FileDialogs; tests put answers of their own in its place.
class CommandDialogs
{
public:
    virtual ~CommandDialogs() = default;

    // A file to write. The dialog itself asks before an existing file is
    // replaced. Nothing when the user cancels.
    virtual std::optional<QString> saveFile(const QString &title, const QString &proposedPath,
                                            const QString &filter, const QString &suffix) = 0;
    // A directory to write into, new directories allowed. Nothing when the
    // user cancels.
    virtual std::optional<QString> chooseDirectory(const QString &title, const QString &message,
                                                   const QString &prompt,
                                                   const QString &startDirectory) = 0;
    // Whether the user goes ahead with what the question describes.
    virtual bool confirm(const QString &title, const QString &message, const QString &accept) = 0;
    // An alert "Esportazione non riuscita" with the reason, or another title.
    virtual void showFailure(const QString &title, const QString &description) = 0;
    virtual void showNotice(const QString &title, const QString &text) = 0;
    // Shows the files selected in the file manager.
    virtual void reveal(const QStringList &paths) = 0;
};

// The real dialogs: Qt's file dialogs and message boxes over the active
// window. Every text coming from the library or from outside is shown as
// plain text, never read as markup.
class FileDialogs final : public CommandDialogs
{
public:
    std::optional<QString> saveFile(const QString &title, const QString &proposedPath,
                                    const QString &filter, const QString &suffix) override;
    std::optional<QString> chooseDirectory(const QString &title, const QString &message,
                                           const QString &prompt,
                                           const QString &startDirectory) override;
    bool confirm(const QString &title, const QString &message, const QString &accept) override;
    void showFailure(const QString &title, const QString &description) override;
    void showNotice(const QString &title, const QString &text) override;
    void reveal(const QStringList &paths) override;
};
