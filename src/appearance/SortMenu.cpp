#include "appearance/SortMenu.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace {

constexpr int faceWidth = 26;
constexpr int faceHeight = 24;
constexpr qreal sortSymbolSize = 13; // the 11 pt medium symbol's glyph box

} // namespace

SortMenu::SortMenu(QList<Option> options, QWidget *parent)
    : QToolButton(parent)
    , m_options(std::move(options))
    , m_menu(new QMenu(this))
    , m_group(new QActionGroup(this))
{
    setToolTip(tr("Ordina"));
    setAccessibleName(tr("Ordina"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(faceWidth, faceHeight);
    setPopupMode(QToolButton::InstantPopup);

    m_menu->addSection(tr("Ordina per"));
    // One order at a time: the entries show the marks of choices that
    // exclude each other.
    m_group->setExclusive(true);
    for (const Option &option : std::as_const(m_options)) {
        QAction *action = m_menu->addAction(option.label);
        action->setCheckable(true);
        action->setData(option.id);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, id = option.id] {
            setSelection(id);
            Q_EMIT picked(id);
        });
    }
    setMenu(m_menu);
}

void SortMenu::setSelection(const QString &id)
{
    m_selection = id;
    for (QAction *action : m_group->actions())
        action->setChecked(action->data().toString() == id);
}

QSize SortMenu::sizeHint() const
{
    return {faceWidth, faceHeight};
}

void SortMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRectF glyph(0, 0, sortSymbolSize, sortSymbolSize);
    glyph.moveCenter(QRectF(rect()).center());
    Icons::paint(painter, glyph, QStringLiteral("arrow.up.arrow.down"),
                 PaletteEnvironment::of(this).secondary);
}
