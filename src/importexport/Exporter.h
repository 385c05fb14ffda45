#pragma once

#include "importexport/NoteFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class BackgroundWork;
class CommandDialogs;
class Settings;
class Store;

// The commands that take notes out of the library as files: one note in one
// format, a folder's notes or all notes as a tree of Markdown files, and a
// selection of notes as Markdown files side by side. Each asks for a place,
// writes on a worker thread while the window goes on (with a progress dialog
// when it takes a while, which can stop it), then shows what it wrote in the
// file manager or says why it failed.
class Exporter : public QObject
{
    Q_OBJECT

public:
    // settings give the exports their font design.
    Exporter(Store &store, Settings &settings, std::unique_ptr<CommandDialogs> dialogs,
             QObject *parent = nullptr);
    ~Exporter() override;

    // Nothing happens for an id no live note has.
    void exportNote(const QUuid &id, NoteFormat format);
    // No folder: every note, in a new folder "Plumora – note".
    void exportFolder(std::optional<QUuid> folderID);
    // Ids without a live note are skipped.
    void exportNotes(const QList<QUuid> &ids);

    bool isBusy() const;

    static constexpr int progressDelayMs = 400;

Q_SIGNALS:
    // An export has ended, written, failed or stopped.
    void finished();

private:
    struct Outcome;
    using Work = std::function<void(Outcome &, const std::function<bool(int, int)> &)>;
    void run(const QString &label, Work work, std::function<void(const Outcome &)> done);
    bool refuseWhileBusy();
    QString startDirectory() const;

    Store &m_store;
    Settings &m_settings;
    std::unique_ptr<CommandDialogs> m_dialogs;
    BackgroundWork *m_work;
    QString m_lastDirectory;
};
