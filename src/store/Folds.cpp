#include "store/Folds.h"

#include "model/Models.h"
#include "platform/Settings.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

namespace {
const QString collapsedKey = QStringLiteral("collapsed");
}

Folds::Folds(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    const QStringList texts = m_settings.stringList(collapsedKey);
    for (const QString &text : texts) {
        if (const std::optional<QUuid> id = LibraryJson::parseUuid(text))
            m_collapsed.insert(*id);
    }
}

Folds &Folds::of(Settings &settings)
{
    // One per settings object, dying with it.
    static QHash<const Settings *, QPointer<Folds>> instances;
    QPointer<Folds> &instance = instances[&settings];
    if (!instance)
        instance = new Folds(settings, &settings);
    return *instance;
}

void Folds::setCollapsed(QSet<QUuid> collapsed)
{
    m_collapsed = std::move(collapsed);
    QStringList texts;
    for (const QUuid &id : std::as_const(m_collapsed))
        texts.append(LibraryJson::uuidText(id));
    // In one order whatever the set's, so that the same folds written again,
    // as every start folds the sections, change nothing in the settings.
    texts.sort();
    m_settings.setStringList(collapsedKey, texts);
    Q_EMIT collapsedChanged();
}

void Folds::toggle(const QUuid &id)
{
    QSet<QUuid> collapsed = m_collapsed;
    if (collapsed.contains(id))
        collapsed.remove(id);
    else
        collapsed.insert(id);
    setCollapsed(collapsed);
}
