#include "pdf/PDFTextLayout.h"

#include <QImage>
#include <QStringList>

#include <cmath>

namespace PDFTextLayout {

namespace {

// A device of 72 dots per inch, on which a point is one unit.
const QPaintDevice *pointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

} // namespace

QFontMetricsF metrics(const PDFTextStyle &style)
{
    return QFontMetricsF(PDFTextFonts::font(style.font, style.size, pointDevice()),
                         const_cast<QPaintDevice *>(pointDevice()));
}

QSizeF measure(const QString &text, const PDFTextStyle &style)
{
    const QFontMetricsF fm = metrics(style);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal width = 0;
    for (const QString &line : lines)
        width = qMax(width, fm.horizontalAdvance(line));
    return {width, fm.lineSpacing() * lines.size()};
}

double pad(double size)
{
    return 0.9 * size + 6;
}

QRectF fit(const QRectF &box, const QString &text, const PDFTextStyle &style, double minWidth)
{
    QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    if (measured.endsWith(QLatin1Char('\n')))
        measured += QLatin1Char(' ');
    const QSizeF size = measure(measured, style);
    const double padding = pad(style.size);
    double width = std::ceil(size.width()) * 1.06 + 1.6 * padding;
    const double height = std::ceil(size.height()) + 0.9 * padding;
    width = qMax(qMax(width, 0.0), minWidth);
    const QRectF normal = box.normalized();
    const double top = normal.bottom(); // the largest y
    return QRectF(normal.left(), top - height, width, height);
}

QRectF keptOnPage(const QRectF &box, const QRectF &page)
{
    QRectF kept = box.normalized();
    const QRectF bounds = page.normalized();
    kept.moveLeft(qMax(bounds.left(), qMin(kept.left(), bounds.right() - kept.width())));
    // Page space: the top is the largest y.
    kept.moveBottom(qMin(bounds.bottom(), qMax(kept.bottom(), bounds.top() + kept.height())));
    return kept;
}

QRectF textRect(const QRectF &box, const QString &text, const PDFTextStyle &style)
{
    const QSizeF size = measure(text, style);
    const QRectF normal = box.normalized();
    const double padding = pad(style.size);
    const double inset = qMax(qMin((normal.width() - size.width()) / 2, padding) * 0.8, 2.0);
    const double height = std::ceil(size.height());
    return QRectF(normal.left() + inset, normal.center().y() - height / 2,
                  qMax(normal.width() - 2 * inset, std::ceil(size.width()) + 1), height + 1);
}

QString bulleted(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    bool hasContent = false;
    bool allBulleted = true;
    for (const QString &line : std::as_const(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        hasContent = true;
        if (!line.startsWith(bullet))
            allBulleted = false;
    }
    if (hasContent && allBulleted) {
        for (QString &line : lines) {
            if (line.startsWith(bullet))
                line.remove(0, bullet.size());
        }
    } else {
        for (QString &line : lines) {
            if (line.startsWith(bullet))
                continue;
            if (!line.isEmpty() || lines.size() == 1)
                line.prepend(bullet);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<Continuation> bulletContinuation(const QString &text, int caret)
{
    const int at = qBound(0, caret, int(text.size()));
    const int start = at == 0 ? 0 : int(text.lastIndexOf(QLatin1Char('\n'), at - 1)) + 1;
    int end = int(text.indexOf(QLatin1Char('\n'), at));
    if (end < 0)
        end = int(text.size());
    const QString line = text.mid(start, end - start);
    if (!line.startsWith(bullet))
        return std::nullopt;
    if (line == bullet) {
        QString ended = text;
        ended.remove(start, qMin(int(bullet.size()), int(text.size()) - start));
        return Continuation{ended, start};
    }
    QString continued = text;
    continued.insert(at, QLatin1Char('\n') + bullet);
    return Continuation{continued, at + 3};
}

} // namespace PDFTextLayout
