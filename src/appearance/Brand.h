#pragma once

// The program's signature: the logo, the wordmark, the guide lines of the
// folder tree and the credit line.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>
#include <tuple>

struct Palette;

// Finds a picture among the application's resources by name ("Logo",
// "LogoDark", "Wordmark-tea", "Wordmark-note"); a null image when missing.
using BrandResources = std::function<QImage(const QString &name)>;

namespace BrandArt {
// Our own artwork for the four resource names, painted at a fixed size.
QImage painted(const QString &name);
// The resources the views use unless given others: the artwork, painted
// once for the session on a worker thread from the first call on (see
// Brand.cpp), so that a window's first showing of it finds it made.
BrandResources standard();
// Whether the standard resource of the name is painted already.
bool isReady(const QString &name);
// Keeps only the shape of a picture and lays the colour over it.
QImage tinted(const QImage &shape, const QColor &color);
// Starts painting the standard resources ahead of their first showing, from
// the next turn of the event loop while context lives, if nothing started
// it before.
void prepare(QObject *context);
} // namespace BrandArt

// The logo as a rounded square, with its own picture for dark windows.
class AppLogo : public QWidget
{
    Q_OBJECT

public:
    explicit AppLogo(qreal size, QWidget *parent = nullptr,
                     BrandResources resources = BrandArt::standard());

    // "LogoDark" in a dark window when it loads, else "Logo", else the
    // application's icon.
    static QImage logoImage(bool dark, const BrandResources &resources, qreal size);
    static void paint(QPainter &painter, const QRectF &square, bool dark,
                      const BrandResources &resources);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
    BrandResources m_resources;
};

// The name as two tinted layers of lettering, optionally after the logo.
class Wordmark : public QWidget
{
    Q_OBJECT

public:
    Wordmark(qreal size, bool logo, QWidget *parent = nullptr,
             BrandResources resources = BrandArt::standard());

    // One lettering layer as a shape; none when the resource is missing.
    std::optional<QImage> layer(const QString &name) const;
    // The red of the first layer, by the palette's darkness.
    static QColor teaColor(bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLayer(QPainter &painter, const QRectF &box, const QString &name,
                    const QColor &color) const;
    void paintMark(QPainter &painter, const Palette &palette) const;

    qreal m_size;
    bool m_logo;
    BrandResources m_resources;
    // The mark as last drawn, and for which size, density and colours: the
    // lettering is tinted once, not on every paint.
    QPixmap m_picture;
    std::tuple<QSize, qreal, bool, QColor> m_pictureLook;
};

// The indentation guide of one folder row: a line for each ancestor level
// and an elbow to the row's own level. It lets clicks through.
class TreeGuide : public QWidget
{
    Q_OBJECT

public:
    struct Shape
    {
        int depth = 0;
        qreal base = 0;
        qreal step = 0;
        qreal offset = 0;
        std::optional<QColor> tint;
        std::optional<QList<bool>> trail; // per level: the line goes on below this row
    };

    explicit TreeGuide(const Shape &shape, QWidget *parent = nullptr);

    // Draws the guide of a row of the given height; color is already the
    // tint or the palette's secondary.
    static void paint(QPainter &painter, qreal height, const Shape &shape, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
};

// The credit line, in small type, never cut short.
class MadeByOrvane : public QWidget
{
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral("made in Italy by Orvane");

    explicit MadeByOrvane(qreal size, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
