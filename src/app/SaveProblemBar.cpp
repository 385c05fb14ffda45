#include "app/SaveProblemBar.h"

#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SaveProblemBar::SaveProblemBar(Store &store, QWidget *parent)
    : QFrame(parent)
    , m_store(store)
    , m_label(new QLabel(this))
    , m_retry(new QPushButton(tr("Riprova"), this))
{
    setObjectName(QStringLiteral("saveProblem"));
    setAccessibleName(tr("Salvataggio non riuscito"));
    // The same warm warning colours in every theme, so the bar is never missed.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFB, 0xE3, 0xDF));
    colours.setColor(QPalette::WindowText, QColor(0x8A, 0x1C, 0x14));
    setPalette(colours);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QPushButton::clicked, this, [this] { m_store.saveNow(); });
    connect(&m_store, &Store::saveErrorChanged, this, &SaveProblemBar::refresh);
    refresh();
}

QString SaveProblemBar::text() const
{
    return m_label->text();
}

void SaveProblemBar::refresh()
{
    const std::optional<QString> error = m_store.saveError();
    m_label->setText(error.value_or(QString()));
    m_label->setAccessibleName(error.value_or(QString()));
    setVisible(error.has_value());
}
