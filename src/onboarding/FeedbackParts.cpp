#include "onboarding/FeedbackParts.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// One segment of the kind picker: the kind's icon and label.
class KindSegment : public QAbstractButton
{
public:
    KindSegment(FeedbackKind kind, QWidget *parent)
        : QAbstractButton(parent)
        , m_kind(kind)
    {
        setText(FeedbackKinds::label(kind));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Typography::system(12.5, QFont::Medium));
    }

    FeedbackKind kind() const { return m_kind; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {16 + 14 + 5 + metrics.horizontalAdvance(text()) + 16, 28};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isChecked()) {
            painter.setPen(QPen(withOpacity(palette.divider, 0.8), 0.5));
            painter.setBrush(palette.paper);
            painter.drawRoundedRect(box, 6, 6);
        }
        const QColor ink = isChecked() ? palette.text : palette.secondary;
        const QFontMetrics metrics(font());
        const qreal width = 14 + 5 + metrics.horizontalAdvance(text());
        qreal x = box.center().x() - width / 2;
        Icons::paint(painter, QRectF(x, box.center().y() - 7, 14, 14), FeedbackKinds::icon(m_kind),
                     ink);
        x += 19;
        painter.setFont(font());
        painter.setPen(ink);
        painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    FeedbackKind m_kind;
};

// The small round button that removes a thumbnail.
class RemoveBadge : public QAbstractButton
{
public:
    explicit RemoveBadge(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QCoreApplication::translate("FeedbackView", "Rimuovi immagine"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::black, 0.6));
        painter.drawEllipse(QRectF(1, 1, 16, 16));
        Icons::paint(painter, QRectF(3, 3, 12, 12), QStringLiteral("xmark"), Qt::white);
    }
};

} // namespace

FeedbackField::FeedbackField(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

void FeedbackField::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setBrush(withOpacity(palette.card, palette.isDark ? 0.6 : 0.8));
    painter.setPen(QPen(withOpacity(palette.divider, 0.7), 0.5));
    painter.drawRoundedRect(box, m_radius, m_radius);
}

FeedbackKindPicker::FeedbackKindPicker(QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setAccessibleName(QCoreApplication::translate("FeedbackView", "Tipo"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (FeedbackKind kind : FeedbackKinds::all()) {
        auto *segment = new KindSegment(kind, this);
        m_group->addButton(segment, int(kind));
        // The arrows move between the kinds and choose, as between radio buttons.
        segment->setAutoExclusive(true);
        row->addWidget(segment, 1);
    }
    m_group->button(int(FeedbackKind::Bug))->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { Q_EMIT kindChosen(FeedbackKind(id)); });
}

FeedbackKind FeedbackKindPicker::kind() const
{
    return FeedbackKind(m_group->checkedId());
}

void FeedbackKindPicker::setKind(FeedbackKind kind)
{
    m_group->button(int(kind))->setChecked(true);
}

QAbstractButton *FeedbackKindPicker::segment(FeedbackKind kind) const
{
    return m_group->button(int(kind));
}

void FeedbackKindPicker::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(palette.card, 0.9));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

FeedbackThumbnail::FeedbackThumbnail(const QByteArray &jpeg, QWidget *parent)
    : QWidget(parent)
    , m_image(QImage::fromData(jpeg))
    , m_remove(new RemoveBadge(this))
{
    // Room for the badge, which stands 5 points out of the picture.
    setFixedSize(side + 5, side + 5);
    m_remove->move(width() - m_remove->width(), 0);
    connect(m_remove, &QAbstractButton::clicked, this, &FeedbackThumbnail::removeRequested);
    setAccessibleName(QCoreApplication::translate("FeedbackView", "Immagine allegata"));
}

void FeedbackThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 5, side, side);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    if (m_image.isNull()) {
        painter.fillPath(shape, QColor(Qt::gray));
        return;
    }
    // Fill the square and crop what overflows.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2,
                        box.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    painter.setClipPath(shape);
    painter.drawImage(target, m_image);
}

FeedbackAddTile::FeedbackAddTile(QWidget *parent)
    : QAbstractButton(parent)
{
    setText(QCoreApplication::translate("FeedbackView", "Immagine"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(FeedbackThumbnail::side, FeedbackThumbnail::side);
}

QSize FeedbackAddTile::sizeHint() const
{
    return {FeedbackThumbnail::side, FeedbackThumbnail::side};
}

void FeedbackAddTile::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dashes(palette.divider, 1);
    dashes.setDashPattern({4, 3});
    painter.setPen(dashes);
    painter.setBrush(isDown() ? withOpacity(palette.card, 0.6) : Qt::transparent);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QFont caption = Typography::system(10.5);
    const qreal captionHeight = QFontMetricsF(caption).height();
    const qreal top = (height() - (18 + 4 + captionHeight)) / 2;
    Icons::paint(painter, QRectF((width() - 18) / 2.0, top, 18, 18),
                 QStringLiteral("photo.badge.plus"), palette.secondary);
    painter.setFont(caption);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(0, top + 22, width(), captionHeight), Qt::AlignCenter, text());
}

FeedbackBarButton::FeedbackBarButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new QVariantAnimation(this))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFont(Typography::system(15, QFont::DemiBold));
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->setStartValue(0.0);
    m_spinner->setEndValue(360.0);
    m_spinner->setDuration(900);
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_spin = value.toReal();
        update();
    });
}

QSize FeedbackBarButton::sizeHint() const
{
    return {200, 44};
}

void FeedbackBarButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy)
        m_spinner->start();
    else
        m_spinner->stop();
    update();
}

void FeedbackBarButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = isEnabled() ? palette.accent : withOpacity(palette.secondary, 0.4);
    if (isDown())
        fill = fill.darker(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);

    const QFontMetricsF metrics(font());
    const qreal spinnerSide = m_busy ? 14 : 0;
    const qreal gap = m_busy ? 8 : 0;
    const qreal width = spinnerSide + gap + metrics.horizontalAdvance(text());
    qreal x = rect().center().x() - width / 2;
    const qreal middle = rect().center().y();
    if (m_busy) {
        const QRectF ring(x + 1, middle - spinnerSide / 2 + 1, spinnerSide - 2, spinnerSide - 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(Qt::white, 0.3), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, int(-m_spin * 16), 100 * 16);
        x += spinnerSide + gap;
    }
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, 0, rect().right() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

FeedbackCloseButton::FeedbackCloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QCoreApplication::translate("FeedbackView", "Chiudi"));
}

void FeedbackCloseButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(palette.card, isDown() ? 1.0 : 0.7));
    painter.drawEllipse(QRectF(rect()));
    Icons::paint(painter, QRectF(8, 8, 12, 12), QStringLiteral("xmark"), palette.secondary);
}
