#include "appearance/SafePaste.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isTextField(const QObject *object)
{
    return qobject_cast<const QTextEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object);
}

bool clipboardOffersAnything(QClipboard::Mode mode)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && SafePaste::offersAnything(clipboard->mimeData(mode));
}

// The field pastes a key press matching the desktop's paste keys from the
// clipboard, and a middle click on its page from the selection.
class PasteWatch : public QObject
{
public:
    explicit PasteWatch(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }
    ~PasteWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return isTextField(watched)
                   && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)
                   && !clipboardOffersAnything(QClipboard::Clipboard);
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
                   && isTextField(watched->parent())
                   && QGuiApplication::clipboard()->supportsSelection()
                   && !clipboardOffersAnything(QClipboard::Selection);
        default:
            return false;
        }
    }
};

PasteWatch *pasteWatch = nullptr;

PasteWatch::~PasteWatch()
{
    pasteWatch = nullptr;
}

} // namespace

bool SafePaste::offersAnything(const QMimeData *data)
{
    return data && !data->formats().isEmpty();
}

void SafePaste::install()
{
    if (!pasteWatch && qApp)
        pasteWatch = new PasteWatch(qApp);
}
