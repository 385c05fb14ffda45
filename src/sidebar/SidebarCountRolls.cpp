/*
 * Runs one animation per changed count and keeps its progress by line key. start() stores a step,
 * the animation moves it from 0 to 1, and stepped(key) tells listeners to read it again; at the
 * end both step and animation are dropped.
 */
#include "sidebar/SidebarCountRolls.h"

#include "appearance/Animations.h"
#include "model/Counts.h"

#include <QVariantAnimation>

SidebarCountRolls::SidebarCountRolls(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{ }

QString SidebarCountRolls::text(int count)
{
    return count < 1 ? QString() : Counts::number(count);
}

std::optional<RollingText::Step> SidebarCountRolls::step(const QString &key) const
{
    const auto found = m_steps.constFind(key);
    if (found == m_steps.cend())
        return std::nullopt;
    return *found;
}

void SidebarCountRolls::start(const QString &key, int from, int to)
{
    // Compared as shown, so a change from 0 to -1 does not roll.
    if (text(from) == text(to))
        return;
    QVariantAnimation *&motion = m_motions[key];
    if (motion) {
        motion->stop();
    } else {
        motion = new QVariantAnimation(this);
        motion->setStartValue(0.0);
        motion->setEndValue(1.0);
        connect(motion, &QVariantAnimation::valueChanged, this, [this, key](const QVariant &value) {
            const auto found = m_steps.find(key);
            if (found == m_steps.end())
                return;
            found->progress = value.toReal();
            Q_EMIT stepped(key);
        });
        connect(motion, &QVariantAnimation::finished, this, [this, key] {
            // Removed before the signal, so listeners find the line at rest. The animation is
            // still emitting, hence deleteLater.
            m_steps.remove(key);
            if (QVariantAnimation *done = m_motions.take(key))
                done->deleteLater();
            Q_EMIT stepped(key);
        });
    }
    // Must precede start(), as valueChanged writes into this step.
    m_steps.insert(key, {text(from), to > from, 0});
    Animation::apply(*motion, Animation::plumoraQuick(m_settings));
    motion->start();
}
