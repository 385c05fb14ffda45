#include "app/LibraryNoticeBar.h"

#include "store/Store.h"

#include <QPushButton>

// Calm amber in every theme: a fact to know, not a failure under way.
LibraryNoticeBar::LibraryNoticeBar(Store &store, QWidget *parent)
    : MessageBar(QColor(0xFF, 0xF3, 0xD6), QColor(0x6B, 0x4A, 0x05), tr("Ho capito"), parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("libraryNotice"));
    setAccessibleName(tr("Avviso sulla libreria"));
    connect(button(), &QPushButton::clicked, this,
            [this] { m_store.setLibraryNotice(std::nullopt); });
    connect(&m_store, &Store::libraryNoticeChanged, this, &LibraryNoticeBar::refresh);
    connect(&m_store, &Store::saveErrorChanged, this, &LibraryNoticeBar::refresh);
    refresh();
}

void LibraryNoticeBar::refresh()
{
    const std::optional<QString> notice = m_store.libraryNotice();
    // The failure bar already says the same when saves are held for it.
    tell(notice, notice != m_store.saveError());
}
