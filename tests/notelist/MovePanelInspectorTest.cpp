#include "MovePanelFixture.h"
#include "NoteListFixture.h"

#include "model/RichDoc.h"
#include "notelist/MoveDestList.h"
#include "notelist/MovePanel.h"
#include "notelist/NoteInspector.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace {

TEST_F(MovePanelTest, ListsLooseNotesThenSectionsThenFoldersWithoutSection)
{
    EXPECT_EQ(titles(QStringLiteral("   ")),
              (QStringList{"Note sciolte|Senza cartella", "Casa|Quaderno", "  Ricette|Quaderno",
                           "    Dolci|Quaderno", "Lavoro|Quaderno", "Sparsa|Senza quaderno"}));
}

TEST_F(MovePanelTest, SearchesTitlesAndDetailsInAnyCase)
{
    EXPECT_EQ(titles(QStringLiteral("sciolte")), QStringList{"Note sciolte|Senza cartella"});
    EXPECT_EQ(titles(QStringLiteral("cartella")), QStringList{"Note sciolte|Senza cartella"});
    EXPECT_EQ(titles(QStringLiteral(" QUADERNO ")),
              (QStringList{"Casa|Quaderno", "  Ricette|Quaderno", "    Dolci|Quaderno",
                           "Lavoro|Quaderno", "Sparsa|Senza quaderno"}));
    EXPECT_EQ(titles(QStringLiteral("dolci")), QStringList{"    Dolci|Quaderno"});
    EXPECT_EQ(MovePanel::capitalized(QStringLiteral("il mio QUADERNO")),
              QStringLiteral("Il Mio Quaderno"));
}

TEST_F(MovePanelTest, MarksTheOneNotesFolderAndMovesEveryLiveNote)
{
    EXPECT_EQ(MovePanel::current(*store, {c}), std::optional<std::optional<QUuid>>(ricette));
    EXPECT_EQ(MovePanel::current(*store, {d}),
              std::optional<std::optional<QUuid>>(std::optional<QUuid>()));
    EXPECT_FALSE(MovePanel::current(*store, {c, d}).has_value());
    EXPECT_FALSE(MovePanel::current(*store, {fixture::id(999)}).has_value());

    store->deleteNote(e);
    MovePanel panel(*store, {a, e, c});
    PaletteEnvironment::set(&panel, Palette::qLight());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy done(&panel, &MovePanel::done);
    const QDateTime updated = store->note(a)->updatedAt;
    panel.searchField()->setText(QStringLiteral("lavoro"));
    MoveDestList *list = panel.destList();
    ASSERT_EQ(list->dests().rowCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->dests().index(0)).center());
    EXPECT_EQ(store->note(a)->folderID, lavoro);
    EXPECT_EQ(store->note(c)->folderID, lavoro);
    EXPECT_EQ(store->note(a)->updatedAt, updated);
    EXPECT_EQ(done.count(), 1);
}

using NoteInspectorTest = NoteListFixture;

TEST_F(NoteInspectorTest, FiguresOfTheStatistics)
{
    Note note = fixture::note(1, QStringLiteral("Titolo"), fixture::at(9),
                              QStringLiteral("- [x] uno\n  - [X] due\n- [ ] tre\n \t\n"));
    EXPECT_EQ(NoteInspector::todos(note), QStringLiteral("2/3"));
    EXPECT_EQ(NoteInspector::paragraphs(note.body()), 3);
    EXPECT_EQ(NoteInspector::paragraphs(QString()), 0);
    note.setBody(QStringLiteral("niente"));
    EXPECT_EQ(NoteInspector::todos(note), QStringLiteral("—"));
    // A check list of the rich document counts as well.
    RichPara done;
    done.list = RichList::Check;
    done.done = true;
    RichPara open;
    open.list = RichList::Check;
    note.rich = RichDoc({done, open, RichPara{}});
    EXPECT_EQ(NoteInspector::todos(note), QStringLiteral("1/2"));

    EXPECT_EQ(NoteInspector::readingTime(219), QStringLiteral("< 1 min"));
    EXPECT_EQ(NoteInspector::readingTime(220), QStringLiteral("1 min"));
    EXPECT_EQ(NoteInspector::readingTime(439), QStringLiteral("1 min"));
    EXPECT_EQ(NoteInspector::readingTime(440), QStringLiteral("2 min"));

    Note plain = fixture::note(2, QStringLiteral("Ab"), fixture::at(9), QStringLiteral("c d\ne"));
    EXPECT_EQ(NoteInspector::characters(plain, false), 7);
    EXPECT_EQ(NoteInspector::characters(plain, true), 5);
    plain.title.clear();
    EXPECT_EQ(NoteInspector::characters(plain, false), 4);
    // A thumb with a skin tone and an e with a combining accent are one
    // character each, as the writing goal counts them.
    plain.setBody(QStringLiteral("\U0001F44D\U0001F3FD e\u0301"));
    EXPECT_EQ(NoteInspector::characters(plain, false), 3);
    EXPECT_EQ(NoteInspector::characters(plain, true), 2);
}

TEST_F(NoteInspectorTest, DatesReadDayShortMonthYearAndTime)
{
    const QDateTime when(QDate(2026, 12, 13), QTime(18, 21));
    EXPECT_EQ(NoteInspector::dateText(when), QStringLiteral("13 dic 2026, 18:21"));
    EXPECT_EQ(NoteInspector::dateText(QDateTime(QDate(2027, 3, 1), QTime(9, 5))),
              QStringLiteral("1 mar 2027, 09:05"));
}

TEST_F(NoteInspectorTest, TellsWhereTheNoteLives)
{
    QList<Notebook> sections = store->sections();
    sections[0].name = QStringLiteral("il mio quaderno");
    store->setSections(sections);
    EXPECT_EQ(NoteInspector::locationText(*store, *store->note(c)),
              QStringLiteral("Il Mio Quaderno › Casa › Ricette"));
    EXPECT_EQ(NoteInspector::locationText(*store, *store->note(d)), QStringLiteral("Note sciolte"));
}

TEST_F(NoteInspectorTest, ActsOnTheNoteAndGoesBlankWhenItIsGone)
{
    QList<QUuid> opened;
    NoteInspector inspector(*store, b, {[&opened](const QUuid &id) { opened.append(id); }, {}});
    PaletteEnvironment::set(&inspector, Palette::qLight());
    inspector.show();
    EXPECT_EQ(inspector.statValue(QStringLiteral("parole")), QStringLiteral("4"));
    EXPECT_EQ(inspector.statValue(QStringLiteral("cose fatte")), QStringLiteral("—"));
    // Exports wait for the exporter.
    EXPECT_FALSE(inspector.actionButton(QStringLiteral("Esporta in PDF…"))->isEnabled());

    const QDateTime updated = store->note(b)->updatedAt;
    static_cast<QAbstractButton *>(inspector.actionButton(QStringLiteral("Togli dalle fissate")))
            ->click();
    EXPECT_FALSE(store->note(b)->pinned);
    EXPECT_EQ(store->note(b)->updatedAt, updated);
    ASSERT_EVENTUALLY(inspector.actionButton(QStringLiteral("Fissa in alto")) != nullptr);

    static_cast<QAbstractButton *>(inspector.actionButton(QStringLiteral("Duplica")))->click();
    ASSERT_EVENTUALLY(opened.size() == 1);
    EXPECT_EQ(store->selectedNoteID(), opened.first());
    ASSERT_EVENTUALLY(inspector.actionButton(QStringLiteral("Elimina")) != nullptr);

    settings.setBool(QStringLiteral("confirmDelete"), true);
    static_cast<QAbstractButton *>(inspector.actionButton(QStringLiteral("Elimina")))->click();
    EXPECT_FALSE(store->note(b).has_value());
    ASSERT_EVENTUALLY(inspector.statValue(QStringLiteral("parole")).isEmpty());
}

// Opened from a button dressed by a style sheet, in a dark window, the move
// panel's search field is drawn on the panel's dark paper, so what is typed
// in it reads.
TEST_F(MovePanelTest, TheSearchFieldReadsInADarkWindowWhateverDressesTheButton)
{
    QWidget window;
    PaletteEnvironment::set(&window, Palette::qDark());
    window.resize(600, 500);
    auto *button = new QToolButton(&window);
    button->setObjectName(QStringLiteral("location"));
    button->setStyleSheet(QStringLiteral("#location { background: #3a3a3a; border: none; }"));
    button->setGeometry(200, 40, 200, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    MovePanel *panel = MovePanel::popUp(*store, {a}, button);
    auto *field = panel->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    const QImage picture = field->grab().toImage();
    const QColor middle = Pixels::at(picture, field->width() * 3 / 4, field->height() / 2);
    EXPECT_LT(middle.lightnessF(), 0.5) << middle.name().toStdString();
    panel->window()->close();
}

} // namespace
