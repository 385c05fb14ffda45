#pragma once

// One PDF of the library as the readers showing it share it: its pages'
// pictures and text, its annotations in memory, and the writing of those
// annotations into the file. Two readers of the same PDF (two panes) get the
// same document, so an annotation made in one is in the other and neither
// write loses the other's.
//
// A change is written 1.2 s after the last one, off the interface thread,
// into a new file that replaces the old one. Only a write that succeeded
// marks the changes saved and reports the counts to the library; a failed
// one is reported, kept and tried again.

#include "pdf/PDFAnnotationModel.h"
#include "platform/FileAccess.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class PDFLibrary;
class PDFPageRenderer;
class PDFPageText;

class PDFReaderDocument : public QObject
{
    Q_OBJECT

public:
    // Puts the bytes of the new file in place of target, unless the guard
    // refuses at the last moment; tests replace it.
    using FileWriter = std::function<bool(const QString &target, const QByteArray &bytes,
                                          const FileAccess::ReplaceGuard &guard, QString *error)>;

    static constexpr int writeDelayMs = 1200;
    static constexpr int retryDelayMs = 5000;
    // Writes in a row that find the file replaced meanwhile before one is
    // given up as failed.
    static constexpr int changedFileAttempts = 3;

    PDFReaderDocument(PDFLibrary &library, const QUuid &id, Clock &clock,
                      QObject *parent = nullptr);
    ~PDFReaderDocument() override;

    const QUuid &id() const { return m_id; }
    const QString &path() const { return m_path; }
    QString title() const;

    // ----- Showing -----
    // Whether the file opened as a PDF; without it there are no pages.
    bool opens() const;
    // Why the file did not open, as a sentence for the reader to show.
    QString openProblem() const;
    // Whether a password keeps the file closed until unlock() is given it.
    bool needsPassword() const;
    // Opens the file with its password; false when it is not the right one.
    // Its pages show from then on, but its annotations are neither read nor
    // written: nothing here can write the file again with its protection.
    bool unlock(const QString &password);
    // Why no annotation can be made, as a sentence; empty when they can.
    // Known once the annotations were read (annotationProblemChanged()).
    QString annotationProblem() const;
    // Whether annotations can be made and written now: they were read and
    // the file allows them.
    bool canAnnotate() const;
    int pageCount() const;
    PDFPageText &text() { return *m_text; }
    PDFPageRenderer &renderer() { return *m_renderer; }

    // ----- Annotations -----
    // The annotations are read off the interface thread; until then there
    // are none and no change is taken.
    bool isLoaded() const { return m_loaded; }
    void waitUntilLoaded();
    const PDFAnnotationModel &annotations() const { return m_model; }

    quint64 add(int page, const PDFAnnotation &annotation);
    bool remove(int page, quint64 uid);
    bool update(int page, const PDFAnnotation &annotation);
    bool moveToPage(quint64 uid, int from, int to, const QRectF &rect);
    void setEditing(int page, quint64 uid, bool editing);
    void setTextBox(int page, quint64 uid, bool textBox);

    // ----- Writing -----
    void scheduleWrite();
    // Starts writing what is pending now.
    void writeNow();
    // Writes what is pending before it returns. True when nothing is left
    // unsaved.
    bool flush();
    // The file was replaced from elsewhere (a sync tool brought another
    // computer's version): its annotations are read in and shown, or, while
    // changes made here wait, kept by their write.
    void takeInFileChange();
    bool hasUnsavedChanges() const;
    bool isWriting() const { return m_writing; }
    // Why the last write failed; empty after a write that succeeded.
    const QString &writeError() const { return m_writeError; }
    void setFileWriter(FileWriter writer) { m_writer = std::move(writer); }
    // Writes the PDF with its annotations as they are in memory to target,
    // its own file left alone; false with the reason in *error.
    bool saveCopy(const QString &target, QString *error = nullptr) const;

Q_SIGNALS:
    void loaded();
    // The file turned out to refuse annotations (annotationProblem()).
    void annotationProblemChanged();
    // The right password opened the file.
    void unlocked();
    // A write begins: what is being typed should be in the annotations now.
    void aboutToWrite();
    // The annotations of the page changed, or how they show.
    void pageChanged(int page);
    // Pending, writing, saved or failed.
    void saveStateChanged();

private:
    void startLoading();
    void followRenderer();
    void holdOpen();
    void takeLoaded(const std::optional<PDFFileAnnotations> &file, const QString &error);
    void refuseAnnotations(const QString &why);
    PDFWritePlan preparedPlan() const;
    void startWrite();
    struct WriteResult
    {
        bool ok = false;
        // Refused: the file was replaced while the new one was made from it.
        bool fileChanged = false;
        QString error;
        std::optional<FileStamp> stamp; // of the file written
    };
    // Makes the new file from the one on disk and puts it in its place,
    // never in place of a file that came meanwhile. Safe on any thread.
    static WriteResult writeFile(const QString &path, const PDFWritePlan &plan,
                                 const FileWriter &writer);
    // A write refused because the file changed is made again at once when
    // tryAgainAtOnce, a few times at most, before it counts as failed.
    void finishWrite(const PDFWritePlan &plan, const WriteResult &result, bool tryAgainAtOnce);
    void changed(int page);
    static QString ownName(const QString &name);
    // Keeps the renderer's picture of another program's free text in step
    // with whether the reader shows its own version or none.
    void hideInPictures(int page, const PDFAnnotation &annotation, bool hidden);

    QPointer<PDFLibrary> m_library;
    QUuid m_id;
    QString m_path;
    std::unique_ptr<PDFPageText> m_text;
    std::unique_ptr<PDFPageRenderer> m_renderer;
    PDFAnnotationModel m_model;
    bool m_loaded = false;
    bool m_unlockedWithPassword = false;
    // Why the file takes no annotations: it cannot be read for them, it
    // forbids them, or a signature covers it that a write would break.
    QString m_refusal;
    bool m_writing = false;
    bool m_writeAgain = false;
    QString m_writeError;
    // The file as last read or written here: another program's write since
    // then makes the next write keep what that one added.
    std::optional<FileStamp> m_fileStamp;
    bool m_rebaseNext = false;
    int m_changedFileWrites = 0; // refused in a row, the file replaced meanwhile
    // The file as last read or written, held open: should it be deleted
    // while open, a copy with the annotations can still be made from it.
    QFile m_heldOpen;
    FileWriter m_writer;
    ClockTimer *m_writeTimer;
    ClockTimer *m_retryTimer;
    QThreadPool m_io;
};
