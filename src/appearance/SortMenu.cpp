#include "appearance/SortMenu.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"

#include <QMenu>
#include <QPainter>

SortMenu::SortMenu(QList<Option> options, QWidget *parent)
    : QToolButton(parent)
    , m_options(std::move(options))
    , m_menu(new QMenu(this))
{
    setToolTip(tr("Ordina"));
    setAccessibleName(tr("Ordina"));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);

    m_menu->addSection(tr("Ordina per"));
    for (const Option &option : std::as_const(m_options)) {
        QAction *action = m_menu->addAction(option.label);
        action->setCheckable(true);
        action->setData(option.id);
        connect(action, &QAction::triggered, this, [this, id = option.id] {
            setSelection(id);
            Q_EMIT picked(id);
        });
    }
    connect(m_menu, &QMenu::aboutToShow, this, &SortMenu::markSelection);
    setMenu(m_menu);
}

void SortMenu::setSelection(const QString &id)
{
    m_selection = id;
    markSelection();
}

QMenu *SortMenu::sortMenu() const
{
    return m_menu;
}

void SortMenu::markSelection()
{
    for (QAction *action : m_menu->actions()) {
        if (action->isCheckable())
            action->setChecked(action->data().toString() == m_selection);
    }
}

void SortMenu::paintEvent(QPaintEvent *)
{
    // A plain symbol: no bezel and no menu arrow.
    QPainter painter(this);
    const QRectF glyph(QPointF(0, 0), QSizeF(11, 11));
    Icons::paint(painter, glyph.translated(rect().center() - glyph.center()),
                 QStringLiteral("arrow.up.arrow.down"), PaletteEnvironment::of(this).secondary);
}
