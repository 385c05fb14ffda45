/*
 * Draws the program's logo, its wordmark, the guide lines of a tree and the maker's line, all in
 * code. StandardArt paints the four standard pictures once, on a worker thread or on the thread
 * that asks first, and shares them under a mutex. The widgets get pictures by name through a
 * BrandResources function and fall back to the window icon or a text icon when it yields none. The
 * wordmark's layers are kept as bare coverage and tinted with the palette's colours when drawn.
 * Fonts are made on the interface thread, so start and image belong there.
 */
#include "appearance/Brand.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// Width over height of the lettering. The canvas and the wordmark's box both use it, so a layer
// fills its box: a canvas 200 high is 884 wide.
constexpr qreal letteringAspect = 4.4225;
// The logo shows at most some 75 points wide (on the welcome screen). Its
// picture, kept for the whole session, is drawn at 256 pixels: sharp up to
// a scale of three, a quarter of the memory of one twice as wide.
constexpr int logoSide = 256;

// A quill on warm paper; the dark picture swaps paper and ink.
QImage paintLogo(bool dark)
{
    // Everything below is placed in fractions of logoSide, so the drawing keeps its proportions at
    // another size. The paper runs into the corners; AppLogo::paint rounds them.
    QImage image(logoSide, logoSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, logoSide, logoSide);

    QLinearGradient paper(square.topLeft(), square.bottomRight());
    paper.setColorAt(0, rgbColor(dark ? 0x2A2C38 : 0xFFFBF4));
    paper.setColorAt(1, rgbColor(dark ? 0x14151C : 0xF1E6D6));
    painter.fillRect(square, paper);

    QRadialGradient glow(QPointF(logoSide * 0.72, logoSide * 0.28), logoSide * 0.6);
    QColor warm = rgbColor(dark ? 0xF29372 : 0xE3402B);
    warm.setAlphaF(dark ? 0.18 : 0.10);
    glow.setColorAt(0, warm);
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(square, glow);

    // The vane of the quill: two curves meeting at the tip and the top.
    const QPointF tip(logoSide * 0.30, logoSide * 0.80);
    const QPointF top(logoSide * 0.78, logoSide * 0.18);
    QPainterPath vane(tip);
    // The first curve runs from the tip to the top and the second back to the tip, which closes
    // the shape for filling.
    vane.cubicTo(QPointF(logoSide * 0.30, logoSide * 0.48),
                 QPointF(logoSide * 0.50, logoSide * 0.22), top);
    vane.cubicTo(QPointF(logoSide * 0.74, logoSide * 0.42),
                 QPointF(logoSide * 0.56, logoSide * 0.66), tip);
    QLinearGradient ink(top, tip);
    ink.setColorAt(0, rgbColor(dark ? 0xF7A98C : 0xEE5A3F));
    ink.setColorAt(1, rgbColor(dark ? 0xE0704F : 0xB8321F));
    painter.fillPath(vane, ink);

    // The shaft and the barbs.
    QPen shaft(rgbColor(dark ? 0xFFF1E6 : 0xFFFDF9), logoSide * 0.018, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(shaft);
    QPainterPath spine(QPointF(logoSide * 0.24, logoSide * 0.88));
    spine.quadTo(QPointF(logoSide * 0.46, logoSide * 0.50),
                 QPointF(logoSide * 0.74, logoSide * 0.23));
    painter.drawPath(spine);
    // The painter holds its own copy of the pen, so the thinner one, about 2 pixels after 4.6, has
    // to be set again.
    shaft.setWidthF(logoSide * 0.008);
    painter.setPen(shaft);
    for (int barb = 1; barb <= 4; ++barb) {
        // The barbs leave the shaft at 0.42, 0.54, 0.66 and 0.78 of its length.
        const qreal t = 0.3 + barb * 0.12;
        const QPointF from = spine.pointAtPercent(t);
        painter.drawLine(from, from + QPointF(logoSide * 0.07, logoSide * 0.05));
    }

    // A line of ink under the tip.
    QPen line(rgbColor(dark ? 0xF1ECE4 : 0x2B2421), logoSide * 0.022, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(line);
    QPainterPath stroke(QPointF(logoSide * 0.20, logoSide * 0.90));
    stroke.cubicTo(QPointF(logoSide * 0.40, logoSide * 0.84),
                   QPointF(logoSide * 0.56, logoSide * 0.94),
                   QPointF(logoSide * 0.80, logoSide * 0.86));
    painter.drawPath(stroke);
    return image;
}

// The lettering's layers are shapes, tinted when drawn: their coverage alone
// is kept, a byte a pixel.
QImage letteringCanvas()
{
    const int height = 200;
    QImage image(int(height * letteringAspect), height, QImage::Format_Alpha8);
    image.fill(Qt::transparent);
    return image;
}

// The lettering's typeface. Made on the interface thread, where the fonts
// are kept; a copy may draw on any thread.
QFont letteringFont()
{
    return Typography::named(QStringLiteral("Noteworthy-Bold"), 100);
}

QPainterPath letteringPath(const QRectF &box, QFont font)
{
    // The pixel size only sets how finely the outline is made; the scale below decides the final
    // size.
    font.setPixelSize(int(box.height() * 0.62));
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("plumora"));
    const QRectF bounds = path.boundingRect();
    // Without an outline, such as from a font lacking these letters, there are no bounds to divide
    // by.
    if (bounds.isEmpty())
        return path;
    // The tighter side decides. In a box of 884 by 200, bounds of 400 by 100 allow 1.99 by width
    // and 1.6 by height, so the name comes out 640 by 160.
    const qreal scale =
            std::min(box.width() * 0.9 / bounds.width(), box.height() * 0.8 / bounds.height());
    QTransform transform;
    // The last call applies first: the outline's centre goes to the origin, is scaled there, and
    // then moves to the centre of the box.
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

// The note layer: the name in a handwritten hand.
QImage paintNoteLayer(const QFont &font)
{
    QImage image = letteringCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(letteringPath(image.rect(), font), Qt::black);
    return image;
}

// The tea layer: a brush stroke under the name and a dot above it.
QImage paintTeaLayer(const QFont &font)
{
    QImage image = letteringCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = image.rect();
    // The name is measured with the same canvas and font as in the note layer, so the stroke and
    // the dot fall into place when the two layers are drawn over each other.
    const QRectF text = letteringPath(box, font).boundingRect();
    QPainterPath swash(
            QPointF(text.left() + text.width() * 0.05, text.bottom() + box.height() * 0.02));
    swash.cubicTo(QPointF(text.left() + text.width() * 0.35, text.bottom() - box.height() * 0.06),
                  QPointF(text.left() + text.width() * 0.70, text.bottom() + box.height() * 0.08),
                  QPointF(text.right(), text.bottom() - box.height() * 0.03));
    painter.setPen(QPen(Qt::black, box.height() * 0.05, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(swash);
    const qreal dot = box.height() * 0.09;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(text.right() - dot * 0.2, text.top() + dot * 0.3), dot / 2,
                        dot / 2);
    return image;
}

QImage paintedWith(const QString &name, const QFont &font)
{
    // Paints anew on every call; only the two wordmark layers use the font. An unknown name gives
    // a null image.
    if (name == u"Logo")
        return paintLogo(false);
    if (name == u"LogoDark")
        return paintLogo(true);
    if (name == u"Wordmark-tea")
        return paintTeaLayer(font);
    if (name == u"Wordmark-note")
        return paintNoteLayer(font);
    return {};
}

// The standard pictures, painted once for the session. The first use of
// the standard resources starts painting them all on a worker thread, so a
// window's first showing of the logo or the wordmark finds them made; a
// picture asked for before the worker came to it is painted by the one who
// asks, and one the worker is painting is waited for.
class StandardArt
{
public:
    static void start()
    {
        StandardArt &art = instance();
        // Only the first call goes on. m_started is read without the mutex, so start is for one
        // thread, the interface thread that also makes the font.
        if (std::exchange(art.m_started, true))
            return;
        const QFont font = letteringFont();
        // The font is copied into the task, which runs through the names in one go on a single
        // worker.
        QThreadPool::globalInstance()->start([font] {
            for (const QString &name : names())
                instance().take(name, font, true);
        });
        // The application's fonts go before its workers are waited for.
        qAddPostRoutine(&StandardArt::close);
    }

    static QImage image(const QString &name)
    {
        // Unknown names are turned away here, as take would otherwise add an entry for them and
        // keep a null image as painted.
        if (!names().contains(name))
            return {};
        return instance().take(name, letteringFont(), false);
    }

    static bool isPainted(const QString &name)
    {
        // The mutex is not held while a picture is being painted, so this does not wait for the
        // painting. value() adds no entry for a name not yet asked for, which reads as Waiting.
        StandardArt &art = instance();
        const std::lock_guard lock(art.m_mutex);
        return art.m_pictures.value(name).state == State::Painted;
    }

private:
    // A picture only moves forward through these states, and each change is made under the mutex.
    enum class State { Waiting, Painting, Painted };
    struct Picture
    {
        State state = State::Waiting;
        QImage image;
    };

    static StandardArt &instance()
    {
        // Left to the system at exit: the pictures need no tidying.
        static auto *const art = new StandardArt;
        return *art;
    }

    // In the order windows first show them: the sidebar's wordmark, then
    // the logo.
    static const QStringList &names()
    {
        static const QStringList all{QStringLiteral("Wordmark-tea"),
                                     QStringLiteral("Wordmark-note"), QStringLiteral("Logo"),
                                     QStringLiteral("LogoDark")};
        return all;
    }

    // The picture, painted by the caller unless painted or being painted;
    // the worker leaves those not yet painted once the application closes.
    QImage take(const QString &name, const QFont &font, bool ahead)
    {
        std::unique_lock lock(m_mutex);
        // Only the worker gives up on closing; a caller that needs a picture still gets it.
        if (ahead && m_closing)
            return {};
        Picture &picture = m_pictures[name];
        if (picture.state == State::Waiting) {
            // Marked before the lock is let go, so that no second thread paints the same picture;
            // the painting itself then holds up nobody who wants another one.
            picture.state = State::Painting;
            lock.unlock();
            QImage painted = paintedWith(name, font);
            lock.lock();
            // Looked up again, because another thread may have added an entry while the lock was
            // open and a growing hash moves its entries: the earlier reference may no longer hold.
            Picture &done = m_pictures[name];
            done.image = std::move(painted);
            done.state = State::Painted;
            // All are woken, since those waiting may want different pictures and close waits on
            // the same condition; each checks its own state again.
            m_painted.notify_all();
            return done.image;
        }
        m_painted.wait(lock, [&] { return m_pictures[name].state == State::Painted; });
        return m_pictures[name].image;
    }

    // Waits for the picture the worker is painting, if any, and keeps it
    // from starting another.
    static void close()
    {
        StandardArt &art = instance();
        std::unique_lock lock(art.m_mutex);
        // Set before the wait, which lets go of the mutex: the worker then finishes its picture
        // and finds the flag at its next take.
        art.m_closing = true;
        art.m_painted.wait(lock, [&] {
            return std::none_of(
                    art.m_pictures.cbegin(), art.m_pictures.cend(),
                    [](const Picture &picture) { return picture.state == State::Painting; });
        });
    }

    // Guards m_pictures and m_closing, but not m_started.
    std::mutex m_mutex;
    std::condition_variable m_painted;
    QHash<QString, Picture> m_pictures;
    bool m_started = false;
    bool m_closing = false;
};

// Scales content to the box and centres it. A picture of 40 by 20 in a box of 24 by 24 becomes 24
// by 12 with KeepAspectRatio; with KeepAspectRatioByExpanding it becomes 48 by 24 and stands out
// 12 on the left and right, for the caller to clip. Empty content takes the whole box.
QRectF fitted(const QSizeF &content, const QRectF &box, Qt::AspectRatioMode mode)
{
    if (content.isEmpty())
        return box;
    const QSizeF size = content.scaled(box.size(), mode);
    QRectF rect(QPointF(), size);
    rect.moveCenter(box.center());
    return rect;
}

} // namespace

QImage BrandArt::painted(const QString &name)
{
    // Goes past the shared pictures and paints a fresh one on the calling thread.
    return paintedWith(name, letteringFont());
}

BrandResources BrandArt::standard()
{
    // Starts the worker ahead of the first request. The function returned may still paint a
    // picture itself or wait for the worker when it is called.
    StandardArt::start();
    return [](const QString &name) {
        return StandardArt::image(name);
    };
}

// Neither starts the painting nor waits for it; an unknown name is never ready.
bool BrandArt::isReady(const QString &name)
{
    return StandardArt::isPainted(name);
}

void BrandArt::prepare(QObject *context)
{
    // Put off to the next turn of the event loop, and dropped if context is gone by then. The call
    // runs in context's thread, which must be the interface thread for the font's sake.
    QTimer::singleShot(0, context, [] { StandardArt::start(); });
}

QImage BrandArt::tinted(const QImage &shape, const QColor &color)
{
    QImage result = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    // SourceIn keeps the coverage of the shape and replaces its colour: a pixel half covered
    // becomes the given colour at half its opacity.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

AppLogo::AppLogo(qreal size, QWidget *parent, BrandResources resources)
    : QWidget(parent)
    , m_size(size)
    , m_resources(std::move(resources))
{
    setFixedSize(sizeHint());
}

QSize AppLogo::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

QImage AppLogo::logoImage(bool dark, const BrandResources &resources, qreal size)
{
    // The dark picture is tried first, then the light one for either look, and last the window
    // icon at twice the size, though no less than 16 pixels: a size of 20 asks for 40, a size of 5
    // for 16.
    if (dark) {
        const QImage image = resources ? resources(QStringLiteral("LogoDark")) : QImage();
        if (!image.isNull())
            return image;
    }
    const QImage image = resources ? resources(QStringLiteral("Logo")) : QImage();
    if (!image.isNull())
        return image;
    const int pixels = std::max(16, qCeil(size * 2));
    return QGuiApplication::windowIcon().pixmap(QSize(pixels, pixels)).toImage();
}

void AppLogo::paint(QPainter &painter, const QRectF &square, bool dark,
                    const BrandResources &resources)
{
    const QImage image = logoImage(dark, resources, square.width());
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal radius = square.width() * 0.24;
    clip.addRoundedRect(square, radius, radius);
    // Intersected, so that a clip the caller has set still holds. The corners are rounded by 0.24
    // of the width, 18 for a logo 75 wide.
    painter.setClipPath(clip, Qt::IntersectClip);
    if (!image.isNull())
        painter.drawImage(fitted(image.size(), square, Qt::KeepAspectRatioByExpanding), image);
    painter.restore();
}

void AppLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), PaletteEnvironment::of(this).isDark, m_resources);
}

Wordmark::Wordmark(qreal size, bool logo, QWidget *parent, BrandResources resources)
    : QWidget(parent)
    , m_size(size)
    , m_logo(logo)
    , m_resources(std::move(resources))
{
    // The name is drawn as a picture, so readers are given it as text.
    setAccessibleName(QStringLiteral("Plumora"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::optional<QImage> Wordmark::layer(const QString &name) const
{
    // No function and a null image come to the same: no layer, and paintLayer draws its icon
    // instead.
    const QImage image = m_resources ? m_resources(name) : QImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QColor Wordmark::teaColor(bool dark)
{
    return rgbColor(dark ? 0xE8251C : 0xD40000);
}

QSize Wordmark::sizeHint() const
{
    // paintMark lays out with the same factors, so the two must change together. At a size of 20
    // the lettering is 31 high and 137.1 wide; the logo adds 28 and its gap 9, giving 175 by 31
    // once rounded up.
    const qreal letteringHeight = m_size * 1.55;
    qreal width = letteringHeight * letteringAspect;
    qreal height = letteringHeight;
    if (m_logo) {
        width += m_size * 1.4 + m_size * 0.45;
        height = std::max(height, m_size * 1.4);
    }
    return {qCeil(width), qCeil(height)};
}

void Wordmark::paintLayer(QPainter &painter, const QRectF &box, const QString &name,
                          const QColor &color) const
{
    if (const auto shape = layer(name)) {
        painter.drawImage(fitted(shape->size(), box, Qt::KeepAspectRatio),
                          BrandArt::tinted(*shape, color));
        return;
    }
    // Without a picture the icon is drawn in a centred square as large as the box's shorter side.
    const qreal side = std::min(box.width(), box.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    Icons::paint(painter, square, QStringLiteral("textformat"), color);
}

void Wordmark::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    const qreal ratio = devicePixelRatioF();
    // All that the kept picture is redrawn for. Whatever else comes to change the mark's look has
    // to join this, or the old picture stays on show.
    const std::tuple<QSize, qreal, bool, QColor> look{size(), ratio, palette.isDark, palette.text};
    if (m_picture.isNull() || m_pictureLook != look) {
        m_picture = QPixmap(size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        // This painter ends with the block, before m_picture is drawn onto the widget below.
        QPainter picture(&m_picture);
        paintMark(picture, palette);
        m_pictureLook = look;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void Wordmark::paintMark(QPainter &painter, const Palette &palette) const
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const qreal height = sizeHint().height();
    qreal x = 0;
    if (m_logo) {
        const qreal logo = m_size * 1.4;
        AppLogo::paint(painter, QRectF(0, (height - logo) / 2, logo, logo), palette.isDark,
                       m_resources);
        x = logo + m_size * 0.45;
    }
    const qreal letteringHeight = m_size * 1.55;
    const QRectF box(x, (height - letteringHeight) / 2, letteringHeight * letteringAspect,
                     letteringHeight);
    // The brush stroke goes first, so the name lies over it where they cross.
    paintLayer(painter, box, QStringLiteral("Wordmark-tea"), teaColor(palette.isDark));
    paintLayer(painter, box, QStringLiteral("Wordmark-note"), palette.text);
}

TreeGuide::TreeGuide(const Shape &shape, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
    // Clicks go through the guide to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TreeGuide::paint(QPainter &painter, qreal height, const Shape &shape, const QColor &color)
{
    if (shape.depth < 1)
        return;
    QColor ink = color;
    // Thins the colour's own opacity rather than replacing it, so a translucent tint stays lighter
    // than an opaque one.
    ink.setAlphaF(ink.alphaF() * 0.38);
    const auto x = [&shape](int level) {
        return shape.offset + (shape.base + shape.step * level);
    };
    // A missing trail, or one too short for the level, gives no entry. The comparisons with false
    // below do not match that, so such a line is drawn in full; testing with ! would match it
    // instead.
    const auto trailEntry = [&shape](int level) -> std::optional<bool> {
        if (!shape.trail || level >= shape.trail->size())
            return std::nullopt;
        return shape.trail->at(level);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // The lines of the levels above the row's own, full height so that rows set one under another
    // join. At a depth of 3 these are levels 0 and 1, and a false entry leaves its line out.
    for (int level = 0; level <= shape.depth - 2; ++level) {
        if (trailEntry(level) == false)
            continue;
        painter.drawRect(QRectF(x(level), 0, 1.4, height));
    }
    const int own = shape.depth - 1;
    // A false entry for the own level ends the line at the branch. In a row 30 high it stops at
    // 15.7, the lower edge of the branch, which runs from 14.3 for 1.4.
    const qreal ownHeight = trailEntry(own) == false ? height * 0.5 + 0.7 : height;
    painter.drawRect(QRectF(x(own), 0, 1.4, ownHeight));
    painter.drawRoundedRect(QRectF(x(own), height * 0.5 - 0.7, shape.step * 0.55, 1.4), 0.7, 0.7);
    painter.restore();
}

void TreeGuide::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_shape.tint.value_or(PaletteEnvironment::of(this).secondary);
    paint(painter, height(), m_shape, color);
}

MadeByOrvane::MadeByOrvane(qreal size, QWidget *parent)
    : QWidget(parent)
{
    setFont(Typography::named(QStringLiteral("Arial"), size));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MadeByOrvane::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Measured with the font that paintEvent draws with, and rounded up so that the line is not
    // cut short.
    return {qCeil(metrics.horizontalAdvance(text)), qCeil(metrics.height())};
}

void MadeByOrvane::paintEvent(QPaintEvent *)
{
    QColor color = PaletteEnvironment::of(this).secondary;
    color.setAlphaF(0.85);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
