#include "appearance/SectionLabel.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "model/Pastels.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

SectionLabel::SectionLabel(const QString &name, int color, qreal size, std::optional<int> count,
                           bool wide, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_size(size)
    , m_count(count)
    , m_wide(wide)
{
    setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    QColor shadowColor = ink();
    shadowColor.setAlphaF(0.25);
    shadow->setColor(shadowColor);
    shadow->setBlurRadius(3 * 2);
    shadow->setOffset(0, 1);
    setGraphicsEffect(shadow);
}

QColor SectionLabel::ink() const
{
    return rgbColor(Pastels::pastel(m_color).ink);
}

QFont SectionLabel::nameFont() const
{
    QFont font = Typography::system(m_size, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_size * 0.08);
    return font;
}

QFont SectionLabel::countFont() const
{
    return Typography::system(m_size * 0.82, QFont::Bold);
}

QString SectionLabel::countText() const
{
    if (!m_count)
        return {};
    return QCoreApplication::translate("SectionLabel", "%lld")
            .replace(QStringLiteral("%lld"), Counts::number(*m_count));
}

QSizeF SectionLabel::countCapsule() const
{
    const QFontMetricsF metrics(countFont());
    return {metrics.horizontalAdvance(countText()) + m_size * 0.9,
            metrics.height() + m_size * 0.16};
}

QSize SectionLabel::sizeHint() const
{
    const qreal spacing = m_size * 0.5;
    const QFontMetricsF nameMetrics(nameFont());
    qreal width = m_size * 0.85 + spacing + nameMetrics.horizontalAdvance(m_name.toUpper());
    qreal height = std::max(nameMetrics.height(), m_size * 0.85);
    if (m_wide)
        width += std::max(spacing, 4.0);
    if (m_count) {
        const QSizeF capsule = countCapsule();
        width += (m_wide ? 0 : spacing) + capsule.width();
        height = std::max(height, capsule.height());
    }
    return {qCeil(width + m_size * 1.5), qCeil(height + m_size * 0.9)};
}

QSize SectionLabel::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return {std::min(hint.width(), qCeil(m_size * 4)), hint.height()};
}

void SectionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    const QColor base = ink();

    QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
    QColor faded = base;
    faded.setAlphaF(0.86);
    fill.setColorAt(0, base);
    fill.setColorAt(1, faded);
    QPainterPath badge;
    badge.addRoundedRect(bounds, m_size * 0.55, m_size * 0.55);
    painter.fillPath(badge, fill);

    const QRectF row =
            bounds.adjusted(m_size * 0.75, m_size * 0.45, -m_size * 0.75, -m_size * 0.45);
    const qreal spacing = m_size * 0.5;
    qreal x = row.left();
    const qreal icon = m_size * 0.85;
    Icons::paint(painter, QRectF(x, row.center().y() - icon / 2, icon, icon),
                 QStringLiteral("book.closed.fill"), Contrast::inkOn(base));
    x += icon + spacing;

    const QSizeF capsule = m_count ? countCapsule() : QSizeF();
    qreal nameRight = row.right();
    if (m_count)
        nameRight -= capsule.width() + (m_wide ? 4 : spacing);
    const QFont font = nameFont();
    const QFontMetricsF metrics(font);
    const QString upper = m_name.toUpper();
    const qreal nameWidth = std::min(metrics.horizontalAdvance(upper), nameRight - x);
    painter.setPen(Contrast::inkOn(base));
    painter.setFont(font);
    painter.drawText(QRectF(x, row.top(), std::max(0.0, nameWidth), row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(upper, Qt::ElideRight, std::max(0.0, nameRight - x)));

    if (m_count) {
        const qreal left = m_wide ? row.right() - capsule.width() : x + nameWidth + spacing;
        const QRectF pill(left, row.center().y() - capsule.height() / 2, capsule.width(),
                          capsule.height());
        QPainterPath path;
        path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.fillPath(path, QColor(255, 255, 255, 64));
        painter.setFont(countFont());
        painter.drawText(pill, Qt::AlignCenter, countText());
    }
}
