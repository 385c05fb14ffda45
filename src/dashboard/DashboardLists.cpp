/*
 * Paints the dashboard's note rows and bar rows by hand and keeps lists of them in step with new
 * data. A list first brings its number of row widgets to the number of entries, then hands each
 * row its entry, and a row that finds nothing changed skips the repaint. Size hints and painting
 * measure with the same font helpers, so a font changed in a helper changes both together. The two
 * texts of a row divide its width through shareLine and are cut to what it returns.
 */
#include "dashboard/DashboardLists.h"

#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "dashboard/DashboardCards.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace DashboardStyle;

// ----- Note rows -----

namespace {

QFont numberFont()
{
    return mono(10);
}

QFont noteTitleFont()
{
    return font(13);
}

QFont noteDetailFont()
{
    return mono(10.5);
}

constexpr qreal minimumGap = 8;

// Shows rows for the first count entries, making or removing rows to match.
template<typename Row>
void matchRowCount(QList<Row *> &rows, qsizetype count, QVBoxLayout *layout, QWidget *parent,
                   const std::function<void(Row *)> &prepare = {})
{
    // Rows are added and removed at the end, so the widgets before it keep their place and are
    // refilled in order.
    while (rows.size() < count) {
        auto *row = new Row(parent);
        // This runs once in a row's life, so a connection made here is not made again when the row
        // is refilled.
        if (prepare)
            prepare(row);
        layout->addWidget(row);
        rows.append(row);
    }
    // Deleting a child widget also takes it out of its layout, so the layout needs no call of its
    // own.
    while (rows.size() > count)
        delete rows.takeLast();
}

} // namespace

NoteRow::NoteRow(QWidget *parent)
    : QAbstractButton(parent)
{
    // Tab reaches the row, while a mouse click leaves the focus where it was; paintEvent draws the
    // row's focus mark.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::marksItself(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString NoteRow::number(int position)
{
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

void NoteRow::setRow(int position, const Note &note, const QString &detail, bool last,
                     const QString &spoken)
{
    // Set before the comparison below, which does not look at the spoken text: a change in that
    // alone still gets through.
    setAccessibleDescription(spoken.isEmpty() ? detail : spoken);
    const QString title = note.shownTitle();
    // The id is compared along with the texts, since two notes may look alike and a click must
    // open the right one.
    if (position == m_position && note.id == m_noteID && title == m_title && detail == m_detail
        && last == m_last)
        return;
    m_position = position;
    m_noteID = note.id;
    m_title = title;
    m_detail = detail;
    m_last = last;
    setText(title);
    setAccessibleName(title);
    update();
}

QSize NoteRow::sizeHint() const
{
    // The tallest of the three fonts sets the height: a line of 16.4 gives 16.4 + 14 = 30.4,
    // rounded up to 31.
    const qreal line = std::max(
            {lineHeight(numberFont()), lineHeight(noteTitleFont()), lineHeight(noteDetailFont())});
    return QSize(300, int(std::ceil(line + 2 * verticalPadding)));
}

QSize NoteRow::minimumSizeHint() const
{
    // With no minimum width the row can be squeezed, and its texts are elided instead of widening
    // the page.
    return QSize(0, sizeHint().height());
}

void NoteRow::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF line(0, verticalPadding, width(), height() - 2 * verticalPadding);

    const QString position = number(m_position);
    // Measured for this row's own digits, so the title after "100" starts further right than the
    // one after "99".
    const qreal numberWidth = QFontMetricsF(numberFont()).horizontalAdvance(position);
    painter.setFont(numberFont());
    painter.setPen(palette.secondary);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, position);

    const QFontMetricsF detailMetrics(noteDetailFont());
    const QFontMetricsF titleMetrics(noteTitleFont());
    const qreal titleLeft = numberWidth + spacing;
    // Both texts pass their natural widths and the room left: in a row 300 wide with a number 14
    // wide, 300 - 24 - 8 = 268.
    const SharedLine widths = shareLine(titleMetrics.horizontalAdvance(m_title),
                                        detailMetrics.horizontalAdvance(m_detail),
                                        line.width() - titleLeft - minimumGap);
    // The detail keeps the secondary pen set for the number.
    painter.setFont(noteDetailFont());
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     detailMetrics.elidedText(m_detail, Qt::ElideRight, widths.trailing));

    const qreal titleWidth = widths.leading;
    painter.setFont(noteTitleFont());
    painter.setPen(palette.text);
    painter.drawText(QRectF(titleLeft, line.top(), titleWidth, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, titleWidth));

    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, QRectF(rect()), 4, palette);
    if (!m_last) {
        QColor rule = palette.divider;
        rule.setAlphaF(0.5f);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), rule);
    }
}

// ----- Note list -----

NoteList::NoteList(std::function<void(const QUuid &)> open, std::optional<QString> emptyText,
                   QWidget *parent)
    : QWidget(parent)
    , m_open(std::move(open))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Without a text m_empty stays null, and a list with no notes is simply blank.
    if (emptyText) {
        m_empty = new EmptyLine(*emptyText, this);
        m_layout->addWidget(m_empty);
    }
}

QList<NoteRow *> NoteList::rows() const
{
    return m_rows;
}

void NoteList::setNotes(const QList<Note> &notes, const Detail &detail, const Detail &spoken)
{
    matchRowCount<NoteRow>(m_rows, notes.size(), m_layout, this, [this](NoteRow *row) {
        // The id is read at the click, not when connecting, because the same row may show another
        // note by then.
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            if (m_open)
                m_open(row->noteID());
        });
    });
    // The last flag is passed on every refill, so a row that stops being last gets its divider
    // back. detail must be callable once there are notes; spoken may be left empty.
    for (qsizetype i = 0; i < notes.size(); ++i)
        m_rows[i]->setRow(int(i + 1), notes[i], detail(notes[i]), i + 1 == notes.size(),
                          spoken ? spoken(notes[i]) : QString());
    if (m_empty)
        m_empty->setVisible(notes.isEmpty());
}

// ----- Bar rows -----

namespace {

QFont barLabelFont()
{
    return font(12.5, QFont::Medium);
}

QFont barDetailFont()
{
    return mono(10.5);
}

constexpr qreal barSpacing = 4;

qreal barTextHeight()
{
    return std::max(lineHeight(barLabelFont()), lineHeight(barDetailFont()));
}

} // namespace

QColor BarRow::Color::resolve(const Palette &palette) const
{
    // Called from paintEvent, so the stored data names a kind of colour and the palette in force
    // at painting decides the shade.
    switch (kind) {
    case Kind::Fixed:
        return fixed;
    case Kind::Tag:
        return palette.tagColor(tag);
    case Kind::Secondary:
        break;
    }
    return palette.secondary;
}

BarRow::BarRow(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BarRow::setData(const Data &data)
{
    // The comparison includes max, so a row whose own value is unchanged still repaints when the
    // scale moves.
    if (data == m_data)
        return;
    m_data = data;
    setAccessibleName(data.label);
    setAccessibleDescription(data.detail);
    update();
}

qreal BarRow::barWidth(qint64 value, qint64 max, qreal width)
{
    // A value of 30 with a max of 120 in a width of 200 gives 50. Negative values count as 0, a
    // max below 1 counts as 1, and a value above max stops at the full width. The width also
    // limits the stub: a row 3 wide gets 3, not 4.
    const double fraction = double(std::max<qint64>(0, value)) / double(std::max<qint64>(1, max));
    return std::min(width, std::max(stub, width * fraction));
}

QSize BarRow::sizeHint() const
{
    return QSize(300, int(std::ceil(barTextHeight() + barSpacing + barHeight)));
}

QSize BarRow::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void BarRow::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row(0, 0, width(), barTextHeight());
    const QFontMetricsF detailMetrics(barDetailFont());
    const QFontMetricsF labelMetrics(barLabelFont());
    // Eight points are held back from the shared width to keep the label and the detail apart.
    const SharedLine widths =
            shareLine(labelMetrics.horizontalAdvance(m_data.label),
                      detailMetrics.horizontalAdvance(m_data.detail), row.width() - 8);
    painter.setFont(barDetailFont());
    painter.setPen(palette.secondary);
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                     detailMetrics.elidedText(m_data.detail, Qt::ElideRight, widths.trailing));
    painter.setFont(barLabelFont());
    painter.setPen(palette.text);
    painter.drawText(QRectF(0, 0, widths.leading, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(m_data.label, Qt::ElideRight, widths.leading));
    // Text height, gap and bar add up to the height given in sizeHint, so a change to one belongs
    // in both.
    const QRectF track(0, row.height() + barSpacing, width(), barHeight);
    paintBar(painter, track, barWidth(m_data.value, m_data.max, track.width()),
             m_data.color.resolve(palette), palette);
}

// ----- Bar list -----

BarList::BarList(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
}

void BarList::setRows(const QList<BarRow::Data> &rows)
{
    matchRowCount<BarRow>(m_rows, rows.size(), m_layout, this);
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rows[i]->setData(rows[i]);
}
