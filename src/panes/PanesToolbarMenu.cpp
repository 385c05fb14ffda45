#include "panes/PanesToolbarMenu.h"

#include "canvas/CanvaLibrary.h"
#include "panes/PaneActions.h"
#include "panes/PaneOpenMenu.h"
#include "pdf/PDFLibrary.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PanesToolbarMenu", text);
}

} // namespace

namespace PanesToolbarMenu {

QString symbol(const Store &store)
{
    if (!store.splitOpen())
        return QStringLiteral("rectangle.split.2x1");
    return store.splitStacked() ? QStringLiteral("rectangle.split.1x2.fill")
                                : QStringLiteral("rectangle.split.2x1.fill");
}

QString helpText()
{
    return tr("Apri due note, o una nota con un PDF o un disegno, nella stessa finestra");
}

void fill(QMenu &menu, const PaneContext &context, std::optional<PaneItem> source)
{
    Store *store = &context.store;
    const Settings *settings = &context.settings;
    const auto beside = [store, settings, source](const PaneItem &item) {
        PaneActions::beside(*store, *settings, source, item);
    };

    menu.addAction(
            PaneOpenMenu::icon(menu, "rectangle.split.2x1"), tr("Due riquadri affiancati"), &menu,
            [store, settings, source] { PaneActions::split(*store, *settings, source, false); });
    menu.addAction(
            PaneOpenMenu::icon(menu, "rectangle.split.1x2"), tr("Uno sopra l'altro"), &menu,
            [store, settings, source] { PaneActions::split(*store, *settings, source, true); });
    menu.addSeparator();

    QAction *import =
            menu.addAction(PaneOpenMenu::icon(menu, "doc.richtext"), tr("Apri un PDF accanto…"));
    import->setEnabled(bool(context.views.importPDF));
    QObject::connect(import, &QAction::triggered, &menu, [context, beside] {
        context.views.importPDF([beside](const QUuid &id) { beside(PaneItem::pdf(id)); });
    });
    const QList<PDFItem> pdfs = context.pdfs().sorted(PDFSort::Opened);
    if (!pdfs.isEmpty()) {
        QMenu *recent = menu.addMenu(tr("PDF recenti"));
        for (const PDFItem &pdf : pdfs.mid(0, listedLimit)) {
            const PaneItem item = PaneItem::pdf(pdf.id);
            recent->addAction(pdf.title, recent, [beside, item] { beside(item); });
        }
    }
    menu.addAction(PaneOpenMenu::icon(menu, "scribble.variable"), tr("Nuova lavagna accanto"),
                   &menu, [context, beside] {
                       const QUuid id = context.canva().create();
                       beside(PaneItem::canva(id));
                   });
    const QList<CanvaDoc> drawings = context.canva().sorted();
    if (!drawings.isEmpty()) {
        QMenu *listed = menu.addMenu(tr("Lavagne"));
        for (const CanvaDoc &doc : drawings.mid(0, listedLimit)) {
            const PaneItem item = PaneItem::canva(doc.id);
            listed->addAction(doc.title, listed, [beside, item] { beside(item); });
        }
    }

    if (store->splitOpen() && !source) {
        menu.addSeparator();
        menu.addAction(PaneOpenMenu::icon(menu, "arrow.left.arrow.right"), tr("Scambia i riquadri"),
                       &menu, [store, settings] { PaneActions::swap(*store, *settings); });
        menu.addAction(PaneOpenMenu::icon(menu, "xmark"), tr("Chiudi il secondo riquadro"), &menu,
                       [store, settings] { PaneActions::closePane(*store, *settings, 1); });
    }
}

} // namespace PanesToolbarMenu
