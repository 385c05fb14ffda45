#include "PDFHomeFixture.h"

#include "appearance/Gallery.h"
#include "appearance/Theme.h"
#include "pdf/PDFRowDelegate.h"
#include "support/Waits.h"

#include <QDir>
#include <QImage>

// Pictures of the gallery in both palettes, for a person to look at.
using PDFGalleryShot = PDFHomeFixture;

TEST_F(PDFGalleryShot, SavesTheGalleryInBothPalettes)
{
    PDFItem thesis = PDFFiles::item(QStringLiteral("Tesi di laurea"), clock.now().addDays(-4), 12);
    thesis.page = 4;
    thesis.annotationCount = 3;
    thesis.openedAt = clock.now();
    PDFItem contract =
            PDFFiles::item(QStringLiteral("Contratto d'affitto"), clock.now().addDays(-2), 3);
    contract.openedAt = clock.now().addSecs(-3600);
    const PDFItem manual =
            PDFFiles::item(QStringLiteral("Manuale della caldaia"), clock.now().addDays(-9), 40);
    const PDFItem coming =
            PDFFiles::item(QStringLiteral("Bilancio 2024"), clock.now().addDays(-1), 5);
    seed({thesis, contract, manual});
    seed({thesis, contract, manual, coming}, false);
    makeHome();
    for (const PDFItem &item : {thesis, contract, manual})
        ASSERT_EVENTUALLY(library->thumbnail(item.id).has_value());
    ASSERT_EQ(home->openID(), thesis.id);

    const QDir folder(Gallery::folder());
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        PaletteEnvironment::set(home.get(), *palette);
        QImage picture = home->grab().toImage();
        const QString name = palette->isDark ? QStringLiteral("pdf-gallery-dark.png")
                                             : QStringLiteral("pdf-gallery-light.png");
        ASSERT_TRUE(picture.save(folder.filePath(name)));
        EXPECT_TRUE(Gallery::contains(picture, palette->list)) << name.toStdString();
        EXPECT_TRUE(Gallery::contains(picture, palette->selected)) << name.toStdString();
        EXPECT_TRUE(Gallery::contains(picture, PDFRowDelegate::pdfRed(), 10)) << name.toStdString();
    }
}
