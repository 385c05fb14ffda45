/*
 * Shows the keyboard shortcuts as a read-only page: one card per group, each row a key cap beside
 * a description. The rows take their keys from CommandKeys and their group from the titles in
 * groups(), and the constructor matches the two by that text. It goes over the rows first to find
 * one cap column width for all the cards, then again to build each section.
 */
#include "settings/ShortcutsSettings.h"

#include "appearance/CommandKeys.h"
#include "appearance/KeyHelp.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "settings/SettingsControls.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// The least width of the cap column; the constructor raises it when a cap needs more.
constexpr int capColumnWidth = 96;
constexpr qreal capPadding = 8;
constexpr qreal capHeight = 22;
constexpr qreal capRadius = 6;

// Shared by measuring and drawing: capWidth sizes the cap with it and KeyCap draws with it, so the
// keys fit their cap.
QFont capFont()
{
    return Typography::system(12, QFont::DemiBold);
}

// The width of the text plus 8 on each side: keys 60 wide need a cap of 76.
qreal capWidth(const QString &keys)
{
    return QFontMetricsF(capFont()).horizontalAdvance(keys) + 2 * capPadding;
}

// The keys on a rounded cap, at the leading edge of a column as wide for
// every row, so the descriptions line up.
class KeyCap : public QWidget
{
public:
    KeyCap(const QString &keys, int columnWidth, QWidget *parent)
        : QWidget(parent)
        , m_keys(keys)
    {
        // A painter opened on a widget starts with the widget's font, so this is what makes
        // drawText in paintEvent agree with capWidth.
        setFont(capFont());
        setAccessibleName(keys);
        setFixedSize(columnWidth, qCeil(capHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The cap is only as wide as its keys need, and the rest of the widget stays unpainted: a
        // cap of 76 in a column of 96 leaves 20 free before the description.
        const QRectF cap(0, 0, capWidth(m_keys), capHeight);
        QPainterPath shape;
        shape.addRoundedRect(cap, capRadius, capRadius);
        QColor fill = palette.card;
        fill.setAlphaF(0.7);
        painter.fillPath(shape, fill);
        painter.setPen(palette.accent);
        painter.drawText(cap, Qt::AlignCenter, m_keys);
    }

private:
    QString m_keys;
};

} // namespace

// The joiner goes only between keys and the suffix follows directly, so each brings its own
// spaces. Keys named A and B with " / " give "A / B"; A alone with the suffix " o >>" gives "A o
// >>".
QString ShortcutsSettings::Row::keysText() const
{
    QStringList parts;
    for (const QKeySequence &key : keys)
        parts.append(KeyHelp::name(key));
    return parts.join(joiner) + suffix;
}

QStringList ShortcutsSettings::groups()
{
    return {tr("Note e cartelle"), tr("Mentre scrivi"), tr("Finestra")};
}

// Groups are picked by position, so a change of order in groups() needs the same change in the
// indices here. Within a group, the rows appear in the order of this list.
QList<ShortcutsSettings::Row> ShortcutsSettings::rows()
{
    const QStringList group = groups();
    const auto keys = [](QKeyCombination combination) {
        return QKeySequence(combination);
    };
    return {
            {group[0],
             {keys(CommandKeys::newNote)},
             {},
             {},
             tr("Nuova nota (nell'Inbox o nella cartella aperta)")},
            {group[0], {keys(CommandKeys::newFolder)}, {}, {}, tr("Nuova cartella")},
            {group[0], {keys(CommandKeys::newSection)}, {}, {}, tr("Nuova sezione")},
            {group[0],
             {keys(CommandKeys::selectAll)},
             {},
             {},
             tr("Nell'elenco: seleziona tutte le note")},
            {group[1],
             {keys(CommandKeys::bold), keys(CommandKeys::italic)},
             QStringLiteral("  "),
             {},
             tr("Grassetto, corsivo")},
            {group[1], {keys(CommandKeys::checkList)}, {}, {}, tr("Lista di cose da fare")},
            {group[1],
             {keys(CommandKeys::link)},
             {},
             QStringLiteral(" o >>"),
             tr("Collega un'altra nota")},
            {group[2],
             {keys(CommandKeys::notes), keys(CommandKeys::dashboard)},
             QStringLiteral(" / "),
             {},
             tr("Note / Dashboard")},
            {group[2],
             {keys(CommandKeys::togglePanels)},
             {},
             {},
             tr("Mostra o nascondi barra laterale ed elenco")},
    };
}

ShortcutsSettings::ShortcutsSettings(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    const QList<Row> all = rows();
    // The Ctrl texts are longer than the column; it grows to the widest.
    int columnWidth = capColumnWidth;
    // Rounded up so that a fractional width is not cut: a cap of 116.3 makes the column 117, while
    // caps that all stay below 96 leave it at 96.
    for (const Row &row : all)
        columnWidth = std::max(columnWidth, qCeil(capWidth(row.keysText())));
    for (const QString &title : groups()) {
        auto *section = new SettingsSection(title, {}, this);
        for (const Row &row : all) {
            // A row is shown only if its group equals one of the titles exactly; both texts come
            // from groups().
            if (row.group != title)
                continue;
            auto *line = new QHBoxLayout;
            line->setSpacing(12);
            line->addWidget(new KeyCap(row.keysText(), columnWidth, section), 0, Qt::AlignVCenter);
            auto *description = new ToneLabel(row.description, ToneLabel::Tone::Text,
                                              SettingsFonts::callout, section);
            line->addWidget(description, 1, Qt::AlignVCenter);
            section->body()->addLayout(line);
        }
        column->addWidget(section);
    }
    // Takes the spare height, so the cards keep their own height at the top.
    column->addStretch(1);
}
