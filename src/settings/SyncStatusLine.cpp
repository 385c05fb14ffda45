#include "settings/SyncStatusLine.h"

#include "platform/CloudUploadState.h"
#include "store/Store.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

constexpr int kSpacing = 6;
constexpr int kButtonSide = 20;
constexpr int kTurnMs = 800;
constexpr qreal kTextPointSize = 11;
constexpr qreal kArrowPointSize = 10.5;
const QColor kProblemColor(0xFF, 0x95, 0x00); // orange

// The glyph that stands for each status symbol.
QString glyphFor(const QString &symbol)
{
    if (symbol == u"exclamationmark.icloud")
        return QStringLiteral("⚠");
    if (symbol == u"arrow.triangle.2.circlepath.icloud")
        return QStringLiteral("⟳");
    if (symbol == u"icloud.and.arrow.up")
        return QStringLiteral("⇡");
    if (symbol == u"checkmark.icloud")
        return QStringLiteral("✓");
    return QStringLiteral("☁");
}

QFont sizedFont(const QFont &base, qreal pointSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace

// One line of text, shortened in the middle when there is not room for all.
class SyncStatusLine::ElidedText : public QWidget
{
public:
    using QWidget::QWidget;

    void setText(const QString &text)
    {
        m_text = text;
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }
    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(QStringLiteral("…")) * 3, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_text;
};

// The sync button: a circular arrow that turns once, forwards and backwards
// on alternate presses.
class SyncStatusLine::TurningButton : public QToolButton
{
public:
    explicit TurningButton(QWidget *parent)
        : QToolButton(parent)
        , m_turn(new QVariantAnimation(this))
    {
        setAutoRaise(true);
        setFixedSize(kButtonSide, kButtonSide);
        setCursor(Qt::PointingHandCursor);
        m_turn->setDuration(kTurnMs);
        m_turn->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toReal();
            update();
        });
    }

    // 360 degrees while spinning, 0 while not.
    void turnTo(bool spinning)
    {
        m_turn->stop();
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(spinning ? 360.0 : 0.0);
        m_turn->start();
    }
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(rect().center());
        painter.rotate(m_angle);
        painter.translate(-rect().center());
        painter.setFont(sizedFont(font(), kArrowPointSize, QFont::DemiBold));
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("↻"));
    }

private:
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

SyncStatusLine::SyncStatusLine(Store &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_icon(new QLabel(this))
    , m_text(new ElidedText(this))
    , m_button(new TurningButton(this))
    , m_timer(new QTimer(this))
{
    m_icon->setFont(sizedFont(font(), kTextPointSize, QFont::Medium));
    m_text->setFont(sizedFont(font(), kTextPointSize, QFont::Normal));
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_button->setToolTip(tr("Sincronizza ora"));
    m_button->setAccessibleName(tr("Sincronizza ora"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    m_timer->setInterval(SyncStatus::refreshIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &SyncStatusLine::refreshNow);
    connect(m_button, &QToolButton::clicked, this, &SyncStatusLine::syncNow);

    connect(&m_store, &Store::storageChanged, this, &SyncStatusLine::followStorage);
    for (auto change :
         {&Store::lastSavedChanged, &Store::storageMessageChanged, &Store::notesChanged,
          &Store::foldersChanged, &Store::sectionsChanged, &Store::trashChanged})
        connect(&m_store, change, this, &SyncStatusLine::refreshNow);

    followStorage();
}

SyncStatusLine::~SyncStatusLine() = default;

QAbstractButton *SyncStatusLine::syncButton() const
{
    return m_button;
}

void SyncStatusLine::followStorage()
{
    const bool inCloud = m_store.storage() == StorageLocation::icloud();
    if (!inCloud) {
        hide();
        m_timer->stop();
        return;
    }
    // Shown again with its parent; a line without one is shown by its owner.
    if (parentWidget())
        show();
    m_timer->start(); // the timeline starts again from now
    refreshNow();
}

void SyncStatusLine::refreshNow()
{
    if (m_store.storage() == StorageLocation::icloud())
        refresh(QDateTime::currentDateTime());
}

void SyncStatusLine::refresh(const QDateTime &now)
{
    const QString file = m_store.libraryFilePath();
    m_status = SyncStatus::of(CloudUploadState::of(file),
                              SyncStatus::savedDate(m_store.lastSaved(), file), now);

    QPalette iconColours = m_icon->palette();
    iconColours.setColor(QPalette::WindowText,
                         m_status.problem ? kProblemColor
                                          : palette().color(QPalette::PlaceholderText));
    m_icon->setPalette(iconColours);
    m_icon->setText(glyphFor(m_status.icon));
    m_text->setText(m_status.text);
    m_text->setAccessibleName(m_status.text);
    setToolTip(SyncStatus::helpText(file));
}

void SyncStatusLine::syncNow()
{
    m_spinning = !m_spinning;
    m_button->turnTo(m_spinning);
    m_store.saveNow();
    m_store.checkExternalChanges();
}
