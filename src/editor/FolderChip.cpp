#include "editor/FolderChip.h"

#include "appearance/Icons.h"
#include "appearance/MoveMenus.h"
#include "appearance/SectionLabel.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Pastels.h"
#include "store/Store.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int padX = 10;
constexpr int padY = 5;
constexpr int gap = 6;
// The narrowest a chip with a path gets: the dot, a few letters, the chevron.
constexpr int chipMinimumWidth = 90;

QFont chipFont()
{
    return Typography::system(12, QFont::Medium);
}

} // namespace

FolderChip::FolderChip(Store &store, const QUuid &noteID, QWidget *parent)
    : QAbstractButton(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_menu(new QMenu(this))
    , m_destinations(std::make_unique<MoveDestinations>(store, QList<QUuid>{noteID}))
{
    setObjectName(QStringLiteral("FolderChip"));
    setToolTip(tr("Sposta in un'altra cartella"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The destinations are worked out when the menu opens, never before.
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_destinations->fill(m_menu);
        m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.concerns(m_noteID))
            refresh();
    });
    connect(&m_store, &Store::foldersChanged, this, &FolderChip::refresh);
    connect(&m_store, &Store::sectionsChanged, this, &FolderChip::refresh);
    refresh();
}

FolderChip::~FolderChip() = default;

void FolderChip::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    m_noteID = noteID;
    m_menu->close();
    m_destinations = std::make_unique<MoveDestinations>(m_store, QList<QUuid>{noteID});
    refresh();
}

FolderChip::Place FolderChip::place() const
{
    return m_place;
}

QString FolderChip::label() const
{
    return m_label;
}

void FolderChip::refresh()
{
    const std::optional<Note> note = m_store.note(m_noteID);
    std::optional<Folder> folder;
    if (note && note->folderID)
        folder = m_store.folder(*note->folderID);
    std::optional<Notebook> section;
    if (!folder && note && note->sectionID)
        section = m_store.section(*note->sectionID);
    // Most changes of the note leave its place alone: nothing to redraw.
    QStringList shown{folder ? folder->id.toString() : QString(),
                      section ? section->id.toString() : QString()};
    if (folder) {
        for (const Folder &step : m_store.folderPath(folder->id))
            shown << step.name;
        shown << QString::number(folder->color.value_or(0));
    }
    if (section)
        shown << section->name << QString::number(section->color);
    if (shown == m_shown)
        return;
    m_shown = shown;
    delete std::exchange(m_section, nullptr);
    if (folder) {
        m_place = Place::Folder;
        QStringList names;
        for (const Folder &step : m_store.folderPath(folder->id))
            names.append(step.name);
        m_label = names.join(separator);
        m_dotColour = int(folder->color.value_or(0));
    } else if (section) {
        m_place = Place::Section;
        m_label = section->name;
        m_section =
                new SectionLabel(section->name, int(section->color), 10, std::nullopt, false, this);
        m_section->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_section->move(padX, (sizeHint().height() - m_section->sizeHint().height()) / 2);
        m_section->show();
    } else {
        m_place = Place::Inbox;
        m_label = QStringLiteral("Inbox");
    }
    setAccessibleName(m_label);
    setToolTip(m_label);
    // In a narrow sheet the chip gives up width and elides the start of its
    // path, keeping the folder the note is in.
    const QSize hint = sizeHint();
    setFixedHeight(hint.height());
    setMinimumWidth(m_place == Place::Section ? hint.width()
                                              : std::min(hint.width(), chipMinimumWidth));
    setMaximumWidth(hint.width());
    updateGeometry();
    update();
}

QSize FolderChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    int content = 0;
    int height = metrics.height();
    if (m_place == Place::Folder)
        content = 9 + gap + metrics.horizontalAdvance(m_label);
    else if (m_place == Place::Section && m_section)
        content = m_section->sizeHint().width(),
        height = std::max(height, m_section->sizeHint().height());
    else
        content = 12 + gap + metrics.horizontalAdvance(m_label);
    content += gap + 8;
    return {padX + content + padX, padY + height + padY};
}

void FolderChip::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    QColor fill = palette.card;
    fill.setAlphaF(0.6f);
    painter.fillPath(capsule, fill);
    QColor ink = palette.text;
    ink.setAlphaF(0.8f);
    const QFont font = chipFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    qreal x = padX;
    const qreal middle = height() / 2.0;
    if (m_place == Place::Folder) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgbColor(Pastels::pastel(m_dotColour).hex));
        painter.drawEllipse(QRectF(x, middle - 4.5, 9, 9));
        x += 9 + gap;
    } else if (m_place == Place::Section && m_section) {
        x += m_section->width() + gap;
    } else {
        Icons::paint(painter, QRectF(x, middle - 6, 12, 12), QStringLiteral("tray"), ink);
        x += 12 + gap;
    }
    if (m_place != Place::Section) {
        painter.setPen(ink);
        const int room = std::max(0, int(width() - x - gap - 8 - padX));
        const QString shown = metrics.horizontalAdvance(m_label) <= room
                                      ? m_label
                                      : metrics.elidedText(m_label, Qt::ElideLeft, room);
        const int w = metrics.horizontalAdvance(shown);
        painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter, shown);
        x += w + gap;
    }
    Icons::paint(painter, QRectF(x, middle - 4, 8, 8), QStringLiteral("chevron.down"), ink);
}
