#include "model/Models.h"
#include "store/Store.h"
#include "store/StoreText.h"

QString StoreText::markdown(const Note &note)
{
    QString text = QStringLiteral("# ") + note.displayTitle() + QStringLiteral("\n\n");
    if (!note.tags.isEmpty()) {
        QStringList marked;
        marked.reserve(note.tags.size());
        for (const QString &tag : note.tags)
            marked.append(QLatin1Char('#') + tag);
        text += marked.join(QLatin1Char(' ')) + QStringLiteral("\n\n");
    }
    text += note.rich ? note.rich->markdown() : note.body;
    text += QLatin1Char('\n');
    return text;
}

QString Store::markdown(const Note &note)
{
    return StoreText::markdown(note);
}
