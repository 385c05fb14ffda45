/*
 * Shows or hides a bar according to what the store says of one note, and tells the store which
 * note is on screen. The calls to noteShown() and noteHidden() come in pairs: the constructor
 * makes the first, setNoteID() hands over from one note to the next, and the destructor makes the
 * last. The restore button only asks the store; visibility is read back in refresh().
 */
#include "editor/RemovedElsewhereBar.h"

#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RemovedElsewhereBar::RemovedElsewhereBar(Store &store, const QUuid &noteID, QWidget *parent)
    : QFrame(parent)
    , m_store(store)
    , m_noteID(noteID)
    , m_label(new QLabel(tr("Questa nota è stata eliminata su un altro computer"), this))
    , m_restore(new QPushButton(tr("Ripristina"), this))
{
    setObjectName(QStringLiteral("removedElsewhere"));
    setAccessibleName(m_label->text());
    // Calm amber in every paper: a fact to know, not a failure under way.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF3, 0xD6));
    colours.setColor(QPalette::WindowText, QColor(0x6B, 0x4A, 0x05));
    setPalette(colours);
    m_label->setWordWrap(true);
    m_restore->setAccessibleName(tr("Ripristina la nota"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_restore, 0, Qt::AlignVCenter);
    connect(m_restore, &QPushButton::clicked, this,
            [this] { m_store.restoreRemovedElsewhere(m_noteID); });
    connect(&m_store, &Store::removedElsewhereChanged, this, [this](const QUuid &id) {
        if (id == m_noteID)
            refresh();
    });
    m_store.noteShown(m_noteID);
    refresh();
}

RemovedElsewhereBar::~RemovedElsewhereBar()
{
    m_store.noteHidden(m_noteID);
}

void RemovedElsewhereBar::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    // The new note is announced before the old one is given up, so the store is not told in
    // between that this bar shows none.
    const QUuid left = std::exchange(m_noteID, noteID);
    m_store.noteShown(m_noteID);
    m_store.noteHidden(left);
    refresh();
}

void RemovedElsewhereBar::refresh()
{
    setVisible(m_store.isRemovedElsewhere(m_noteID));
}
