/*
 * Shows two rows of chips for a note, one for the notes it links to and one for the notes that
 * mention it. The store's signals, a change of note and the two toggles all end in refresh(),
 * which asks the store for both lists, compares them with a signature of what was last built and,
 * when something differs, hands each list to fill(). There a group's header, chips and toggle are
 * built again from nothing. Clicks on chips and toggles arrive through queued connections, because
 * the work they start may delete the widget that was clicked.
 */
#include "editor/LinksPanel.h"

#include "appearance/FlowLayout.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int chipHeight = 22;
constexpr int chipMaxWidth = 260;

// A capsule with a small symbol and a title on one line.
class LinkChip : public QAbstractButton
{
public:
    LinkChip(const QString &symbol, const QString &title, const QString &help, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setText(title);
        // Without help the tooltip repeats the title, so a title cut short on the chip can still
        // be read in full.
        setToolTip(help.isEmpty() ? title : help);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFont(Typography::system(12));
    }

    QSize sizeHint() const override
    {
        const int text = fontMetrics().horizontalAdvance(text_());
        // Left margin 8, symbol 10, gap 4, the title, 2 to spare and right margin 8: a title 100
        // wide gives 132, and one wider than 228 is capped at 260.
        return {std::min(chipMaxWidth, 8 + 10 + 4 + text + 2 + 8), chipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 0.5 pen width, so the outline falls inside the widget and is not cut
        // at its edges.
        const QRectF area = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        QColor fill = palette.card;
        fill.setAlphaF(palette.isDark ? 0.7f : 0.55f);
        painter.fillPath(capsule, fill);
        QColor edge = palette.divider;
        edge.setAlphaF(0.6f);
        painter.setPen(QPen(edge, 0.5));
        painter.drawPath(capsule);
        Icons::paint(painter, QRectF(8, (height() - 10) / 2.0, 10, 10), m_symbol, palette.accent);
        painter.setPen(palette.text);
        // Starts after the margin, symbol and gap (8 + 10 + 4 = 22) and leaves 8 on the right. A
        // chip 260 wide has 230 for its title; a longer one ends in an ellipsis.
        const QRectF text(22, 0, width() - 30, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text_(), Qt::ElideRight, int(text.width())));
    }

private:
    // Reaches QAbstractButton::text() from the two methods above, where a local variable named
    // text hides it.
    QString text_() const { return text(); }
    QString m_symbol;
};

} // namespace

LinksPanel::LinksPanel(Store &store, const QUuid &noteID, std::function<void(const QUuid &)> open,
                       int shown, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_open(std::move(open))
    , m_shown(shown)
{
    setObjectName(QStringLiteral("LinksPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 9, 0, 0); // under the rule
    column->setSpacing(8);
    for (Group *group : {&m_outgoing, &m_mentions}) {
        // A group keeps its box and flow from here on; fill() only replaces what is in the flow.
        group->box = new QWidget(this);
        group->flow = new FlowLayout(5, group->box);
        group->flow->setContentsMargins(0, 0, 0, 0);
        column->addWidget(group->box);
    }
    connect(&m_store, &Store::notesChanged, this, &LinksPanel::refresh);
    connect(&m_store, &Store::linksPrepared, this, &LinksPanel::refresh);
    refresh();
}

QString LinksPanel::mentionHelp(const QStringList &lines)
{
    // No lines give an empty help text, for which the chip falls back to its title. Otherwise "See
    // [[Rome]] first" becomes “See Rome first”.
    if (lines.isEmpty())
        return QString();
    QString line = lines.first();
    line.remove(QStringLiteral("[[")).remove(QStringLiteral("]]"));
    return QStringLiteral("“") + line + QStringLiteral("”");
}

QString LinksPanel::mentionTitle(const Note &note, const QStringList &lines)
{
    QString title = note.shownTitle();
    // A note that mentions this one on three lines reads "Rome ×3"; on a single line it is just
    // "Rome".
    if (lines.size() >= 2)
        title += QStringLiteral(" ×") + Counts::number(lines.size());
    return title;
}

void LinksPanel::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    m_noteID = noteID;
    m_outgoing.all = false;
    m_mentions.all = false;
    // An empty signature cannot equal the one refresh() builds, which has at least the two fold
    // flags and the separator, so the chips are rebuilt for the new note whatever its links are.
    m_signature.clear();
    refresh();
}

void LinksPanel::refresh()
{
    // The notes that mention this one are looked up in the store's link
    // index, which a large library reads on worker threads at first: they
    // are shown once it is ready.
    if (!m_store.linksReady())
        m_store.prepareLinks();
    // Outgoing links are asked for at once; only the mentions depend on linksReady(), and until
    // then they count as an empty list.
    const QList<Note> outgoing = m_store.outgoingLinks(m_noteID);
    const QList<Store::Mention> mentions =
            m_store.linksReady() ? m_store.mentions(m_noteID) : QList<Store::Mention>();
    // Most edits change no link: the chips stay as they are.
    QStringList signature{QString::number(m_outgoing.all), QString::number(m_mentions.all)};
    for (const Note &note : outgoing)
        signature << note.id.toString() << note.displayTitle();
    // Marks where the outgoing links end, so that entries of one group are not read as entries of
    // the other.
    signature << QStringLiteral("|");
    for (const Store::Mention &mention : mentions)
        signature << mention.note.id.toString() << mention.note.displayTitle()
                  << mention.lines.join(u'\n');
    if (signature == m_signature)
        return;
    m_signature = signature;
    m_outgoingCount = int(outgoing.size());
    m_mentionCount = int(mentions.size());
    // With neither links nor mentions the whole panel goes, and with it the rule painted along its
    // top.
    setVisible(!outgoing.isEmpty() || !mentions.isEmpty());
    // Symbol, title, tooltip and note id, in the order fill() unpacks them. Outgoing links leave
    // the tooltip empty, which makes the chip use its title.
    QList<std::tuple<QString, QString, QString, QUuid>> chips;
    for (const Note &note : outgoing)
        chips.append({QStringLiteral("arrow.up.right"), note.shownTitle(), QString(), note.id});
    fill(m_outgoing, tr("COLLEGA A"), int(outgoing.size()), chips);
    chips.clear();
    for (const Store::Mention &mention : mentions)
        chips.append({QStringLiteral("arrow.turn.down.left"),
                      mentionTitle(mention.note, mention.lines), mentionHelp(mention.lines),
                      mention.note.id});
    fill(m_mentions, tr("CITATA IN"), int(mentions.size()), chips);
}

// Empties the group, then adds the header, the chips the fold allows and, if there are more notes
// than m_shown, the toggle. The titles and the toggle's text are recorded along the way for the
// accessors below. A count of zero leaves the group empty and its box hidden.
void LinksPanel::fill(Group &group, const QString &title, int count,
                      const QList<std::tuple<QString, QString, QString, QUuid>> &chips)
{
    QLayoutItem *item;
    // An item taken from the layout belongs to the caller, while its widget is still a child of
    // the box: both have to be deleted, or old chips would stay behind the new ones.
    while ((item = group.flow->takeAt(0))) {
        delete item->widget();
        delete item;
    }
    group.titles.clear();
    group.toggle.clear();
    group.box->setVisible(count > 0);
    if (count == 0)
        return;
    const Palette palette = PaletteEnvironment::of(this);
    auto *header = new QLabel(title + u' ' + Counts::number(count), group.box);
    QFont font = Typography::system(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    header->setFont(font);
    header->setFixedHeight(chipHeight);
    header->setContentsMargins(0, 0, 2, 0);
    QPalette colours = header->palette();
    colours.setColor(QPalette::WindowText, palette.secondary);
    header->setPalette(colours);
    group.flow->addWidget(header);
    // With m_shown at 6 and 9 notes, a folded group builds 6 chips and an unfolded one 9.
    const int visible = group.all ? int(chips.size()) : std::min(m_shown, int(chips.size()));
    for (int i = 0; i < visible; ++i) {
        // These names refer into the caller's list, which is gone by the time a queued click
        // arrives; the handler therefore keeps its own copy of the id.
        const auto &[symbol, chipTitle, help, id] = chips.at(i);
        auto *chip = new LinkChip(symbol, chipTitle, help, group.box);
        // Opening may replace the editor that holds the chip.
        connect(
                chip, &QAbstractButton::clicked, this,
                [this, id = id] {
                    // Calling an empty std::function would throw, so without a callback the click
                    // does nothing.
                    if (m_open)
                        m_open(id);
                },
                Qt::QueuedConnection);
        group.flow->addWidget(chip);
        group.titles.append(chipTitle);
    }
    // The toggle stays while the group is unfolded, so that it can be folded again. With 9 notes
    // and 6 shown it reads "+3"; with 6 notes or fewer there is none.
    if (count > m_shown) {
        group.toggle = group.all ? tr("Mostra meno") : u'+' + Counts::number(count - m_shown);
        auto *toggle = new QPushButton(group.toggle, group.box);
        // A bare "+3" says little when read aloud, so the folded toggle gets a sentence as its
        // accessible name, with a form of its own for one. The unfolded toggle already has words
        // as its text.
        if (!group.all)
            toggle->setAccessibleName(count - m_shown == 1
                                              ? tr("Mostra un altro collegamento")
                                              : tr("Mostra altri %1 collegamenti")
                                                        .arg(Counts::number(count - m_shown)));
        toggle->setFlat(true);
        toggle->setFont(Typography::system(11.5, QFont::DemiBold));
        toggle->setFixedHeight(chipHeight);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setFocusPolicy(Qt::TabFocus);
        toggle->setStyleSheet(
                QStringLiteral("QPushButton { border: none; padding: 0 8px; color: %1; }")
                        .arg(palette.accent.name()));
        // The toggle is rebuilt by its own click: act once the click is over.
        const bool outgoingGroup = &group == &m_outgoing;
        connect(
                toggle, &QAbstractButton::clicked, this,
                [this, outgoingGroup] { outgoingGroup ? toggleOutgoing() : toggleMentions(); },
                Qt::QueuedConnection);
        group.flow->addWidget(toggle);
    }
}

QStringList LinksPanel::outgoingTitles() const
{
    return m_outgoing.titles;
}

QStringList LinksPanel::mentionTitles() const
{
    return m_mentions.titles;
}

QString LinksPanel::outgoingToggle() const
{
    return m_outgoing.toggle;
}

QString LinksPanel::mentionToggle() const
{
    return m_mentions.toggle;
}

void LinksPanel::toggleOutgoing()
{
    // The flag is part of the signature, so flipping it is enough to make refresh() rebuild the
    // chips though no link has changed.
    m_outgoing.all = !m_outgoing.all;
    refresh();
}

void LinksPanel::toggleMentions()
{
    m_mentions.all = !m_mentions.all;
    refresh();
}

void LinksPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor rule = PaletteEnvironment::of(this).divider;
    rule.setAlphaF(0.7f);
    // The column's top margin of 9 keeps the chips clear of this one-pixel rule.
    painter.fillRect(QRect(0, 0, width(), 1), rule);
}
