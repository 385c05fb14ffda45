#include "Journey.h"

#include "app/AllHosting.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/MessageBar.h"
#include "app/QuitGuard.h"
#include "app/ShellKeys.h"
#include "appearance/QuestionSheet.h"
#include "canvas/CanvaLibrary.h"
#include "editor/EditorView.h"
#include "editor/TagEditor.h"
#include "editor/TitleField.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListView.h"
#include "panes/NoteDetailArea.h"
#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderToolbar.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFTextBoxes.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/AttachmentFiles.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace {

// The settings file, noting every key the program asks for.
class NotingBackend : public FileSettingsBackend
{
public:
    NotingBackend(const QString &path, QSet<QString> &keys)
        : FileSettingsBackend(path)
        , m_keys(keys)
    { }

    QJsonValue value(const QString &key) const override
    {
        m_keys.insert(key);
        return FileSettingsBackend::value(key);
    }

private:
    QSet<QString> &m_keys;
};

} // namespace

Journey::Journey()
    : m_dataDir("PLUMORA_DATA_DIR", dir.filePath("library").toUtf8())
    , m_dataHome("XDG_DATA_HOME", dir.filePath("home/data").toUtf8())
    , m_configHome("XDG_CONFIG_HOME", dir.filePath("home/config").toUtf8())
    , m_cacheHome("XDG_CACHE_HOME", dir.filePath("home/cache").toUtf8())
{
    QDir().mkpath(libraryFolder());
    writeSettings({});
}

Journey::~Journey()
{
    m_app.reset();
    delete CanvaLibrary::sharedIfMade();
    delete PDFLibrary::sharedIfMade();
    settle();
}

QString Journey::libraryFolder() const
{
    return dir.filePath("library");
}

QString Journey::attachmentsFolder() const
{
    return QDir(libraryFolder()).filePath(AttachmentFiles::folderName);
}

QString Journey::outsideFile(const QString &name, const QByteArray &bytes) const
{
    QDir().mkpath(dir.filePath("outside"));
    const QString path = QDir(dir.filePath("outside")).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString Journey::outsidePDF(const QString &name, int pages) const
{
    QDir().mkpath(dir.filePath("outside"));
    const QString path = QDir(dir.filePath("outside")).filePath(name);
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(name));
    }
    return path;
}

void Journey::writeSettings(QJsonObject values)
{
    if (!values.contains(ShellKeys::tourDone))
        values.insert(ShellKeys::tourDone, true);
    QFile file(dir.filePath("settings.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
}

void Journey::writeLibrary(const Library &library)
{
    m_before = library;
    QFile file(QDir(libraryFolder()).filePath(QStringLiteral("library.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(library.toJson());
}

void Journey::start()
{
    ASSERT_FALSE(m_app) << "the program runs already";
    m_app = std::make_unique<PlumoraApp>(std::make_unique<Settings>(
            std::make_unique<NotingBackend>(dir.filePath("settings.json"), keysRead)));
    hostEverySubsystem(*m_app);
    m_app->start();
    ASSERT_NE(m_app->mainWindow(), nullptr);
    m_app->mainWindow()->resize(1440, 900);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->mainWindow()));
    // The pages not shown first are built once the window is up, the notes
    // page among them.
    ASSERT_EVENTUALLY(content().noteListColumn() != nullptr);
    settle();
}

void Journey::quit()
{
    ASSERT_TRUE(m_app);
    // The quit command from the menu bar, by its keys where the platform
    // binds them (the offscreen one binds none).
    QAction *quitCommand = nullptr;
    for (QMenu *menu : m_app->mainWindow()->menuBar()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("&Esci da Plumora"))
                quitCommand = action;
        }
    }
    ASSERT_NE(quitCommand, nullptr);
    if (quitCommand->shortcut().isEmpty())
        quitCommand->trigger();
    else
        press(quitCommand->shortcut()[0]);
    settle();
    // Without a running event loop the program's exit returns here; it
    // then leaves as main() does, and the test ends what main() leaves to
    // the process's end.
    const bool unsaved = m_app->quitGuard()->leavesUnsaved();
    m_app->prepareToQuit();
    m_app.reset();
    // The process would end here: the next start reads the drawings and
    // PDFs afresh, as a new process does.
    delete CanvaLibrary::sharedIfMade();
    delete PDFLibrary::sharedIfMade();
    settle();
    EXPECT_FALSE(unsaved) << "the quit left changes unsaved";
    expectTypedWordsOnDisk();
}

void Journey::touches(const QUuid &noteID)
{
    m_touched.insert(noteID);
}

void Journey::makesNotes(int count)
{
    m_notesMade += count;
}

void Journey::expectHolds(const QUuid &noteID, Field field, const QString &word)
{
    touches(noteID);
    m_typed.append({noteID, field, word});
    const std::optional<Note> note = running() ? store().note(noteID) : std::nullopt;
    ASSERT_TRUE(note) << "no note holds " << word.toStdString();
    EXPECT_TRUE(holds(*note, field, word))
            << "«" << word.toStdString() << "» is not in the note: «" << note->title.toStdString()
            << "» | " << note->body().toStdString() << " | " << note->tags.join(u',').toStdString();
}

void Journey::expectTypedWordsOnDisk() const
{
    for (const Typed &typed : m_typed) {
        const Note note = noteOnDisk(typed.noteID);
        EXPECT_TRUE(holds(note, typed.field, typed.word))
                << "«" << typed.word.toStdString() << "» is not in the library file's note: «"
                << note.title.toStdString() << "» | " << note.body().toStdString() << " | "
                << note.tags.join(u',').toStdString();
    }
}

Store &Journey::store() const
{
    return *m_app->store();
}

QWidget *Journey::window() const
{
    return m_app->mainWindow();
}

ContentView &Journey::content() const
{
    return *m_app->mainWindow()->content();
}

CanvaLibrary &Journey::drawings() const
{
    return CanvaLibrary::shared(store());
}

PDFLibrary &Journey::pdfs() const
{
    return PDFLibrary::shared(store());
}

void Journey::press(QKeyCombination keys)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow() ? QApplication::activeWindow() : window();
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    settle();
}

void Journey::type(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    QTest::keyClicks(target, text);
    settle();
}

void Journey::showPage(QKeyCombination keys)
{
    if (QApplication::activeWindow() != window()) {
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    press(keys);
    ASSERT_TRUE(Waits::animationsSettled(window()));
    settle();
}

EditorView *Journey::editorOf(const QUuid &noteID) const
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (EditorView *editor : top->findChildren<EditorView *>()) {
            if (editor->noteID() == noteID && editor->isVisible())
                return editor;
        }
    }
    return nullptr;
}

NoteDetailArea *Journey::detailArea() const
{
    return qobject_cast<NoteDetailArea *>(content().noteDetailArea());
}

void Journey::clickNoteInList(const QUuid &noteID, Qt::KeyboardModifiers modifiers, bool twice)
{
    auto *list = qobject_cast<NoteListView *>(content().noteListColumn());
    ASSERT_NE(list, nullptr);
    std::optional<int> row = list->model()->rowOfNote(noteID);
    if (!row) {
        // The list shows another folder or the trash: "Tutte le note" first.
        store().setSidebarSelection(SidebarItem::all());
        settle();
        row = list->model()->rowOfNote(noteID);
    }
    ASSERT_TRUE(row) << "the list does not show the note";
    const QModelIndex index = list->model()->index(*row);
    list->list()->scrollTo(index);
    const QRect rect = list->list()->visualRect(index);
    if (twice)
        QTest::mouseDClick(list->list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    else
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    settle();
}

void Journey::focusField(EditorView *editor, Field field)
{
    switch (field) {
    case Field::Text:
        editor->focusBody();
        break;
    case Field::Title:
        editor->titleField()->setFocus();
        editor->titleField()->selectAll();
        break;
    case Field::Tag:
        editor->tagEditor()->field()->setFocus();
        break;
    }
    settle();
}

bool Journey::holds(const Note &note, Field field, const QString &word)
{
    switch (field) {
    case Field::Text:
        return note.body().contains(word);
    case Field::Title:
        return note.title == word;
    case Field::Tag:
        return note.tags.contains(word);
    }
    return false;
}

Note Journey::noteOnDisk(const QUuid &noteID) const
{
    QFile file(QDir(libraryFolder()).filePath(QStringLiteral("library.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<Library> library = Library::fromJson(file.readAll());
    EXPECT_TRUE(library);
    for (const Note &note : library ? library->notes : QList<Note>()) {
        if (note.id == noteID)
            return note;
    }
    ADD_FAILURE() << "the note is not in the library file";
    return {};
}

void Journey::waitForPages(PDFReaderView *reader)
{
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->pageView(), nullptr);
    reader->pageView()->document().waitUntilLoaded();
    ASSERT_EVENTUALLY(reader->isRestored());
}

void Journey::typeTextBox(PDFReaderView *reader, qreal top, const QString &text)
{
    reader->toolbar()->toolButton(PDFTool::Text)->click();
    PDFPageView *pages = reader->pageView();
    QTest::mouseClick(
            pages->viewport(), Qt::LeftButton, {},
            (pages->pageRect(0).topLeft() + QPointF(120, top) * pages->scale()).toPoint());
    ASSERT_TRUE(reader->tools()->textBoxes().isEditing());
    type(text);
}

int Journey::textBoxesWith(const QUuid &pdf, const QString &text) const
{
    const std::shared_ptr<PDFReaderDocument> document = pdfs().documents().open(pdf);
    document->waitUntilLoaded();
    int found = 0;
    for (const PDFAnnotation &annotation : document->annotations().annotations(0))
        found += annotation.contents == text;
    return found;
}

bool Journey::drop(QWidget *target, const QMimeData &data, QPoint at)
{
    const QPoint point = at.isNull() ? target->rect().center() : at;
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent dropped(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    settle();
    return dropped.isAccepted();
}

std::unique_ptr<QMimeData> Journey::filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

void Journey::settle()
{
    Waits::deliverPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

namespace {

// The attachments a note's text refers to, by id in upper case.
QSet<QString> referencedAttachments(const Note &note)
{
    QSet<QString> found;
    if (note.rich) {
        for (const RichPara &para : note.rich->paras) {
            for (const RichRun &run : para.runs) {
                if (run.attachment())
                    found.insert(run.attachment()->toUpper());
            }
        }
    }
    static const QRegularExpression reference(QStringLiteral("\\(allegato:([0-9A-Fa-f-]{36})\\)"));
    for (auto match = reference.globalMatch(note.body()); match.hasNext();)
        found.insert(match.next().captured(1).toUpper());
    return found;
}

} // namespace

void Journey::expectLibraryWhole() const
{
    if (m_app) {
        m_app->prepareToQuit();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !store().isWriting(); }, 10000));
    }
    QFile file(QDir(libraryFolder()).filePath(QStringLiteral("library.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no library file";
    QString error;
    const std::optional<Library> library = Library::fromJson(file.readAll(), &error);
    ASSERT_TRUE(library) << "the library file cannot be read: " << error.toStdString();
    EXPECT_FALSE(library->notes.isEmpty()) << "the library holds no note";
    expectNotesAsBefore(*library);

    QSet<QString> listed;
    for (const QList<Note> *notes : {&library->notes, &library->trash}) {
        for (const Note &note : *notes) {
            const QSet<QString> referenced = referencedAttachments(note);
            for (const Attachment &attachment : note.attachments()) {
                listed.insert(attachment.file);
                EXPECT_TRUE(QFileInfo::exists(QDir(attachmentsFolder()).filePath(attachment.file)))
                        << "the file of «" << attachment.name.toStdString() << "» in «"
                        << note.displayTitle().toStdString() << "» is missing";
                EXPECT_TRUE(
                        referenced.contains(attachment.id.toString(QUuid::WithoutBraces).toUpper()))
                        << "«" << attachment.name.toStdString() << "» is listed by «"
                        << note.displayTitle().toStdString() << "» but its text lost it";
            }
        }
    }
    const QStringList stored = QDir(attachmentsFolder()).entryList(QDir::Files);
    for (const QString &name : stored)
        EXPECT_TRUE(listed.contains(name))
                << "Allegati holds " << name.toStdString() << ", which no note lists";

    // The drawings and PDFs as a fresh start reads them.
    CanvaLibrary drawingsRead(libraryFolder(), Clock::system());
    drawingsRead.waitUntilRead();
    EXPECT_FALSE(drawingsRead.message()) << drawingsRead.message()->toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(drawingsRead.folder()).filePath("Illeggibili")))
            << "a drawing file was set aside as unreadable";
    const PDFLibrary pdfsRead(libraryFolder());
    EXPECT_FALSE(pdfsRead.recoveryMessage());
    for (const PDFItem &item : pdfsRead.items())
        EXPECT_TRUE(pdfsRead.isAvailable(item.id)) << item.title.toStdString();
}

void Journey::expectNotesAsBefore(const Library &library) const
{
    // Where each note of the file is, by its id: the list and how often.
    struct Found
    {
        const Note *note = nullptr;
        bool trashed = false;
        int times = 0;
    };
    QHash<QUuid, Found> found;
    for (const bool trashed : {false, true}) {
        for (const Note &note : trashed ? library.trash : library.notes) {
            Found &at = found[note.id];
            at = {&note, trashed, at.times + 1};
        }
    }
    QStringList made;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        EXPECT_EQ(it->times, 1) << "«" << it->note->displayTitle().toStdString() << "» is there "
                                << it->times << " times";
        const auto before = [&it](const Note &note) {
            return note.id == it.key();
        };
        if (std::none_of(m_before.notes.cbegin(), m_before.notes.cend(), before)
            && std::none_of(m_before.trash.cbegin(), m_before.trash.cend(), before))
            made.append(it->note->displayTitle());
    }
    EXPECT_EQ(made.size(), m_notesMade) << "notes that were not there before: "
                                        << made.join(QStringLiteral(", ")).toStdString();
    for (const bool trashed : {false, true}) {
        for (const Note &note : trashed ? m_before.trash : m_before.notes) {
            const std::string title = note.displayTitle().toStdString();
            const Found at = found.value(note.id);
            if (!at.note) {
                ADD_FAILURE() << "«" << title << "» is lost";
                continue;
            }
            if (m_touched.contains(note.id))
                continue;
            EXPECT_EQ(at.trashed, trashed) << "«" << title << "» moved in or out of the trash";
            EXPECT_TRUE(*at.note == note)
                    << "«" << title << "», which the journey left alone, changed: «"
                    << at.note->title.toStdString() << "» | " << at.note->body().toStdString();
        }
    }
}

QList<ShownMessage> shownMessages()
{
    QList<ShownMessage> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QList<QDialog *> dialogs = top->findChildren<QDialog *>();
        if (auto *dialog = qobject_cast<QDialog *>(top))
            dialogs.append(dialog);
        for (QDialog *dialog : std::as_const(dialogs)) {
            if (!dialog->isVisible())
                continue;
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                shown.append({box, box->text(), box->buttons()});
            } else if (auto *question = qobject_cast<QuestionSheet *>(dialog)) {
                const QList<QPushButton *> buttons = question->buttons();
                shown.append({question, question->text(),
                              QList<QAbstractButton *>(buttons.cbegin(), buttons.cend())});
            }
        }
    }
    return shown;
}

void Journey::expectNoComplaint() const
{
    for (const ShownMessage &message : shownMessages())
        ADD_FAILURE() << "a message shows: " << message.text.toStdString();
    for (MessageBar *bar : window()->findChildren<MessageBar *>()) {
        if (bar->isVisible())
            ADD_FAILURE() << "a bar shows: " << bar->metaObject()->className();
    }
    const std::optional<QString> storage = store().storageMessage();
    EXPECT_FALSE(storage) << storage.value_or(QString()).toStdString();
    EXPECT_FALSE(store().libraryNotice());
    EXPECT_FALSE(drawings().message());
    EXPECT_FALSE(pdfs().recoveryMessage());
}

Library JourneyLibrary::make()
{
    using namespace fixture;
    Library library;
    library.sections.append(section(sectionNumber, QStringLiteral("Lavoro")));
    library.folders.append(
            folder(folderNumber, QStringLiteral("Progetti"), std::nullopt, id(sectionNumber)));
    const QStringList titles{QStringLiteral("Piano della settimana"),
                             QStringLiteral("Idee per il giardino"),
                             QStringLiteral("Ricetta del pane"), QStringLiteral("Da leggere")};
    for (int n = 0; n < liveNotes; ++n) {
        Note made = note(firstNote + n, titles.at(n), at(10, n),
                         QStringLiteral("Prima riga di %1.\nSeconda riga.").arg(titles.at(n)));
        if (n < 2)
            made.folderID = id(folderNumber);
        library.notes.append(made);
    }
    // Deleted yesterday: a start keeps it in the trash for some days yet.
    library.trash.append(
            deleted(note(trashedNote, QStringLiteral("Vecchia lista")),
                    QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0), Qt::UTC)));
    return library;
}
