/*
 * Shows the trash as a header over two stacked pages, the list of deleted notes and a placeholder
 * for when there are none. The list only asks: its signals come here, and this widget passes the
 * request to the store. Rows are not touched directly; the model listens to the store, drops a row
 * or resets, and followRows() then picks the page to show. Colours are set at construction and
 * again on a palette change.
 */
#include "notelist/TrashView.h"

#include "appearance/Animations.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/QuestionSheet.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "notelist/ListButtons.h"
#include "notelist/TrashList.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One line that ends in an ellipsis where the sheet is too narrow for it.
QLabel *rowLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    label->setText(text);
    // With no minimum and an Ignored policy the layout disregards the text's own width, so a long
    // text is cut rather than pushing its container wider.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

// The close function is optional: with one, the header has its title and a "Fatto" button; with an
// empty one there is no such button and the title is hidden. The title is created either way,
// because recolour() uses it without a check.
TrashView::TrashView(Store &store, Settings &settings, Clock &clock, std::function<void()> close,
                     QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TrashView"));
    setAccessibleName(tr("Eliminate di recente"));
    setWindowTitle(tr("Eliminate di recente"));
    setMinimumSize(460, 520);
    const Palette palette = PaletteEnvironment::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(10);
    auto *title = m_title =
            rowLabel(tr("Eliminate di recente"),
                     Typography::cozy(20, QFont::DemiBold, FontStyle::Serif), palette.text, this);
    header->addWidget(title, 1);
    auto *emptyTrash = new QToolButton(this);
    emptyTrash->setText(tr("Svuota"));
    emptyTrash->setAutoRaise(true);
    emptyTrash->setStyleSheet(QStringLiteral("color: #d0453a; font-weight: 600;"));
    connect(emptyTrash, &QAbstractButton::clicked, this, &TrashView::confirmEmpty);
    m_emptyTrash = emptyTrash;
    header->addWidget(emptyTrash);
    if (close) {
        auto *done = new CozyButton(tr("Fatto"), this);
        done->setDefault(true);
        done->setAutoDefault(true);
        // Captured by copy, as the parameter is gone once the constructor returns.
        connect(done, &QAbstractButton::clicked, this, [close] { close(); });
        m_done = done;
        header->addWidget(done);
    } else {
        title->hide();
    }
    column->addLayout(header);

    m_pages = new QStackedWidget(this);
    m_emptyState = new QWidget(m_pages);
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(10);
    empty->addStretch(1);
    QColor faint = palette.secondary;
    faint.setAlphaF(0.6);
    auto *icon = m_emptyIcon = new QLabel(m_emptyState);
    icon->setPixmap(Icons::pixmap(QStringLiteral("trash"), faint, 32, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    auto *nothing = m_emptyText = rowLabel(tr("Nessuna nota eliminata"), Typography::system(13),
                                           palette.secondary, m_emptyState);
    nothing->setAlignment(Qt::AlignCenter);
    empty->addWidget(nothing);
    empty->addStretch(1);

    m_model = new TrashListModel(store, settings, clock, this);
    m_list = new TrashList(m_model, settings, m_pages);
    connect(m_list, &TrashList::restoreRequested, this, &TrashView::restoreAnimated);
    connect(m_list, &TrashList::menuRequested, this, &TrashView::showRowMenu);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_emptyState);
    column->addWidget(m_pages, 1);

    // These two signals share a signature and fit one loop; modelReset differs and is connected on
    // its own. Changes of data alone are not followed, since they leave the row count as it was.
    for (const auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_model, signal, this, &TrashView::followRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TrashView::followRows);
    // The model read the trash in its own constructor, before these connections, so the first page
    // has to be chosen by hand.
    followRows();
}

// Uses the same ordering as the rows on screen: notes deleted on the 3rd, without a date, and on
// the 9th come out as 9th, 3rd, undated.
QList<Note> TrashView::sortedTrash(const QList<Note> &trash)
{
    return TrashListModel::sorted(trash);
}

void TrashView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The rows are drawn in the new colours as they repaint.
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

// The labels hold their own WindowText and the icon has its colour drawn in, so neither picks up a
// new palette by itself. The colours, the 0.6 alpha and the icon's size repeat those of the
// constructor and must change together with them.
void TrashView::recolour()
{
    const Palette palette = PaletteEnvironment::of(this);
    for (const auto &[label, colour] :
         {std::pair{m_title, palette.text}, std::pair{m_emptyText, palette.secondary}}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
    QColor faint = palette.secondary;
    faint.setAlphaF(0.6);
    m_emptyIcon->setPixmap(Icons::pixmap(QStringLiteral("trash"), faint, 32, devicePixelRatioF()));
    m_list->viewport()->update();
}

void TrashView::followRows()
{
    const bool empty = m_model->rowCount() == 0;
    // The keys on a list that empties go to "Fatto", where Return closes the
    // sheet, rather than to a page that is no longer shown.
    const bool keysOnList = m_list->hasFocus();
    // The focus is read before this switch because the list loses it when its page is hidden.
    m_pages->setCurrentWidget(empty ? m_emptyState : static_cast<QWidget *>(m_list));
    m_emptyTrash->setVisible(!empty);
    // Without a close function there is no "Fatto" to take the keys.
    if (empty && keysOnList && m_done)
        m_done->setFocus(Qt::OtherFocusReason);
}

void TrashView::showRowMenu(const QUuid &id, const QPoint &globalPos)
{
    // Shown without waiting; the menu closes and deletes itself.
    const Palette palette = PaletteEnvironment::of(this);
    // popup() returns at once, so the actions keep their own copy of the id. Restoring from here
    // calls restore() directly, without the row's fade that restoreAnimated() gives.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Icons::icon(TrashRowDelegate::restoreSymbol(), palette.text, 14),
                    TrashRowDelegate::restoreText(), this, [this, id] { restore(id); });
    menu->addAction(Icons::icon(QStringLiteral("trash"), QColor(Qt::red), 14),
                    tr("Elimina per sempre"), this, [this, id] { purge(id); });
    menu->popup(globalPos);
}

void TrashView::restore(const QUuid &id)
{
    m_store.restoreNote(QUuid(id));
}

void TrashView::restoreAnimated(const QUuid &restored)
{
    // The note is back among the others at once; its row leaves smoothly.
    const QUuid id = restored;
    // The lambda refers to the local id, so removeAnimated() has to call it before returning. The
    // transaction lasts until the lambda ends and so spans the whole restore.
    m_list->removeAnimated(id, [this, &id] {
        Animation::Transaction motion(Animation::plumora(m_settings));
        restore(id);
    });
}

// Asks nothing first, unlike confirmEmpty().
void TrashView::purge(const QUuid &id)
{
    m_store.purgeNote(QUuid(id));
}

void TrashView::confirmEmpty()
{
    // One question at a time: another click while m_confirm is set does nothing.
    if (m_confirm)
        return;
    auto *alert = new QuestionSheet(this);
    alert->setText(tr("Eliminare per sempre tutte le note?"));
    alert->setInformativeText(tr("L'operazione non può essere annullata."));
    alert->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    QPushButton *all = alert->addButton(tr("Elimina tutte"), QuestionSheet::Role::Destructive);
    // Replaces the trash with an empty list. The model sees one note going to none as a single row
    // removed, and two or more as a reset; followRows() is connected to both.
    connect(all, &QAbstractButton::clicked, this, [this] { m_store.setTrash({}); });
    m_confirm = alert;
    alert->ask();
}

// The colour is looked up at each paint, so recolour() has no background to renew.
void TrashView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).list);
}
