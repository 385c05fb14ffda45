/*
 * Exercises the controls around a pane against a real store: its header bar, the "Apri" menu, the
 * picker an unfilled pane offers, and the toolbar menu for the split. The tests put notes,
 * folders, PDFs or drawings in the store and shared libraries, build a control on context(), then
 * click a button or trigger a menu entry and read the outcome back from the store. Pane 0 shows
 * the primary item or, without one, the selected note; pane 1 shows the split item. Importing a
 * PDF is answered by the fixture, through importedPDF and importsAsked, so no file dialog is
 * needed.
 */
#include "PanesFixture.h"

#include "editor/SymbolButton.h"
#include "panes/PaneHeader.h"
#include "panes/PaneOpenMenu.h"
#include "panes/PanePicker.h"
#include "panes/PanesToolbarMenu.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

using fixture::id;

// The texts of a menu's entries, submenus by their titles, separators and
// section titles as "--" and "-- title".
QStringList entries(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        // QMenu keeps a section title as a separator action that has a text, so isSeparator()
        // comes first and the text then tells a title from a plain line.
        if (action->isSeparator())
            texts.append(action->text().isEmpty() ? QStringLiteral("--")
                                                  : QStringLiteral("-- ") + action->text());
        else
            texts.append(action->text());
    }
    return texts;
}

// Looks at one level of the menu and wants the exact text, leading spaces included. The result is
// null when nothing matches, so a test that triggers it directly relies on the entry being there.
QAction *find(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Null both when the entry is missing and when it is there without a submenu.
QMenu *submenu(const QMenu &menu, const QString &text)
{
    QAction *action = find(menu, text);
    return action ? action->menu() : nullptr;
}

class PaneControlsTest : public PanesFixture
{
protected:
    // "Seconda" is the later note but "Prima" is the selected one, so a test can tell an order by
    // selection from an order by date.
    PaneControlsTest()
    {
        store->setNotes({fixture::note(1, "Prima", fixture::at(10)),
                         fixture::note(2, "Seconda", fixture::at(11))});
        store->setSelectedNoteID(id(1));
    }
};

TEST_F(PaneControlsTest, TheHeaderNamesWhatItsPaneShows)
{
    // The primary item and the selection decide what pane 0 shows, the split item what pane 1
    // shows. A row for pane 1 keeps id(1) selected, so a header that fell back to the selection
    // would give "Prima".
    struct Case
    {
        const char *name;
        int pane;
        std::optional<PaneItem> primary;
        std::optional<PaneItem> item;
        std::optional<QUuid> selected;
        QString title;
        const char *symbol;
    };
    // The drawing has to exist and be renamed before the table, which uses its id and expects its
    // new title.
    const QUuid drawing = canva().create();
    canva().rename(drawing, QStringLiteral("Schizzo"));
    const Case cases[] = {
            {"a note", 1, {}, PaneItem::note(id(2)), id(1), "Seconda", "doc.text"},
            {"a deleted note", 1, {}, PaneItem::note(id(9)), id(1), "Nessuna nota", "doc.text"},
            {"nothing", 1, {}, {}, id(1), "Scegli cosa aprire", "doc.text"},
            {"a removed PDF", 1, {}, PaneItem::pdf(id(50)), id(1), "PDF", "doc.richtext.fill"},
            {"a removed drawing",
             1,
             {},
             PaneItem::canva(id(60)),
             id(1),
             "Lavagna",
             "scribble.variable"},
            {"a drawing", 0, PaneItem::canva(drawing), {}, id(1), "Schizzo", "scribble.variable"},
            {"the selected note", 0, {}, {}, id(1), "Prima", "doc.text"},
            {"no selection", 0, {}, {}, std::nullopt, "Scegli cosa aprire", "doc.text"},
    };
    store->setSplitOpen(true);
    // The two headers are made once and live through the whole table, so a row also checks that
    // they keep up with the store after construction.
    PaneHeader first(context(), 0);
    PaneHeader second(context(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empty values are set as well, so nothing is left over from the row before.
        store->setPrimaryItem(c.primary);
        store->setSplitItem(c.item);
        store->setSelectedNoteID(c.selected);
        const PaneHeader &header = c.pane == 0 ? first : second;
        EXPECT_EQ(header.title(), c.title);
        EXPECT_EQ(header.symbol(), QLatin1String(c.symbol));
    }
}

TEST_F(PaneControlsTest, TheHeaderTitleFollowsTheShownNotesEdits)
{
    store->setSelectedNoteID(id(1));
    PaneHeader header(context(), 0);
    // Reads the text of the label on screen instead of asking title(), so a header that knows the
    // new title but does not show it fails. It takes the first label with a text, which must
    // therefore be the title's.
    const auto shownTitle = [&header] {
        for (const QLabel *label : header.findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                return label->text();
        }
        return QString();
    };
    ASSERT_EQ(shownTitle(), QStringLiteral("Prima"));
    // Pairs of the title stored and the title shown. The empty one must give the placeholder
    // "Senza titolo", and the last checks that the placeholder goes away again.
    const QList<std::pair<QString, QString>> edits{
            {QStringLiteral("Prima rivista"), QStringLiteral("Prima rivista")},
            {QString(), QStringLiteral("Senza titolo")},
            {QStringLiteral("Di nuovo"), QStringLiteral("Di nuovo")},
    };
    for (const auto &[title, shown] : edits) {
        // No events are processed between the edit and the checks, so the label must be up to date
        // by the time updateNotes() returns.
        store->updateNotes({id(1)}, true, [&title](Note &note) { note.title = title; });
        EXPECT_EQ(shownTitle(), header.title()) << title.toStdString();
        EXPECT_EQ(shownTitle(), shown) << title.toStdString();
    }
}

TEST_F(PaneControlsTest, TheHeaderMarksTheActivePaneAndCarriesItsButtons)
{
    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    PaneHeader first(context(), 0);
    PaneHeader second(context(), 1);
    second.resize(400, PaneHeader::barHeight);
    second.show();
    // Opening the split leaves pane 0 active, so the click below has a change to make.
    EXPECT_TRUE(first.isActive());
    EXPECT_FALSE(second.isActive());
    // A click on the bar itself makes its pane active.
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(200, 15));
    EXPECT_EQ(store->activePane(), 1);
    EXPECT_TRUE(second.isActive());

    EXPECT_EQ(second.swapButton()->symbol(), QStringLiteral("arrow.left.arrow.right"));
    EXPECT_EQ(second.orientationButton()->symbol(), QStringLiteral("rectangle.split.1x2"));
    EXPECT_EQ(second.orientationButton()->toolTip(), QStringLiteral("Uno sopra l'altro"));
    // The orientation button shows the arrangement a click would bring: stacked while the panes
    // are side by side, side by side once they are stacked. The arrows of the swap button follow
    // the present arrangement instead.
    second.orientationButton()->click();
    EXPECT_TRUE(store->splitStacked());
    EXPECT_EQ(second.swapButton()->symbol(), QStringLiteral("arrow.up.arrow.down"));
    EXPECT_EQ(second.orientationButton()->symbol(), QStringLiteral("rectangle.split.2x1"));
    EXPECT_EQ(second.orientationButton()->toolTip(), QStringLiteral("Affianca"));
    second.swapButton()->click();
    EXPECT_TRUE(store->splitSwapped());
    EXPECT_EQ(first.closeButton()->toolTip(), QStringLiteral("Chiudi questo riquadro"));
    EXPECT_EQ(second.closeButton()->toolTip(), QStringLiteral("Chiudi il secondo riquadro"));
    // Closing pane 1 ends the split and leaves the selected note as it was.
    second.closeButton()->click();
    EXPECT_FALSE(store->splitOpen());
    EXPECT_EQ(store->selectedNoteID(), id(1));
}

TEST_F(PaneControlsTest, ANarrowHeaderKeepsItsTitleOpenAndCloseWhole)
{
    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    PaneHeader header(context(), 1);
    header.show();
    // fullWidth is the narrowest bar that still has its swap and orientation buttons; one pixel
    // less hides both. The same header goes through the widths in turn.
    for (const int width : {400, PaneHeader::fullWidth, PaneHeader::fullWidth - 1, 180}) {
        SCOPED_TRACE(width);
        header.resize(width, PaneHeader::barHeight);
        // The new size must reach the layout before visibility and geometry are read.
        QCoreApplication::processEvents();
        const bool roomy = width >= PaneHeader::fullWidth;
        EXPECT_EQ(header.swapButton()->isVisible(), roomy);
        EXPECT_EQ(header.orientationButton()->isVisible(), roomy);
        EXPECT_TRUE(header.closeButton()->isVisible());
        // "Apri" and the close button are never squeezed below their size.
        EXPECT_GE(header.openButton()->width(), header.openButton()->sizeHint().width());
        EXPECT_LE(header.closeButton()->geometry().right(), width);
    }
}

TEST_F(PaneControlsTest, TheOpenMenuOfAnEmptyLibrary)
{
    store->setNotes({});
    QMenu menu;
    PaneOpenMenu::fill(menu, context(), 1);
    EXPECT_EQ(entries(menu), (QStringList{"-- Crea", "Nuova nota", "Nuova lavagna",
                                          "Importa un PDF…", "-- Apri", "Note", "PDF", "Lavagna"}));
    // With no notes there is not even an "Inbox" entry, just the title of the recent ones. The PDF
    // and drawing submenus hold a line saying they are empty.
    EXPECT_EQ(entries(*submenu(menu, "Note")), QStringList{"-- Recenti"});
    EXPECT_EQ(entries(*submenu(menu, "PDF")), QStringList{"Nessun PDF"});
    EXPECT_EQ(entries(*submenu(menu, "Lavagna")), QStringList{"Nessun disegno"});
}

TEST_F(PaneControlsTest, TheOpenMenuListsInboxAndFoldersBySection)
{
    const Notebook diary = fixture::section(80, "diario di bordo");
    const Notebook empty = fixture::section(81, "vuota");
    store->setSections({diary, empty});
    // "Giappone" is given its parent, id 90, and no section, so it belongs to the diary through
    // "Viaggi". Neither "Viaggi" nor "Vuota" holds a note of its own.
    store->setFolders({fixture::folder(90, "Viaggi", std::nullopt, diary.id),
                       fixture::folder(91, "Giappone", id(90)),
                       fixture::folder(92, "Vuota", std::nullopt, diary.id)});
    // A note directly in a section, in no folder: it is expected among the recent ones, but
    // neither in the Inbox nor in the section's submenu.
    Note inSection = fixture::note(5, "Nella sezione", fixture::at(9));
    inSection.sectionID = diary.id;
    store->setNotes({fixture::note(1, "Prima", fixture::at(10)),
                     fixture::note(2, "Seconda", fixture::at(11)),
                     fixture::inFolder(fixture::note(3, "Kyoto", fixture::at(12)), id(91)),
                     fixture::inFolder(fixture::note(4, "Osaka", fixture::at(13)), id(91)),
                     inSection});
    QMenu menu;
    PaneOpenMenu::fill(menu, context(), 1);
    QMenu *notes = submenu(menu, "Note");
    ASSERT_TRUE(notes);
    // "Prima" leads because the constructor selected it; the others go from latest to earliest, at
    // 13, 12, 11 and 9. The section "vuota" has no notes and is left out.
    EXPECT_EQ(entries(*notes), (QStringList{"-- Recenti", "Prima", "Osaka", "Kyoto", "Seconda",
                                            "Nella sezione", "Inbox", "Diario Di Bordo"}));
    EXPECT_EQ(entries(*submenu(*notes, "Inbox")), (QStringList{"Seconda", "Prima"}));
    QMenu *section = submenu(*notes, "Diario Di Bordo");
    // Only the sub-folder holds notes: it alone is listed, indented.
    EXPECT_EQ(entries(*section), QStringList{"   Giappone"});
    EXPECT_EQ(entries(*submenu(*section, "   Giappone")), (QStringList{"Osaka", "Kyoto"}));

    // Choosing a note opens it in this menu's pane.
    submenu(*section, "   Giappone")->actions().first()->trigger();
    // The test never opens the split itself: choosing the note does. The first entry is "Osaka",
    // id 4, the later of the two.
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(4)));
}

TEST_F(PaneControlsTest, TheOpenMenuCreatesForItsPane)
{
    QMenu menu;
    PaneOpenMenu::fill(menu, context(), 1);
    find(menu, "Nuova nota")->trigger();
    ASSERT_TRUE(store->splitItem());
    // The split item holds just an id, so looking it up shows that the note really went into the
    // store.
    const std::optional<Note> made = store->note(store->splitItem()->id);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isInbox());
    EXPECT_EQ(store->selectedNoteID(), id(1)); // the new note is not selected

    find(menu, "Nuova lavagna")->trigger();
    // Stops the test here if no drawing was made, since first() on an empty list is not allowed.
    ASSERT_EQ(canva().docs().size(), 1);
    EXPECT_EQ(store->splitItem(), PaneItem::canva(canva().docs().first().id));
    EXPECT_EQ(canva().docs().first().title, QStringLiteral("Il mio primo disegno"));

    find(menu, "Importa un PDF…")->trigger(); // cancelled: nothing opens
    EXPECT_EQ(importsAsked, 1);
    // With importedPDF empty the fixture counts the request and does not call back, so the pane
    // keeps the drawing.
    EXPECT_EQ(store->splitItem(), PaneItem::canva(canva().docs().first().id));
    importedPDF = id(50);
    find(menu, "Importa un PDF…")->trigger();
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(id(50)));
}

TEST_F(PaneControlsTest, SectionNamesAreCapitalisedWordByWord)
{
    // The rest of a word is lowered too, so "IL" gives "Il", and the double space in the next
    // example is kept.
    EXPECT_EQ(PaneOpenMenu::capitalisedWords("diario di bordo"), QStringLiteral("Diario Di Bordo"));
    EXPECT_EQ(PaneOpenMenu::capitalisedWords("IL MIO  quaderno"),
              QStringLiteral("Il Mio  Quaderno"));
    EXPECT_EQ(PaneOpenMenu::capitalisedWords(""), QString());
}

TEST_F(PaneControlsTest, ThePickerOfAnEmptyLibrary)
{
    store->setNotes({});
    PanePicker picker(context(), 1);
    QStringList texts;
    for (const QAbstractButton *button : picker.buttons())
        texts.append(button->text());
    // Without notes, PDFs or drawings, the two buttons that bring something new are what is left.
    EXPECT_EQ(texts, (QStringList{"Importa un PDF…", "Nuovo disegno"}));
}

TEST_F(PaneControlsTest, ThePickerOffersRecentNotesPDFsAndDrawings)
{
    QList<Note> notes;
    // A higher number is a later note, so the order by date can be read off the titles.
    for (int n = 1; n <= 12; ++n)
        notes.append(fixture::note(n, QStringLiteral("Nota %1").arg(n), fixture::at(0, n)));
    store->setNotes(notes);
    // The constructor selected id(1); moving on to id(12) makes note 1 the viewed one and note 12
    // the selected one.
    store->setSelectedNoteID(id(12));
    const QUuid manual = importPDF("Manuale.pdf", 12);
    // Pages are remembered from zero: 4 is described as "pagina 5 di 12" below. "Vuoto" has no
    // remembered place and is described at page 1.
    pdfs().remember(manual, 4, QPointF(), 0);
    importPDF("Vuoto.pdf");
    PanePicker picker(context(), 1);
    picker.resize(700, 800);
    picker.show();
    settle();

    // The viewed note first, without the selected one, then the latest.
    QStringList notesListed;
    for (QAbstractButton *button : picker.buttons()) {
        if (button->text().startsWith("Nota"))
            notesListed.append(button->text());
    }
    // Note 12 is selected and so left out, note 1 leads, and the six latest of the rest, 11 down
    // to 6, follow. Notes 5 to 2 are past the limit.
    EXPECT_EQ(notesListed, (QStringList{"Nota 1", "Nota 11", "Nota 10", "Nota 9", "Nota 8",
                                        "Nota 7", "Nota 6"}));
    EXPECT_EQ(picker.button("Manuale")->accessibleDescription(), QStringLiteral("pagina 5 di 12"));
    EXPECT_EQ(picker.button("Vuoto")->accessibleDescription(), QStringLiteral("pagina 1 di 1"));
    EXPECT_EQ(picker.columns(), 2); // 640 less the padding leaves 592

    // A row fills the picker's pane, which becomes active.
    picker.button("Nota 9")->click();
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(9)));
    EXPECT_EQ(store->activePane(), 1);
    picker.button("Manuale")->click();
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(manual));
    picker.button("Nuovo disegno")->click();
    ASSERT_EQ(canva().docs().size(), 1);
    EXPECT_EQ(store->splitItem(), PaneItem::canva(canva().docs().first().id));

    picker.resize(480, 800);
    settle();
    EXPECT_EQ(picker.columns(), 1);
}

// In pane 0 a chosen note becomes the selected note, where in pane 1 it becomes the split item.
TEST_F(PaneControlsTest, APickerInTheFirstPaneSelectsTheNote)
{
    store->setSplitOpen(true);
    PanePicker picker(context(), 0);
    picker.button("Seconda")->click();
    EXPECT_EQ(store->selectedNoteID(), id(2));
    EXPECT_EQ(store->activePane(), 0);
}

TEST_F(PaneControlsTest, TheToolbarMenuFollowsTheSplitAndTheLibraries)
{
    EXPECT_EQ(PanesToolbarMenu::symbol(*store), QStringLiteral("rectangle.split.2x1"));
    QMenu menu;
    // The last argument is the item of the page the menu is opened on; there is none here.
    PanesToolbarMenu::fill(menu, context(), std::nullopt);
    EXPECT_EQ(entries(menu), (QStringList{"Due riquadri affiancati", "Uno sopra l'altro", "--",
                                          "Apri un PDF accanto…", "Nuova lavagna accanto"}));
    find(menu, "Nuova lavagna accanto")->trigger();
    ASSERT_EQ(canva().docs().size(), 1);
    EXPECT_EQ(store->splitItem(), PaneItem::canva(canva().docs().first().id));
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(PanesToolbarMenu::symbol(*store), QStringLiteral("rectangle.split.2x1.fill"));
    store->setSplitStacked(true);
    EXPECT_EQ(PanesToolbarMenu::symbol(*store), QStringLiteral("rectangle.split.1x2.fill"));

    // With the one made above there are thirteen drawings, and the "Lavagne" submenu must list
    // exactly listedLimit of them.
    for (int n = 0; n < 12; ++n)
        canva().create();
    menu.clear();
    PanesToolbarMenu::fill(menu, context(), std::nullopt);
    // "Lavagne" is there now that drawings exist, and the last two entries now that the split is
    // open.
    EXPECT_EQ(entries(menu),
              (QStringList{"Due riquadri affiancati", "Uno sopra l'altro", "--",
                           "Apri un PDF accanto…", "Nuova lavagna accanto", "Lavagne", "--",
                           "Scambia i riquadri", "Chiudi il secondo riquadro"}));
    EXPECT_EQ(submenu(menu, "Lavagne")->actions().size(), PanesToolbarMenu::listedLimit);
    find(menu, "Scambia i riquadri")->trigger();
    EXPECT_TRUE(store->splitSwapped());
    find(menu, "Chiudi il secondo riquadro")->trigger();
    EXPECT_FALSE(store->splitOpen());

    // On the PDF page with a PDF open: swapping and closing are not offered.
    store->setSplitOpen(true);
    menu.clear();
    PanesToolbarMenu::fill(menu, context(), PaneItem::pdf(id(50)));
    EXPECT_FALSE(find(menu, "Scambia i riquadri"));
    importedPDF = id(51);
    find(menu, "Apri un PDF accanto…")->trigger();
    // The page's own PDF becomes the primary item and the imported one goes beside it, so the two
    // are shown together.
    EXPECT_EQ(store->primaryItem(), PaneItem::pdf(id(50)));
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(id(51)));
}

} // namespace
