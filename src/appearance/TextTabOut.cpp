#include "appearance/TextTabOut.h"

#include "appearance/DesktopKeys.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>

#include <optional>

namespace {

class TabOutFilter : public QObject
{
public:
    explicit TabOutFilter(QAbstractScrollArea *text)
        : QObject(text)
        , m_text(text)
    {
        text->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const std::optional<bool> forward = DesktopKeys::tabOut(*static_cast<QKeyEvent *>(event));
        if (!forward)
            return false;
        // The keys are the text's, not a menu's.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            leave(*forward);
        return true;
    }

private:
    // The window moves the focus on from the text as from any control that
    // does not keep Tab.
    void leave(bool forward)
    {
        QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(m_text->window(), &tab);
    }

    QAbstractScrollArea *m_text;
};

} // namespace

void TextTabOut::install(QAbstractScrollArea *text)
{
    new TabOutFilter(text);
}
