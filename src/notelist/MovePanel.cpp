#include "notelist/MovePanel.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/ClearButton.h"
#include "appearance/Icons.h"
#include "appearance/PopoverFrame.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One destination: symbol, title over detail, and a check mark when the
// note is there now.
class DestButton : public QAbstractButton
{
public:
    DestButton(const MovePanel::Dest &dest, bool marked, QWidget *parent)
        : QAbstractButton(parent)
        , m_dest(dest)
        , m_marked(marked)
    {
        setText(dest.title);
        setAccessibleName(dest.title);
        setAccessibleDescription(dest.detail);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(int(std::ceil(12 + QFontMetricsF(Typography::system(13)).height() + 1
                                     + QFontMetricsF(Typography::system(10.5)).height())));
        setAttribute(Qt::WA_Hover);
    }

    bool isMarked() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, palette.card);
        }
        qreal x = 8 + 14 * m_dest.depth;
        Icons::paint(painter, QRectF(x + 2, height() / 2.0 - 7, 14, 14),
                     m_dest.folder ? QStringLiteral("folder") : QStringLiteral("tray"),
                     palette.accent);
        x += 18 + 8;
        const qreal right = width() - 8 - (m_marked ? 22 : 0);
        const QFont title = Typography::system(13);
        const QFont detail = Typography::system(10.5);
        const qreal titleHeight = QFontMetricsF(title).height();
        painter.setFont(title);
        painter.setPen(palette.text);
        painter.drawText(QRectF(x, 6, right - x, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(title).elidedText(m_dest.title, Qt::ElideRight, right - x));
        painter.setFont(detail);
        painter.setPen(palette.secondary);
        painter.drawText(
                QRectF(x, 6 + titleHeight + 1, right - x, height() - titleHeight - 13),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(detail).elidedText(m_dest.detail, Qt::ElideRight, right - x));
        if (m_marked)
            Icons::paint(painter, QRectF(width() - 8 - 14, height() / 2.0 - 7, 14, 14),
                         QStringLiteral("checkmark"), palette.accent);
    }

private:
    MovePanel::Dest m_dest;
    bool m_marked;
};

} // namespace

MovePanel::MovePanel(Store &store, QList<QUuid> noteIDs, QWidget *parent)
    : QFrame(parent)
    , m_store(store)
    , m_noteIDs(std::move(noteIDs))
{
    setObjectName(QStringLiteral("MovePanel"));
    setAccessibleName(tr("Sposta in…"));
    setFixedWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto *title = new QLabel(tr("Sposta in…"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Typography::system(14, QFont::Bold));
    column->addWidget(title);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Cerca una cartella"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setFrame(false);
    const QColor muted = PaletteEnvironment::of(this).secondary;
    new ClearButton(m_search, muted);
    m_search->addAction(Icons::icon(QStringLiteral("magnifyingglass"), muted, 14),
                        QLineEdit::LeadingPosition)
            ->setText(tr("Cerca"));
    AccessibleRoles::nameFieldButtons(m_search);
    column->addWidget(m_search);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(320);
    auto *content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    m_list->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll);

    connect(m_search, &QLineEdit::textChanged, this, &MovePanel::reload);
    connect(&store, &Store::foldersChanged, this, &MovePanel::reload);
    connect(&store, &Store::sectionsChanged, this, &MovePanel::reload);
    reload();
}

MovePanel *MovePanel::popUp(Store &store, const QList<QUuid> &noteIDs, QWidget *anchor)
{
    auto *popover = new PopoverFrame(anchor);
    auto *panel = new MovePanel(store, noteIDs, anchor);
    popover->setFill(PaletteEnvironment::of(anchor).paper);
    popover->setPanel(panel);
    connect(panel, &MovePanel::done, panel, &QWidget::close);
    popover->popUp(anchor, PopoverFrame::Side::Below);
    panel->m_search->setFocus();
    return panel;
}

QString MovePanel::capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar ch = result.at(i);
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') {
            wordStart = true;
        } else if (wordStart) {
            result.replace(i, 1, ch.toUpper());
            wordStart = false;
        }
    }
    return result;
}

QList<MovePanel::Dest> MovePanel::dests(const Store &store, const QString &query)
{
    QList<Dest> all;
    all.append(
            {QStringLiteral("loose"), std::nullopt, tr("Note sciolte"), tr("Senza cartella"), 0});
    const auto add = [&all](const FlatFolder &flat, const QString &detail) {
        all.append({flat.folder.id.toString(QUuid::WithoutBraces).toUpper(), flat.folder.id,
                    flat.folder.name, detail, flat.depth});
    };
    for (const Notebook &section : store.sortedSections()) {
        const QString detail = capitalized(section.name);
        for (const FlatFolder &flat : store.flatFolders(section.id))
            add(flat, detail);
    }
    for (const FlatFolder &flat : store.flatUnsectioned())
        add(flat, tr("Senza quaderno"));
    // Spaces and tabs at both ends go; line breaks stay.
    QString trimmed = query;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return all;
    QList<Dest> shown;
    for (const Dest &dest : std::as_const(all)) {
        if (dest.title.contains(trimmed, Qt::CaseInsensitive)
            || dest.detail.contains(trimmed, Qt::CaseInsensitive))
            shown.append(dest);
    }
    return shown;
}

std::optional<std::optional<QUuid>> MovePanel::current(const Store &store,
                                                       const QList<QUuid> &noteIDs)
{
    if (noteIDs.size() != 1)
        return std::nullopt;
    const std::optional<Note> note = store.note(noteIDs.first());
    if (!note)
        return std::nullopt;
    return std::optional<std::optional<QUuid>>(note->folderID);
}

void MovePanel::reload()
{
    for (QWidget *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    const std::optional<std::optional<QUuid>> marked = current(m_store, m_noteIDs);
    for (const Dest &dest : dests(m_store, m_search->text())) {
        auto *button =
                new DestButton(dest, marked && *marked == dest.folder, m_list->parentWidget());
        connect(button, &QAbstractButton::clicked, this, [this, dest] { choose(dest); });
        m_list->insertWidget(m_list->count() - 1, button);
        m_rows.append(button);
    }
}

void MovePanel::choose(const Dest &dest)
{
    m_store.moveNotes(m_noteIDs, dest.folder);
    Q_EMIT done();
}

void MovePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).paper);
}
