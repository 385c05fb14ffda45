/*
 * Builds a fixed row of a lock button, a divider and one button per tool, all acting on the
 * session. Clicks write to the session, and refresh() reads it back to set the marks, so the bar
 * holds no tool state of its own. The lock refreshes the bar itself; a tool click only changes the
 * session, and the marks follow at the next refresh().
 */
#include "canvas/CanvaToolBar.h"

#include "canvas/CanvaSession.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr QSize buttonSize(34, 32);
constexpr double symbolSize = 14;

QString lockSymbol(bool locked)
{
    return locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open");
}

// The thin upright rule between the lock and the tools.
class Divider : public QWidget
{
public:
    explicit Divider(CanvaPanel *panel)
        : QWidget(panel)
        , m_panel(panel)
    {
        setFixedSize(9, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!CanvaPanel::paints(this))
            return;
        QPainter painter(this);
        // Read at each paint, so a switch between light and dark shows at the next repaint.
        QColor line = CanvaLook::secondary(m_panel->isDark());
        line.setAlphaF(0.35f);
        // One pixel wide at x 4, which leaves 4 on each side of the 9 wide widget.
        painter.fillRect(QRectF(4, 0, 1, height()), line);
    }

private:
    CanvaPanel *m_panel;
};

} // namespace

CanvaToolBar::CanvaToolBar(CanvaSession &session, QWidget *parent)
    : CanvaPanel(12, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("CanvaToolBar"));
    setAccessibleName(tr("Strumenti"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(2);

    // The open symbol is only a start value; the refresh() at the end of the constructor sets the
    // real state.
    m_lock = new CanvaSymbolButton(lockSymbol(false), tr("Tieni lo strumento dopo aver disegnato"),
                                   buttonSize, symbolSize, this);
    connect(m_lock, &QAbstractButton::clicked, this, [this] {
        m_session.setLockTool(!m_session.lockTool());
        refresh();
    });
    row->addWidget(m_lock);
    row->addWidget(new Divider(this));

    for (const CanvaTool tool : CanvaCases::tools) {
        const CanvaToolInfo info = CanvaToolInfo::of(tool);
        auto *button = new CanvaSymbolButton(info.icon, help(tool), buttonSize, symbolSize, this);
        button->setBadge(info.number);
        // The tool is captured by value, since the loop variable is gone when the click comes.
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            // Choosing a tool ends the text being typed; only the select
            // tool keeps the selection.
            m_session.commitText();
            m_session.setTool(tool);
            if (tool != CanvaTool::Select)
                m_session.setSelection({});
        });
        // button() finds a tool by its enum value, so the tools must be appended in the order of
        // the enum.
        m_tools.append(button);
        row->addWidget(button);
    }
    // Taken once all buttons are in the row, because the size hint comes from the layout's
    // contents. The refresh() after it also needs every button to exist.
    setFixedSize(sizeHint());
    refresh();
}

QString CanvaToolBar::help(CanvaTool tool)
{
    const CanvaToolInfo info = CanvaToolInfo::of(tool);
    return info.label + QStringLiteral(" — ") + info.key.toUpper();
}

CanvaSymbolButton *CanvaToolBar::button(CanvaTool tool) const
{
    // A value outside the list gives null, which refresh() does not check for.
    return m_tools.value(qsizetype(tool));
}

void CanvaToolBar::refresh()
{
    const bool locked = m_session.lockTool();
    m_lock->setSymbol(lockSymbol(locked));
    m_lock->setOn(locked);
    for (const CanvaTool tool : CanvaCases::tools)
        button(tool)->setOn(tool == m_session.tool());
}
