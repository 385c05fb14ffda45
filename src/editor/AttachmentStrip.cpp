/*
 * Shows a note's file attachments as a row of tiles that can be clicked, inside a scroll area
 * without scroll bars. refresh() is the one place that makes tiles: it reads the note from the
 * store, filters its attachments through shown() and rebuilds the row only when that list differs
 * from the last. It runs at construction, when the strip is given another note, and when the store
 * reports a change that concerns this note. Clicks and menu entries all end in actLater(), which
 * waits for the event loop before it opens or reveals the file.
 */
#include "editor/AttachmentStrip.h"

#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/AttachmentFiles.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int tileWidth = 92;
constexpr int boxHeight = 68;

class AttachmentTile : public QAbstractButton
{
public:
    AttachmentTile(const Attachment &attachment, std::function<void(const QPoint &)> showMenu,
                   QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(AttachmentStrip::icon(attachment.name))
        , m_showMenu(std::move(showMenu))
    {
        setText(attachment.name);
        setToolTip(attachment.name);
        setAccessibleName(attachment.name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(tileWidth, boxHeight + 4 + QFontMetrics(Typography::system(10.5)).height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            BouncyPress::scaleAbout(painter, rect(), 0.96);
        QPainterPath box;
        // Inset by half a pixel so the 1-wide outline lies within the tile: the path runs from 0.5
        // to 91.5 across, and its pen covers 0 to 92.
        box.addRoundedRect(QRectF(0.5, 0.5, tileWidth - 1, boxHeight - 1), 10, 10);
        painter.fillPath(box, palette.card);
        painter.setPen(QPen(palette.divider, 1));
        painter.drawPath(box);
        Icons::paint(painter, QRectF((tileWidth - 24) / 2.0, (boxHeight - 24) / 2.0, 24, 24),
                     m_symbol, palette.accent);
        const QFont font = Typography::system(10.5);
        painter.setFont(font);
        painter.setPen(palette.secondary);
        // The label gets whatever height is left under the box and the gap. A name wider than the
        // tile ends in an ellipsis; the tooltip still holds it whole.
        painter.drawText(QRectF(0, boxHeight + 4, tileWidth, height() - boxHeight - 4),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, tileWidth));
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The tile only reports where the menu was asked for. The strip builds it, since this tile
        // may be gone before an entry is chosen.
        m_showMenu(event->globalPos());
        event->accept();
    }

private:
    QString m_symbol;
    std::function<void(const QPoint &)> m_showMenu;
};

} // namespace

AttachmentStrip::AttachmentStrip(Store &store, const QUuid &noteID, DesktopHandoff desktop,
                                 QWidget *parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_desktop(std::move(desktop))
    , m_row(new QWidget)
    , m_tiles(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("AttachmentStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its own size instead of being squeezed into the viewport; the layout's
    // SetFixedSize below makes that size follow the tiles.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    m_tiles->setContentsMargins(0, 2, 0, 2);
    m_tiles->setSpacing(10);
    m_tiles->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(m_row);
    m_row->setAutoFillBackground(false); // setWidget turned it on
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.concerns(m_noteID))
            refresh();
    });
    refresh();
}

// An attachment counts as named when the body holds its id in upper case and without braces. The
// search is case-sensitive and toString() gives lower case, so without toUpper() an id with
// letters in it would not be found.
QList<Attachment> AttachmentStrip::shown(const Note &note)
{
    QList<Attachment> files;
    for (const Attachment &attachment : note.attachments()) {
        if (!attachment.isImage
            && note.body().contains(attachment.id.toString(QUuid::WithoutBraces).toUpper()))
            files.append(attachment);
    }
    return files;
}

// The extensions are compared in lower case. One that matches no case here gets the plain "doc".
QString AttachmentStrip::icon(const QString &name)
{
    const QString extension = AttachmentFiles::extension(name);
    if (extension == u"pdf")
        return QStringLiteral("doc.richtext");
    if (extension == u"zip")
        return QStringLiteral("doc.zipper");
    if (extension == u"mp3" || extension == u"m4a" || extension == u"wav")
        return QStringLiteral("waveform");
    if (extension == u"mov" || extension == u"mp4")
        return QStringLiteral("film");
    if (extension == u"txt" || extension == u"md")
        return QStringLiteral("doc.plaintext");
    return QStringLiteral("doc");
}

QList<QAbstractButton *> AttachmentStrip::tiles() const
{
    return m_tileButtons;
}

void AttachmentStrip::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    m_noteID = noteID;
    refresh();
}

void AttachmentStrip::refresh()
{
    // A note the store does not have counts as one without files, which hides the strip.
    const std::optional<Note> note = m_store.note(m_noteID);
    const QList<Attachment> files = note ? shown(*note) : QList<Attachment>();
    // This comes before the comparison below: on the first call m_shown is still empty, so a note
    // without files returns early and would otherwise leave an empty strip showing.
    setVisible(!files.isEmpty());
    if (files == m_shown)
        return;
    m_shown = files;
    // A tile may be the one whose click or menu changed the note: it goes
    // once its event is over.
    for (QAbstractButton *tile : std::as_const(m_tileButtons)) {
        // deleteLater() keeps the old tile alive until control is back in the event loop, so it
        // leaves the layout and is hidden now, or it would still take up room beside the new ones.
        m_tiles->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tileButtons.clear();
    for (const Attachment &attachment : files) {
        // The callbacks hold their own copy of the attachment, because the list it comes from ends
        // with this call while the tile lives on.
        auto *tile = new AttachmentTile(
                attachment, [this, attachment](const QPoint &at) { showMenu(attachment, at); },
                m_row);
        connect(tile, &QAbstractButton::clicked, this,
                [this, attachment] { actLater(attachment, Act::Open); });
        m_tiles->addWidget(tile);
        m_tileButtons.append(tile);
    }
    m_row->adjustSize();
    // With the vertical scroll bar off, the strip takes its height from the row, margins included.
    setFixedHeight(m_row->sizeHint().height());
}

void AttachmentStrip::showMenu(const Attachment &attachment, const QPoint &globalPos)
{
    // The strip owns the menu, not the tile: a chosen entry may change the
    // note and so the tiles. The menu closes and deletes itself.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Mostra nel file manager"), this,
                    [this, attachment] { actLater(attachment, Act::Reveal); });
    menu->addAction(tr("Apri"), this, [this, attachment] { actLater(attachment, Act::Open); });
    // popup() returns at once, so the tile's context menu event is over before an entry can be
    // chosen.
    menu->popup(globalPos);
}

void AttachmentStrip::actLater(const Attachment &attachment, Act act)
{
    // Opening may ask a question or hand the file to the desktop: that runs
    // once the click or the menu has returned.
    QTimer::singleShot(0, this, [this, attachment, act] {
        if (act == Act::Reveal)
            AttachmentAccess::reveal(m_store, attachment, m_desktop);
        else
            AttachmentAccess::open(m_store, attachment, m_desktop);
    });
}
