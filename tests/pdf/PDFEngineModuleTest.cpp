/*
 * Checks how the PDF engine's module is found, loaded and reported when it can't be. Copies of the
 * built module and a file of garbage are laid out in temporary folders, and each search must give
 * the expected path, engine and message. The default folders are then read with and without the
 * environment variable, and loading in the background is tried in a child process, because the
 * shared module keeps its state for the life of a process.
 */
#include "PDFFixture.h"

#include "pdf/PDFEngine.h"
#include "pdf/PDFEngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

// The module that holds the PDF engine: where it is looked for, and what
// is said when it is missing or no module.

namespace {

// Only builds the path; whether a module lies there is up to the test.
QString moduleIn(const QTemporaryDir &folder)
{
    return folder.filePath(PDFEngineModule::fileName());
}

} // namespace

TEST(PDFEngineModuleTest, LoadsFromTheFirstFolderThatHoldsItOrSaysWhyNot)
{
    // The module these tests run with is the source of the copies, so without it nothing below can
    // be tried.
    const PDFEngineModule &built = PDFEngineModule::shared();
    ASSERT_NE(built.engine(), nullptr) << qPrintable(built.problem());
    QTemporaryDir empty, first, second, broken, pdfs;
    ASSERT_TRUE(QFile::copy(built.path(), moduleIn(first)));
    ASSERT_TRUE(QFile::copy(built.path(), moduleIn(second)));
    // Has the right name but is no library, so it is found and then fails to load.
    QFile garbage(moduleIn(broken));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    const QString pdf = PDFFiles::write(pdfs.filePath(QStringLiteral("due.pdf")), 2);

    const QString missing = QStringLiteral("manca il modulo che legge i PDF (plumora-pdf.so)");
    // An empty path means that no file was tried. In the last case a good module lies in the
    // second folder, yet the result is a failure with the first one's path: the search ends at the
    // first file found and doesn't fall back.
    const struct
    {
        const char *what;
        QStringList folders;
        QString path; // of the module tried
        bool loads;
        QString problem; // its beginning
    } cases[] = {
            {"in the first folder", {first.path(), second.path()}, moduleIn(first), true, {}},
            {"after folders without it",
             {empty.path(), QStringLiteral("/no/such/folder"), second.path()},
             moduleIn(second),
             true,
             {}},
            {"nowhere", {empty.path()}, {}, false, missing},
            {"no folder at all", {}, {}, false, missing},
            {"a file that is no module, first",
             {broken.path(), first.path()},
             moduleIn(broken),
             false,
             QStringLiteral("il modulo che legge i PDF non si carica: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PDFEngineModule module(c.folders);
        EXPECT_EQ(module.path(), c.path);
        EXPECT_EQ(module.engine() != nullptr, c.loads);
        // Only the beginning is compared, as the case with garbage ends its text with a colon and
        // leaves the details after it open. An empty text expects no problem at all.
        if (c.problem.isEmpty())
            EXPECT_TRUE(module.problem().isEmpty()) << qPrintable(module.problem());
        else
            EXPECT_TRUE(module.problem().startsWith(c.problem)) << qPrintable(module.problem());
        if (module.engine()) {
            // The engine of the copy reads a PDF.
            const std::unique_ptr<PDFEngineDocument> document = module.engine()->open(pdf);
            ASSERT_NE(document, nullptr);
            EXPECT_FALSE(document->isLocked());
            EXPECT_EQ(document->pageCount(), 2);
        }
    }
}

TEST(PDFEngineModuleTest, IsLookedForBesideTheProgramFirstOrOnlyWhereTheEnvironmentSays)
{
    // Kept so the variable can be put back; other code in this process reads the same environment.
    const QByteArray before = qgetenv("PLUMORA_PDF_MODULE_DIR");
    qunsetenv("PLUMORA_PDF_MODULE_DIR");
    const QStringList folders = PDFEngineModule::defaultFolders();
    qputenv("PLUMORA_PDF_MODULE_DIR", "/opt/moduli");
    const QStringList chosen = PDFEngineModule::defaultFolders();
    // Restored before the first assertion, since a failed ASSERT leaves the test at once. A
    // variable set to nothing counts here as unset.
    if (before.isEmpty())
        qunsetenv("PLUMORA_PDF_MODULE_DIR");
    else
        qputenv("PLUMORA_PDF_MODULE_DIR", before);

    const QString program = QCoreApplication::applicationDirPath();
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[0], program);
    // With the program in /opt/app/bin this is /opt/app/lib/plumora.
    EXPECT_EQ(folders[1], QDir::cleanPath(program + QStringLiteral("/../lib/plumora")));
    // The build tree's module, which these tests found.
    EXPECT_EQ(QDir(folders[2]).filePath(PDFEngineModule::fileName()),
              PDFEngineModule::shared().path());
    // The variable replaces the three default folders instead of adding one to them.
    EXPECT_EQ(chosen, QStringList{QStringLiteral("/opt/moduli")});
}

// Asked ahead of a need, the program's module is loaded on a worker. The
// program loads it once, so the case runs in a process of its own.
TEST(PDFEngineModuleTest, LoadsInTheBackgroundWhenAskedAheadOfANeed)
{
    // This style runs the test program anew for the child, so a module loaded by earlier tests
    // isn't already there. A plain fork would inherit it and "prima" would read "pronto".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 whatever happened, so the verdict rests on the text it prints. It
    // asks for the shared module only after the wait succeeded; otherwise that call could do the
    // loading itself and hide a worker that never finished.
    EXPECT_EXIT(
            {
                const bool before = PDFEngineModule::isReady();
                PDFEngineModule::loadInBackground();
                const bool after = QTest::qWaitFor([] { return PDFEngineModule::isReady(); });
                const bool loaded = after && PDFEngineModule::shared().engine();
                std::fprintf(stderr, "prima: %s; dopo: %s", before ? "pronto" : "no",
                             loaded ? "caricato" : "no");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "prima: no; dopo: caricato");
}
