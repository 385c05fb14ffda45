/*
 * Renders three widgets offscreen-style with grab(), once for each palette, and saves eight PNG
 * files: four of the list, two of the inspector and two of the trash. A few sampled pixels are
 * checked against the palette on the way, so a wrong ground colour fails the test without anyone
 * opening a picture.
 */
#include "NoteListFixture.h"
#include "support/Pixels.h"

#include "notelist/NoteInspector.h"
#include "notelist/TrashList.h"
#include "notelist/TrashView.h"

#include <QImage>

namespace {

// Pictures of the column, the inspector and the trash in both palettes,
// under build/test-output, for a person to look at.
using NoteListPicturesTest = NoteListFixture;

TEST_F(NoteListPicturesTest, SavesTheListTheInspectorAndTheTrash)
{
    const QString folder = outputFolder();
    // Every path below starts with this folder; an empty one would turn "%1/trash-%2.png" into a
    // path at the file system's root.
    ASSERT_FALSE(folder.isEmpty()) << "PLUMORA_TEST_OUTPUT is not set";
    // One trashed note gives the trash model the row 0 that is measured below.
    store->setTrash(
            {fixture::deleted(fixture::note(300, "Lista della spesa"), clock.now().addDays(-3))});
    store->setSelectedNoteID(a);
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        const QString name = palette->isDark ? QStringLiteral("dark") : QStringLiteral("light");
        PaletteEnvironment::set(&view(), *palette);
        // The loop ends on true, so the trash view below, which shares these settings, is built
        // with compactList on.
        for (const bool compact : {false, true}) {
            settings.setBool(QStringLiteral("compactList"), compact);
            QCoreApplication::processEvents();
            const QImage image = view().grab().toImage();
            // The column is drawn in the palette's list colour.
            EXPECT_EQ(image.pixelColor(image.width() - 4, 4), palette->list);
            EXPECT_TRUE(image.save(QStringLiteral("%1/notelist-%2-%3.png")
                                           .arg(folder, compact ? "compact" : "normal", name)));
        }
        NoteInspector inspector(*store, b, {});
        PaletteEnvironment::set(&inspector, *palette);
        inspector.resize(330, 520);
        inspector.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(inspector.grab().toImage().save(
                QStringLiteral("%1/inspector-%2.png").arg(folder, name)));
        TrashView trash(*store, settings, clock, [] {});
        PaletteEnvironment::set(&trash, *palette);
        trash.resize(460, 520);
        trash.show();
        const QImage picture = trash.grab().toImage();
        // The trashed note's row is a card of paper on the list colour.
        const TrashList *list = trash.list();
        // visualRect answers in the viewport's coordinates, while the picture covers the whole
        // trash view, hence the mapTo before each sample.
        const QRect card = list->rowDelegate()->cardRect(list->visualRect(trash.model()->index(0)));
        ASSERT_FALSE(card.isEmpty());
        EXPECT_EQ(Pixels::at(picture, list->viewport()->mapTo(
                                              &trash, QPoint(card.left() + 6, card.center().y()))),
                  palette->paper);
        // Four pixels left of the card's bottom left corner and four below it, so just outside the
        // card: a corner at (12, 80) is sampled at (8, 84).
        EXPECT_EQ(Pixels::at(picture,
                             list->viewport()->mapTo(&trash, card.bottomLeft()) + QPoint(-4, 4)),
                  palette->list);
        EXPECT_TRUE(picture.save(QStringLiteral("%1/trash-%2.png").arg(folder, name)));
    }
}

} // namespace
