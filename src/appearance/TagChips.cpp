#include "appearance/TagChips.h"

#include "appearance/Animations.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/TagCompletion.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>

namespace {

constexpr qreal xmarkSize = 8;

QFont chipFont()
{
    return Typography::system(12, QFont::Medium);
}

// The chip's remove button: an "xmark" in the tag's colour, faint until the
// pointer is over the chip.
class TagRemoveButton : public QAbstractButton
{
public:
    explicit TagRemoveButton(TagChip *chip)
        : QAbstractButton(chip)
        , m_chip(chip)
    {
        setToolTip(QCoreApplication::translate("TagChip", "Rimuovi tag"));
        setAccessibleName(toolTip());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override { return {qCeil(xmarkSize + 2), qCeil(xmarkSize + 2)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_chip->isHovering() ? 1.0 : 0.4);
        const QColor color = PaletteEnvironment::of(this).tagColor(m_chip->tag());
        Icons::paint(painter, QRectF(rect()), QStringLiteral("xmark"), color);
    }

private:
    TagChip *m_chip;
};

} // namespace

TagChip::TagChip(const QString &tag, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent)
    , m_tag(tag)
{
    setFont(chipFont());
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (onRemove) {
        m_remove = new TagRemoveButton(this);
        connect(m_remove, &QAbstractButton::clicked, this, std::move(onRemove));
    }
}

QString TagChip::text() const
{
    return u'#' + m_tag;
}

QSize TagChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = metrics.horizontalAdvance(text());
    qreal height = metrics.height();
    if (m_remove) {
        width += 4 + m_remove->sizeHint().width();
        height = std::max<qreal>(height, m_remove->sizeHint().height());
    }
    return {qCeil(width + 20), qCeil(height + 8)};
}

void TagChip::resizeEvent(QResizeEvent *)
{
    if (!m_remove)
        return;
    const QSize button = m_remove->sizeHint();
    m_remove->setGeometry(width() - 10 - button.width(), (height() - button.height()) / 2,
                          button.width(), button.height());
}

void TagChip::paintEvent(QPaintEvent *)
{
    const QColor color = PaletteEnvironment::of(this).tagColor(m_tag);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, Contrast::withAlpha(color, 0.14));
    QRectF textRect = bounds.adjusted(10, 4, -10, -4);
    if (m_remove)
        textRect.setRight(m_remove->geometry().left() - 4);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void TagChip::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    if (m_remove)
        m_remove->update();
    QWidget::enterEvent(event);
}

void TagChip::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    if (m_remove)
        m_remove->update();
    QWidget::leaveEvent(event);
}

TagSuggestionButton::TagSuggestionButton(const QString &tag, const QString &query,
                                         const Settings &settings, QWidget *parent)
    : QAbstractButton(parent)
    , m_tag(tag)
    , m_query(query)
    , m_settings(settings)
    , m_press(new BouncyPress(this, 0.94, settings))
    , m_appear(new QVariantAnimation(this))
{
    setObjectName(tag);
    // Readers hear the tag as it is shown, and what pressing does.
    setAccessibleName(u'#' + tag);
    setAccessibleDescription(tr("Aggiungi il tag alla nota"));
    setFont(chipFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // New suggestions grow from 0.8 and fade in.
    connect(m_appear, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_appeared = value.toReal();
        update();
    });
    Animation::apply(*m_appear, Animation::plumoraQuick(m_settings));
    m_appear->setStartValue(0.0);
    m_appear->setEndValue(1.0);
    m_appear->start();
}

void TagSuggestionButton::vanish()
{
    setEnabled(false);
    lower();
    m_appear->stop();
    Animation::apply(*m_appear, Animation::plumoraQuick(m_settings));
    m_appear->setStartValue(m_appeared);
    m_appear->setEndValue(0.0);
    connect(m_appear, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_appear->start();
}

void TagSuggestionButton::setQuery(const QString &query)
{
    m_query = query;
    updateGeometry();
    update();
}

QSize TagSuggestionButton::sizeHint() const
{
    const auto parts = TagCompletion::labelParts(m_tag, m_query);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    qreal width = QFontMetricsF(font()).horizontalAdvance(parts.regular);
    if (!parts.bold.isEmpty())
        width += QFontMetricsF(bold).horizontalAdvance(parts.bold) + 2;
    return {qCeil(width + 18), qCeil(QFontMetricsF(font()).height() + 8)};
}

void TagSuggestionButton::paintEvent(QPaintEvent *)
{
    const QColor color = PaletteEnvironment::of(this).tagColor(m_tag);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    const qreal appeared = std::clamp<qreal>(m_appeared, 0, 1.2);
    if (appeared <= 0)
        return;
    painter.setOpacity(std::min<qreal>(1, appeared));
    BouncyPress::scaleAbout(painter, bounds, 0.8 + 0.2 * appeared);
    m_press->applyTo(painter, bounds);

    const QRectF inner = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.fillPath(capsule, Contrast::withAlpha(color, 0.12));
    painter.setPen(QPen(Contrast::withAlpha(color, 0.3), 1));
    painter.drawPath(capsule);

    const auto parts = TagCompletion::labelParts(m_tag, m_query);
    QRectF text = bounds.adjusted(9, 4, -9, -4);
    painter.setPen(color);
    if (!parts.bold.isEmpty()) {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, parts.bold);
        text.setLeft(text.left() + QFontMetricsF(bold).horizontalAdvance(parts.bold) + 2);
    }
    painter.setFont(font());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, parts.regular);
}

// The caption before the suggestions, in the palette's secondary colour.
class TagSuggestions::Caption : public QWidget
{
public:
    explicit Caption(QWidget *parent)
        : QWidget(parent)
    {
        setFont(Typography::system(10.5, QFont::DemiBold));
    }

    void setText(const QString &text)
    {
        m_text = text;
        const QFontMetrics metrics(font());
        setFixedSize(metrics.horizontalAdvance(text) + 1, metrics.height());
        setAccessibleName(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(PaletteEnvironment::of(this).secondary);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

TagSuggestions::TagSuggestions(const Store &store, const Settings &settings, const QUuid &noteID,
                               QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_noteID(noteID)
    , m_content(new QWidget(this))
    , m_caption(new Caption(m_content))
    , m_scroll(new QScrollArea(m_content))
    , m_reveal(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The content lies in the row unmanaged, so that it can slide.
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_caption, 0, Qt::AlignVCenter);

    auto *strip = new QWidget;
    m_buttons = new QHBoxLayout(strip);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(6);
    m_buttons->addStretch(1);
    m_scroll->setWidget(strip);
    strip->setAutoFillBackground(false); // setWidget turned it on: no band behind the tags
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    row->addWidget(m_scroll, 1);

    // The row fades in and slides down from its top edge when suggestions
    // come after none, and back up and out when they run out.
    connect(m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setRevealed(value.toReal()); });
    connect(m_reveal, &QVariantAnimation::finished, this, [this] {
        if (m_wanted)
            return;
        m_hiddenWhileEmpty = true;
        hide();
        setRevealed(1);
    });
    connect(&m_store, &Store::notesUpdated, this, &TagSuggestions::notesUpdated);
    refresh();
}

void TagSuggestions::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    m_noteID = noteID;
    refresh();
}

void TagSuggestions::notesUpdated(const NotesChange &change)
{
    // The suggestions read the other notes and leave this note's own tags
    // out: an edit of this note that keeps its tags changes none of them,
    // wherever it moves the note among the latest.
    if (change.kind == NotesChange::Kind::Updated && change.ids == QList<QUuid>{m_noteID}) {
        const std::optional<Note> note = m_store.note(m_noteID);
        if (note && note->tags == m_ownTags)
            return;
    }
    refresh();
}

QSize TagSuggestions::sizeHint() const
{
    return m_content->sizeHint();
}

QSize TagSuggestions::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

void TagSuggestions::resizeEvent(QResizeEvent *)
{
    placeContent();
}

int TagSuggestions::contentOffset() const
{
    return m_content->y();
}

void TagSuggestions::placeContent()
{
    const int offset = qRound((1 - std::clamp<qreal>(m_revealed, 0, 1)) * height());
    m_content->setGeometry(0, -offset, width(), height());
}

void TagSuggestions::setRevealed(qreal level)
{
    m_revealed = level;
    placeContent();
    if (level >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade);
    }
    fade->setOpacity(std::clamp<qreal>(level, 0, 1));
}

// Only a row hidden here is shown again here, so a parentless row never pops
// up as a window and a row its owner hid stays hidden.
void TagSuggestions::setWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    m_reveal->stop();
    if (!wanted && !isVisible()) {
        // A row never shown yet counts as hidden here, not by its owner.
        const bool ownerHid = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
        m_hiddenWhileEmpty = m_hiddenWhileEmpty || !ownerHid;
        hide();
        setRevealed(1);
        return;
    }
    if (wanted && isHidden()) {
        if (!m_hiddenWhileEmpty || !parentWidget())
            return;
        m_hiddenWhileEmpty = false;
        show();
        setRevealed(0);
    }
    Animation::apply(*m_reveal, Animation::plumoraQuick(m_settings));
    m_reveal->setStartValue(m_revealed);
    m_reveal->setEndValue(wanted ? 1.0 : 0.0);
    m_reveal->start();
}

void TagSuggestions::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
}

QString TagSuggestions::caption() const
{
    return m_recentOnly ? QCoreApplication::translate("TagSuggestions", "Recenti")
                        : QCoreApplication::translate("TagSuggestions", "Suggeriti");
}

QStringList TagSuggestions::shownTags() const
{
    QStringList tags;
    for (const TagSuggestionButton *button : m_shown)
        tags.append(button->tag());
    return tags;
}

bool TagSuggestions::event(QEvent *event)
{
    // The parent's showing is what a waiting refresh waits for.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    return QWidget::event(event);
}

bool TagSuggestions::eventFilter(QObject *watched, QEvent *event)
{
    if (m_stale && watched == parentWidget() && event->type() == QEvent::Show)
        refresh();
    return QWidget::eventFilter(watched, event);
}

void TagSuggestions::refresh()
{
    if (parentWidget() && !parentWidget()->isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const std::optional<Note> note = m_store.note(m_noteID);
    m_ownTags = note ? note->tags : QStringList();
    const auto suggestions = TagCompletion::suggestionsFor(m_store, m_noteID, m_query);
    // A row on its way out keeps its caption.
    if (!suggestions.tags.isEmpty())
        m_recentOnly = suggestions.recentOnly;

    // Keep the buttons of tags still suggested, so only new ones grow in.
    QList<TagSuggestionButton *> kept;
    for (TagSuggestionButton *button : std::as_const(m_shown)) {
        if (suggestions.tags.contains(button->tag())) {
            kept.append(button);
        } else {
            // Out of the row at once; it shrinks and fades where it stood.
            m_buttons->removeWidget(button);
            button->vanish();
        }
    }
    QList<TagSuggestionButton *> shown;
    for (const QString &tag : suggestions.tags) {
        auto it = std::find_if(kept.begin(), kept.end(), [&tag](TagSuggestionButton *button) {
            return button->tag() == tag;
        });
        TagSuggestionButton *button = nullptr;
        if (it != kept.end()) {
            button = *it;
            button->setQuery(m_query);
            m_buttons->removeWidget(button);
        } else {
            button = new TagSuggestionButton(tag, m_query, m_settings);
            connect(button, &QAbstractButton::clicked, this, [this, tag] { Q_EMIT picked(tag); });
        }
        m_buttons->insertWidget(int(shown.size()), button);
        shown.append(button);
    }
    m_shown = shown;

    m_caption->setText(caption());
    int height = m_caption->height();
    for (const TagSuggestionButton *button : std::as_const(m_shown))
        height = std::max(height, button->sizeHint().height());
    m_scroll->setFixedHeight(height);
    updateGeometry();
    setWanted(!m_shown.isEmpty());
}
