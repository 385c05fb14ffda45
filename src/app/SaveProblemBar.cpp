#include "app/SaveProblemBar.h"

#include "store/Store.h"

#include <QPushButton>

// The same warm warning colours in every theme, so the bar is never missed.
SaveProblemBar::SaveProblemBar(Store &store, QWidget *parent)
    : MessageBar(QColor(0xFB, 0xE3, 0xDF), QColor(0x8A, 0x1C, 0x14), tr("Riprova"), parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("saveProblem"));
    setAccessibleName(tr("Salvataggio non riuscito"));
    connect(button(), &QPushButton::clicked, this, [this] { m_store.saveNow(); });
    connect(&m_store, &Store::saveErrorChanged, this, &SaveProblemBar::refresh);
    refresh();
}

void SaveProblemBar::refresh()
{
    tell(m_store.saveError());
}
