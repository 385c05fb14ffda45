#pragma once

// Finds and loads the module that holds the PDF engine (PDFEngine.h). The
// program's module is loaded once, by the first thread that needs it, and
// stays loaded; a missing or broken module leaves the program running, its
// PDFs unreadable with a message that says why.

#include <QString>
#include <QStringList>

class PDFEngine;

class PDFEngineModule
{
public:
    // The module's file name.
    static QString fileName();
    // Where the program looks for it, in order: the program's own folder,
    // the folder an installation puts it in (../lib/plumora beside the
    // program) and the build tree that made the program; only the folder
    // named by PLUMORA_PDF_MODULE_DIR when that is set.
    static QStringList defaultFolders();

    // Loads the module from the first of the folders that holds it.
    explicit PDFEngineModule(const QStringList &folders);

    // Nothing when the module could not be loaded.
    PDFEngine *engine() const { return m_engine; }
    // Why the module could not be loaded, in Italian; empty when it was.
    const QString &problem() const { return m_problem; }
    // The file loaded, or tried last.
    const QString &path() const { return m_path; }

    // The program's module, loaded from the default folders on first use.
    static const PDFEngineModule &shared();
    // Loads the program's module on a worker thread, ahead of a need the
    // caller foresees, so that the interface thread does not wait for it
    // then.
    static void loadInBackground();
    // Whether the program's module was loaded, or tried; never waits.
    static bool isReady();

private:
    PDFEngine *m_engine = nullptr;
    QString m_problem;
    QString m_path;
};

// The program's engine; nothing when its module is missing
// (PDFEngineModule::shared().problem() says why).
PDFEngine *pdfEngine();
