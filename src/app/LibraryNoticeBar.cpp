#include "app/LibraryNoticeBar.h"

#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

LibraryNoticeBar::LibraryNoticeBar(Store &store, QWidget *parent)
    : QFrame(parent)
    , m_store(store)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("libraryNotice"));
    setAccessibleName(tr("Avviso sulla libreria"));
    // Calm amber in every theme: a fact to know, not a failure under way.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF3, 0xD6));
    colours.setColor(QPalette::WindowText, QColor(0x6B, 0x4A, 0x05));
    setPalette(colours);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *close = new QPushButton(tr("Ho capito"), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->addWidget(m_label, 1);
    layout->addWidget(close, 0, Qt::AlignVCenter);
    connect(close, &QPushButton::clicked, this, [this] { m_store.setLibraryNotice(std::nullopt); });
    connect(&m_store, &Store::libraryNoticeChanged, this, &LibraryNoticeBar::refresh);
    connect(&m_store, &Store::saveErrorChanged, this, &LibraryNoticeBar::refresh);
    refresh();
}

QString LibraryNoticeBar::text() const
{
    return m_label->text();
}

void LibraryNoticeBar::refresh()
{
    const std::optional<QString> notice = m_store.libraryNotice();
    m_label->setText(notice.value_or(QString()));
    m_label->setAccessibleName(notice.value_or(QString()));
    // The failure bar already says the same when saves are held for it.
    setVisible(notice.has_value() && notice != m_store.saveError());
}
