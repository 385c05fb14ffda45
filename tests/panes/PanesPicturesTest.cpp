/*
 * Saves three pictures of the detail area: two panes side by side, two stacked, and a split whose
 * second pane has no item yet. The constructor swaps the fixture's labels for the real views, the
 * test arranges the store, and picture() shows the area and drags over a point. Apart from saving,
 * it checks that the drop preview changed what is painted.
 */
#include "PanesFixture.h"

#include "canvas/CanvaEditor.h"
#include "editor/EditorView.h"
#include "panes/NoteDetailArea.h"
#include "panes/PaneDropPreview.h"
#include "pdf/PDFReaderView.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QDir>
#include <QImage>

namespace {

using fixture::id;

// Pictures of the panes with the real editor, reader and drawing, and a drop
// zone showing, under build/test-output, for a person to look at.
class PanesPicturesTest : public PanesFixture
{
protected:
    PanesPicturesTest()
    {
        // These replace the label views set by PanesFixture, and must be in place before context()
        // is handed to an area. The welcome view and the import answer stay the fixture's.
        views.editor = [this](const QUuid &note, PaneViews::OpenNote open, QWidget *parent) {
            return new EditorView(*store, settings, note, std::move(open), true, parent);
        };
        views.pdfReader = [this](const QUuid &pdf, QWidget *parent) {
            return new PDFReaderView(pdfs(), pdf, settings, parent);
        };
        views.canvaEditor = [this](const QUuid &drawing, QWidget *parent) {
            return new CanvaEditor(canva(), drawing, parent);
        };
        store->setNotes({fixture::note(1, "Diario di viaggio", fixture::at(10),
                                       "Partenza alle sette.\n\nIl treno per Kyoto era in "
                                       "orario e la città ci ha accolti con la pioggia."),
                         fixture::note(2, "Lista della spesa", fixture::at(11),
                                       "- pane\n- latte\n- pomodori\n- caffè")});
        store->setSelectedNoteID(id(1));
    }

    // Empty when the variable is not set, and then no folder is made; the caller has to check
    // before saving.
    static QString outputFolder()
    {
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        return folder;
    }

    // The area in a window of its own, in the light palette, with the drag
    // preview over the point once it has faded in.
    QImage picture(QPoint dragAt)
    {
        QWidget window;
        PaletteEnvironment::set(&window, Palette::qLight());
        window.resize(1100, 700);
        // The window owns the area, so it goes away with it when picture() returns.
        auto *area = new NoteDetailArea(context(), &window);
        // The area fills the window from its corner, so a point in the area is the same point in
        // the grabbed image.
        area->setGeometry(window.rect());
        window.show();
        area->refreshNow();
        settle();
        // Taken once the area has settled and before the drag, so the preview is what differs
        // between the two images.
        const QImage before = window.grab().toImage();
        area->dragMovedTo(dragAt);
        // Grabbing earlier would catch the preview half faded in.
        EXPECT_TRUE(Waits::animationsSettled(area->dropPreview()));
        const QImage after = window.grab().toImage();
        // The zone's label sits in the middle of the zone.
        const QPoint label = area->dropPreview()->zoneRect().center().toPoint();
        EXPECT_NE(Pixels::at(before, label), Pixels::at(after, label));
        return after;
    }
};

TEST_F(PanesPicturesTest, SavesSideBySideAndStackedPanesWithTheirDropZones)
{
    const QString folder = outputFolder();
    // An empty folder would turn the paths below into files at the root, such as
    // "/panes-stacked.png", so the test stops here.
    ASSERT_FALSE(folder.isEmpty()) << "PLUMORA_TEST_OUTPUT is not set";
    const QUuid manual = importPDF("Manuale di viaggio.pdf", 3);

    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    store->setActivePane(1);
    // In the 1100×700 window this is 20 from the right edge and half way down.
    const QImage sideBySide = picture(QPoint(1080, 350));
    EXPECT_TRUE(sideBySide.save(folder + QStringLiteral("/panes-side-by-side.png")));

    store->setSplitStacked(true);
    store->setSplitItem(PaneItem::pdf(manual));
    store->setActivePane(0);
    // The middle across and, at 520 of 700, in the lower half, over the lower of the stacked
    // panes.
    const QImage stacked = picture(QPoint(550, 520));
    EXPECT_TRUE(stacked.save(folder + QStringLiteral("/panes-stacked.png")));

    store->setSplitStacked(false);
    // The split stays open from the first picture, so the second pane is there with nothing in it.
    store->setSplitItem(std::nullopt);
    const QImage picker = picture(QPoint(550, 350));
    EXPECT_TRUE(picker.save(folder + QStringLiteral("/panes-picker.png")));
}

} // namespace
