#pragma once

#include "app/UnsavedDocuments.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class Store;

// Stands between the user's "quit" and the program's exit: the library and
// every other document are saved first, and when a save fails the user is
// told what and why and chooses to try again, to keep copies elsewhere, to
// quit anyway or to stay. Nothing the user wrote goes without their say.
class QuitGuard
{
public:
    enum class Choice { Retry, SaveCopy, QuitAnyway, Stay };
    // Asks what to do about cause; the standard one shows the question.
    using Ask = std::function<Choice(const QString &cause)>;
    // Where to keep the copy; empty when the user gave up.
    using PickCopy = std::function<QString()>;
    // The folder for the copies when documents besides the library are
    // unsaved; empty when the user gave up.
    using PickFolder = std::function<QString()>;
    // Tells that the copy could not be written.
    using Tell = std::function<void(const QString &reason)>;

    explicit QuitGuard(Store &store);

    // The question and the file picker of the dialogs, over parent.
    void useDialogs(const std::function<QWidget *()> &parent);
    void setAsk(Ask ask) { m_ask = std::move(ask); }
    void setPickCopy(PickCopy pick) { m_pickCopy = std::move(pick); }
    void setPickFolder(PickFolder pick) { m_pickFolder = std::move(pick); }
    void addDocuments(UnsavedDocuments documents) { m_documents.append(std::move(documents)); }
    void setTell(Tell tell) { m_tell = std::move(tell); }

    // Saves now, then, while changes remain unsaved, asks. Returns whether
    // the program may quit.
    bool mayQuit();
    // Whether the program leaves with changes that are not on disk.
    bool leavesUnsaved() const;
    // Saves what can be saved, asking nothing: for an end the user did not
    // choose here, as the system's logout.
    void saveAll();
    // Writes copies of everything still unsaved into a new folder in the
    // first of places that takes them all; the folder, or nothing.
    std::optional<QString> keepEmergencyCopy(const QStringList &places);

    static QString questionText();
    // The name of a copy of the library made now.
    static QString libraryCopyName();

private:
    bool libraryUnsaved() const;
    QStringList unsavedDocuments() const;
    QStringList retryDocuments();
    QString cause(const QStringList &documents) const;
    // Keeps copies of what is unsaved; whether all of them were written.
    bool saveCopies(const QStringList &documents);

    Store &m_store;
    Ask m_ask;
    PickCopy m_pickCopy;
    PickFolder m_pickFolder;
    Tell m_tell;
    QList<UnsavedDocuments> m_documents;
};
