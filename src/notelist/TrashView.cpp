#include "notelist/TrashView.h"

#include "appearance/Animations.h"
#include "appearance/ButtonStyles.h"
#include "appearance/DestructiveQuestion.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/ThinScrollBars.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"
#include "notelist/ListButtons.h"
#include "notelist/NoteListTexts.h"
#include "platform/Clock.h"
#include "store/Store.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// One trashed note: its texts, the restore button, and a menu. The menu
// belongs to the trash view, not to the row: a chosen entry rebuilds the rows.
class TrashRow : public QWidget
{
public:
    TrashRow(std::function<void(const QPoint &)> showMenu, QWidget *parent)
        : QWidget(parent)
        , m_showMenu(std::move(showMenu))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 8, 8);
        painter.fillPath(shape, PaletteEnvironment::of(this).paper);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        m_showMenu(event->globalPos());
        event->accept();
    }

private:
    std::function<void(const QPoint &)> m_showMenu;
};

// A plain label that gives up its width to the row it sits in.
// One line that ends in an ellipsis where the sheet is too narrow for it.
QLabel *rowLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    label->setText(text);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

TrashView::TrashView(Store &store, Settings &settings, Clock &clock, std::function<void()> close,
                     QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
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

    auto *scroll = new QScrollArea(m_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThinScrollBars::apply(scroll);
    m_listContent = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(16, 0, 16, 16);
    m_listLayout->setSpacing(6);
    m_listLayout->addStretch(1);
    scroll->setWidget(m_listContent);
    scroll->viewport()->setAutoFillBackground(false);
    m_listContent->setAutoFillBackground(false);
    m_pages->addWidget(scroll);
    m_pages->addWidget(m_emptyState);
    column->addWidget(m_pages, 1);

    connect(&store, &Store::trashChanged, this, &TrashView::reload);
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("trashDays"))
            reload();
    });
    reload();
}

QList<Note> TrashView::sortedTrash(const QList<Note> &trash)
{
    QList<Note> sorted = trash;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Note &a, const Note &b) {
        if (!a.deletedAt() || !b.deletedAt())
            return a.deletedAt().has_value() && !b.deletedAt().has_value();
        return *a.deletedAt() > *b.deletedAt();
    });
    return sorted;
}

void TrashView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        reload();
}

void TrashView::reload()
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
    // A row may be the one whose button or menu asked for this reload: it
    // goes once its event is over.
    for (QWidget *row : std::as_const(m_rows)) {
        m_listLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_rowIDs.clear();
    const QList<Note> notes = sortedTrash(m_store.trash());
    for (const Note &note : notes) {
        QWidget *line = row(note);
        m_listLayout->insertWidget(m_listLayout->count() - 1, line);
        m_rows.append(line);
        m_rowIDs.append(note.id);
    }
    m_pages->setCurrentWidget(notes.isEmpty() ? m_emptyState : m_pages->widget(0));
    m_emptyTrash->setVisible(!notes.isEmpty());
}

QWidget *TrashView::row(const Note &note)
{
    const Palette palette = PaletteEnvironment::of(this);
    const QUuid id = note.id;
    auto *line = new TrashRow([this, id](const QPoint &at) { showRowMenu(id, at); }, m_listContent);
    line->setAccessibleName(note.displayTitle());
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = rowLabel(note.displayTitle(), Typography::system(13, QFont::Medium), palette.text,
                           line);
    title->setObjectName(QStringLiteral("title"));
    auto *preview = rowLabel(note.preview(), Typography::system(11), palette.secondary, line);
    QColor faint = palette.secondary;
    faint.setAlphaF(0.8);
    auto *days = rowLabel(NoteListTexts::daysLeftText(note.deletedAt(), m_clock.now(),
                                                      NoteListTexts::trashDays(m_settings)),
                          Typography::system(10.5), faint, line);
    days->setObjectName(QStringLiteral("daysLeft"));
    texts->addWidget(title);
    texts->addWidget(preview);
    texts->addWidget(days);
    layout->addLayout(texts, 1);
    auto *restoreButton = new ListButton(QStringLiteral("arrow.uturn.backward"), tr("Ripristina"),
                                         ListButton::Look::Plain, line);
    restoreButton->setObjectName(QStringLiteral("restore"));
    restoreButton->setPointSize(11, QFont::DemiBold);
    restoreButton->setColor(palette.accent);
    connect(restoreButton, &QAbstractButton::clicked, this, [this, id] { restoreAnimated(id); });
    layout->addWidget(restoreButton);
    return line;
}

void TrashView::showRowMenu(const QUuid &id, const QPoint &globalPos)
{
    // Shown without waiting, so that no row is on the stack when a chosen
    // entry rebuilds the rows; the menu closes and deletes itself.
    const Palette palette = PaletteEnvironment::of(this);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Icons::icon(QStringLiteral("arrow.uturn.backward"), palette.text, 14),
                    tr("Ripristina"), this, [this, id] { restore(id); });
    menu->addAction(Icons::icon(QStringLiteral("trash"), QColor(Qt::red), 14),
                    tr("Elimina per sempre"), this, [this, id] { purge(id); });
    menu->popup(globalPos);
}

void TrashView::restore(const QUuid &id)
{
    m_store.restoreNote(id);
}

void TrashView::restoreAnimated(const QUuid &id)
{
    const qsizetype index = m_rowIDs.indexOf(id);
    QWidget *row = index >= 0 ? m_rows.at(index) : nullptr;
    const QPixmap picture = row ? row->grab() : QPixmap();
    const QRect place = row ? row->geometry() : QRect();
    {
        Animation::Transaction motion(Animation::plumora(m_settings));
        restore(id);
    }
    if (row && isVisible())
        animateAway(picture, place, int(index));
}

void TrashView::animateAway(const QPixmap &picture, const QRect &place, int index)
{
    // The note is back among the others already: a picture of its row
    // fades where the row stood while the room it took closes.
    auto *gap = new QWidget(m_listContent);
    gap->setObjectName(QStringLiteral("leavingRow"));
    gap->setFixedHeight(place.height());
    m_listLayout->insertWidget(index, gap);
    auto *ghost = new QLabel(m_listContent);
    ghost->setPixmap(picture);
    ghost->setGeometry(place);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *fade = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(fade);
    ghost->show();
    ghost->raise();
    auto *away = new QVariantAnimation(gap);
    Animation::apply(*away, Animation::plumora(m_settings));
    away->setStartValue(1.0);
    away->setEndValue(0.0);
    const int height = place.height();
    connect(away, &QVariantAnimation::valueChanged, gap,
            [gap, fade, height](const QVariant &value) {
                const qreal left = std::clamp(value.toReal(), 0.0, 1.0);
                gap->setFixedHeight(qRound(height * left));
                fade->setOpacity(left);
            });
    connect(away, &QAbstractAnimation::finished, gap, [gap, ghost] {
        ghost->deleteLater();
        gap->deleteLater();
    });
    connect(gap, &QObject::destroyed, ghost, [ghost] { ghost->deleteLater(); });
    away->start(QAbstractAnimation::DeleteWhenStopped);
}

void TrashView::purge(const QUuid &id)
{
    m_store.purgeNote(id);
}

void TrashView::confirmEmpty()
{
    if (m_confirm)
        return;
    auto *alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextFormat(Qt::PlainText);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(tr("Eliminare per sempre tutte le note?"));
    alert->setInformativeText(tr("L'operazione non può essere annullata."));
    QPushButton *cancel = alert->addButton(tr("Annulla"), QMessageBox::RejectRole);
    QPushButton *all = alert->addButton(tr("Elimina tutte"), QMessageBox::DestructiveRole);
    DestructiveQuestion::keepCancelDefault(alert, cancel, all);
    connect(all, &QAbstractButton::clicked, this, [this] { m_store.setTrash({}); });
    m_confirm = alert;
    WindowSheet::adopt(alert);
    alert->open();
}

void TrashView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).list);
}
