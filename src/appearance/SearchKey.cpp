#include "appearance/SearchKey.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>

namespace SearchKey {

namespace {

const char *const marker = "plumoraSearchField";

QLineEdit *shownFieldIn(const QWidget *part)
{
    const QList<QLineEdit *> fields = part->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (field->property(marker).toBool() && field->isVisible() && field->isEnabled())
            return field;
    }
    return nullptr;
}

} // namespace

void mark(QLineEdit *field)
{
    field->setProperty(marker, true);
}

QLineEdit *nearest(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window)
        focus = window;
    if (auto *field = qobject_cast<QLineEdit *>(focus); field && field->property(marker).toBool())
        return field;
    for (QWidget *part = focus; part; part = part->parentWidget()) {
        if (QLineEdit *field = shownFieldIn(part))
            return field;
        if (part == window)
            break;
    }
    return nullptr;
}

void install(QWidget *window)
{
    auto *shortcut = new QShortcut(QKeySequence(keys), window);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        if (QLineEdit *field = nearest(window)) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        }
    });
}

} // namespace SearchKey
