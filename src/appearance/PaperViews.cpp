#include "appearance/PaperViews.h"

#include "appearance/Contrast.h"
#include "appearance/PaperColors.h"
#include "appearance/PlainClips.h"
#include "appearance/Swatch.h"
#include "platform/Settings.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QColor marginRed = rgbColor(0xC8574B);

// A background of one size and look, drawn once. Its gradients cover every
// pixel, and a fill of many rows is handed to the raster engine's thread
// pool: a kept picture is copied instead.
struct BackgroundPicture
{
    QSize pixels;
    qreal ratio = 1;
    bool dark = false;
    QRgb base = 0;
    QRgb accent = 0;
    QPixmap picture;

    bool sameLook(const BackgroundPicture &other) const
    {
        return pixels == other.pixels && ratio == other.ratio && dark == other.dark
               && base == other.base && accent == other.accent;
    }
};

struct KeptBackgrounds
{
    // A few sizes are shown at once: the sidebar, the board, the quick look.
    static constexpr qsizetype keptPictures = 4;
    QList<BackgroundPicture> kept;
    // Looks painted in place since the last drawing of pictures, with what
    // draws them.
    QList<std::pair<BackgroundPicture, Palette>> wanted;
    // The picture being drawn, a band of rows per turn of the event loop,
    // and the rows drawn so far.
    std::optional<std::pair<BackgroundPicture, Palette>> drawing;
    int drawnRows = 0;
    QTimer *timer = nullptr;
};

KeptBackgrounds &keptBackgrounds()
{
    thread_local KeptBackgrounds backgrounds;
    return backgrounds;
}

BackgroundPicture backgroundLook(const QSizeF &size, qreal ratio, const Palette &palette,
                                 const QColor &base)
{
    return {(size * ratio).toSize(), ratio,    palette.isDark, base.rgba(),
            palette.accent.rgba(),   QPixmap()};
}

const QPixmap *keptBackground(const BackgroundPicture &look)
{
    QList<BackgroundPicture> &kept = keptBackgrounds().kept;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).sameLook(look)) {
            kept.move(i, 0);
            return &kept.first().picture;
        }
    }
    return nullptr;
}

// The pixels of one band of a picture being drawn: a window's picture drawn
// whole holds the thread for tens of milliseconds.
constexpr qint64 bandPixels = 160000;

// Draws the next band of the picture being drawn, taking the next look
// wanted when none is; whether any is left to draw.
bool drawBackgroundBand()
{
    KeptBackgrounds &backgrounds = keptBackgrounds();
    while (!backgrounds.drawing) {
        if (backgrounds.wanted.isEmpty())
            return false;
        auto next = backgrounds.wanted.takeFirst();
        if (keptBackground(next.first))
            continue;
        BackgroundPicture &look = next.first;
        look.picture = QPixmap(look.pixels);
        look.picture.setDevicePixelRatio(look.ratio);
        look.picture.fill(Qt::transparent);
        backgrounds.drawing = std::move(next);
        backgrounds.drawnRows = 0;
    }
    auto &[look, palette] = *backgrounds.drawing;
    const int rows = int(std::max<qint64>(16, bandPixels / std::max(1, look.pixels.width())));
    const QRectF whole(QPointF(), QSizeF(look.pixels) / look.ratio);
    const QRectF band(0, backgrounds.drawnRows / look.ratio, whole.width(), rows / look.ratio);
    {
        QPainter painter(&look.picture);
        painter.setClipRect(band);
        LayeredBackground::paintLayers(painter, whole, palette, QColor::fromRgba(look.base));
    }
    backgrounds.drawnRows += rows;
    if (backgrounds.drawnRows < look.pixels.height())
        return true;
    QList<BackgroundPicture> &kept = backgrounds.kept;
    kept.prepend(std::move(look));
    backgrounds.drawing.reset();
    if (kept.size() > KeptBackgrounds::keptPictures)
        kept.removeLast();
    return !backgrounds.wanted.isEmpty();
}

// A look first painted in place has its picture drawn once the window has
// been quiet for a moment: the frame that shows a new size (a page shown,
// a window being resized) does not also draw and copy a picture of it. The
// picture is drawn in bands, a frame apart.
void keepBackgroundSoon(const BackgroundPicture &look, const Palette &palette)
{
    constexpr int quietMs = 150;
    constexpr int bandGapMs = 16;
    KeptBackgrounds &backgrounds = keptBackgrounds();
    if (std::none_of(backgrounds.wanted.cbegin(), backgrounds.wanted.cend(),
                     [&look](const auto &entry) { return entry.first.sameLook(look); }))
        backgrounds.wanted.append({look, palette});
    if (backgrounds.wanted.size() > KeptBackgrounds::keptPictures)
        backgrounds.wanted.removeFirst();
    if (!backgrounds.timer) {
        backgrounds.timer = new QTimer(QCoreApplication::instance());
        backgrounds.timer->setSingleShot(true);
        QObject::connect(backgrounds.timer, &QTimer::timeout, [] {
            if (drawBackgroundBand())
                keptBackgrounds().timer->start(bandGapMs);
        });
    }
    backgrounds.timer->start(quietMs);
}

} // namespace

void PaperSwatch::paint(QPainter &painter, PaperStyle style)
{
    const auto colors = PaperColors::colors(style);
    const QColor fill = rgbColor(colors ? colors->front() : 0xFFFDF9);
    const QRectF r = Swatch::area;
    QPainterPath path;
    path.addRoundedRect(r, 3.5, 3.5);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(path);
    painter.fillRect(r, fill);
    if (style == PaperStyle::Theme) {
        QPainterPath lower;
        lower.moveTo(r.right(), r.top());
        lower.lineTo(r.right(), r.bottom());
        lower.lineTo(r.left(), r.bottom());
        lower.closeSubpath();
        painter.fillPath(lower, rgbColor(0x262833));
    }
    if (style == PaperStyle::Notepad)
        painter.fillRect(QRectF(r.left() + 3.5, r.top(), 1, r.height()),
                         Contrast::withAlpha(marginRed, 0.8));
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.28 * 255)), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

QPixmap PaperSwatch::image(PaperStyle style, qreal devicePixelRatio)
{
    return Swatch::image([style](QPainter &painter) { paint(painter, style); }, devicePixelRatio);
}

PaperMenu::PaperMenu(std::function<std::optional<QString>()> notePaper,
                     std::function<void(PaperStyle)> setPaper, const Settings &settings,
                     QWidget *parent)
    : QMenu(parent)
    , m_notePaper(std::move(notePaper))
    , m_settings(settings)
    , m_group(new QActionGroup(this))
{
    m_group->setExclusive(true);
    addSection(QCoreApplication::translate("PaperMenu", "Carta"));
    for (const PaperStyle style : PaperColors::choices()) {
        QAction *action = addAction(QIcon(PaperSwatch::image(style)), paperStyles.label(style));
        action->setCheckable(true);
        action->setData(paperStyles.raw(style));
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [setPaper, style] {
            if (setPaper)
                setPaper(style);
        });
    }
    connect(this, &QMenu::aboutToShow, this, &PaperMenu::refresh);
    refresh();
}

QString PaperMenu::selectedRaw(const std::optional<QString> &notePaper, PaperStyle global)
{
    PaperStyle current = global;
    if (notePaper) {
        if (const auto own = paperStyles.fromRaw(*notePaper))
            current = *own;
    }
    if (current == PaperStyle::Theme)
        current = PaperStyle::Washi;
    return paperStyles.raw(current);
}

void PaperMenu::refresh()
{
    const QString selected = selectedRaw(m_notePaper ? m_notePaper() : std::nullopt,
                                         DisplayChoices::paperStyle(m_settings));
    for (QAction *action : m_group->actions())
        action->setChecked(action->data().toString() == selected);
}

PaperMargin::PaperMargin(qreal x, QWidget *parent)
    : QWidget(parent)
    , m_x(x)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PaperMargin::paint(QPainter &painter, const QRectF &area, qreal x)
{
    painter.fillRect(QRectF(area.left() + x, area.top(), 1, area.height()),
                     Contrast::withAlpha(marginRed, 0.45));
    painter.fillRect(QRectF(area.left() + x + 1 + 3, area.top(), 1, area.height()),
                     Contrast::withAlpha(marginRed, 0.28));
}

void PaperMargin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_x);
}

LayeredBackground::LayeredBackground(BaseColor base, QWidget *parent)
    : QWidget(parent)
    , m_base(std::move(base))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The layers of a background: a base colour, and over it a sheen, a warm
// and a cool glow (light palettes) or a shade (dark ones).
void LayeredBackground::paintLayers(QPainter &painter, const QRectF &area, const Palette &palette,
                                    const QColor &base)
{
    painter.save();
    painter.fillRect(area, base);
    if (palette.isDark) {
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.045));
        shade.setColorAt(0.5, Qt::transparent);
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.14));
        painter.fillRect(area, shade);
        painter.restore();
        return;
    }
    // Each gradient ends in a clear colour, which it keeps beyond its end:
    // it is filled only as far as it reaches, on whole pixels.
    const auto within = [&area](const QRectF &reach) {
        return QRectF(reach.intersected(area).toAlignedRect()).intersected(area);
    };
    const qreal sheenDepth = area.height() * 0.35;
    QLinearGradient sheen(QPointF(area.center().x(), area.top()),
                          QPointF(area.left() + area.width() * 0.5, area.top() + sheenDepth));
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.35));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillRect(within(QRectF(area.left(), area.top(), area.width(), sheenDepth)), sheen);

    constexpr qreal warmthRadius = 520;
    QRadialGradient warmth(area.topRight(), warmthRadius);
    warmth.setColorAt(0, Contrast::withAlpha(palette.accent, 0.07));
    warmth.setColorAt(1, Qt::transparent);
    painter.fillRect(
            within(QRectF(area.right() - warmthRadius, area.top(), warmthRadius, warmthRadius)),
            warmth);

    constexpr qreal coolRadius = 620;
    QRadialGradient cool(area.bottomLeft(), coolRadius);
    cool.setColorAt(0, Contrast::withAlpha(rgbColor(0x7F95AD), 0.08));
    cool.setColorAt(1, Qt::transparent);
    painter.fillRect(
            within(QRectF(area.left(), area.bottom() - coolRadius, coolRadius, coolRadius)), cool);
    painter.restore();
}

void LayeredBackground::paint(QPainter &painter, const QRectF &area, const Palette &palette,
                              const QColor &base)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSizeF deviceSize = area.size() * ratio;
    // Only a picture that falls on whole pixels looks as drawn in place.
    const bool wholePixels = painter.transform().type() <= QTransform::TxTranslate
                             && deviceSize == QSizeF(deviceSize.toSize())
                             && QPointF((painter.transform().map(area.topLeft()) * ratio).toPoint())
                                        == painter.transform().map(area.topLeft()) * ratio;
    if (!wholePixels || area.isEmpty()) {
        LayeredBackground::paintLayers(painter, area, palette, base);
        return;
    }
    const BackgroundPicture look = backgroundLook(area.size(), ratio, palette, base);
    if (const QPixmap *picture = keptBackground(look)) {
        PlainClips::each(painter, [&] { painter.drawPixmap(area.topLeft(), *picture); });
        return;
    }
    LayeredBackground::paintLayers(painter, area, palette, base);
    keepBackgroundSoon(look, palette);
}

void LayeredBackground::forgetPicturesOtherThan(bool dark)
{
    KeptBackgrounds &backgrounds = keptBackgrounds();
    backgrounds.kept.removeIf([dark](const BackgroundPicture &kept) { return kept.dark != dark; });
    backgrounds.wanted.removeIf([dark](const auto &entry) { return entry.first.dark != dark; });
    if (backgrounds.drawing && backgrounds.drawing->first.dark != dark)
        backgrounds.drawing.reset();
}

bool LayeredBackground::isKept(const QSizeF &size, qreal pixelRatio, const Palette &palette,
                               const QColor &base)
{
    return keptBackground(backgroundLook(size, pixelRatio, palette, base)) != nullptr;
}

void LayeredBackground::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    paint(painter, QRectF(rect()), palette, m_base ? m_base(palette) : palette.background);
}
