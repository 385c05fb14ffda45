#pragma once

// The preview of where a dragged item will land: a tinted, dashed rounded
// rectangle over the zone with its label in a capsule. It fades in and out
// and never takes a click or a drop.

#include "panes/PaneDropZone.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

class PaneDropPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 150;
    static constexpr int margin = 8;

    explicit PaneDropPreview(QWidget *parent = nullptr);

    // The zone to show over rect (in this widget's coordinates), or none.
    void showZone(PaneDropZone zone, const QRectF &rect);
    void clearZone();
    std::optional<PaneDropZone> zone() const { return m_zone; }
    QRectF zoneRect() const { return m_rect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fadeTo(qreal opacity);

    std::optional<PaneDropZone> m_zone;
    PaneDropZone m_shownZone = PaneDropZone::Center; // kept while fading out
    QRectF m_rect;
    qreal m_opacity = 0;
    QVariantAnimation *m_fade;
};
