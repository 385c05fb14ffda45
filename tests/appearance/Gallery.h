#pragma once

#include "support/Waits.h"

#include "appearance/Theme.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <utility>

// Renders components offscreen in the light and the dark palette and keeps
// the pictures in the folder CTest names (a temporary folder otherwise).
namespace Gallery {

inline QString folder()
{
    QString path = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
    if (path.isEmpty())
        path = QDir::temp().filePath(QStringLiteral("plumora-test-output"));
    QDir().mkpath(path);
    return path;
}

// Lays the widget on a page of the palette's background and renders it,
// once the component's animations (if it animates in) have finished.
inline QImage render(QWidget *content, const Palette &palette, QSize size = {})
{
    QWidget host;
    host.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
    PaletteEnvironment::set(&host, palette);
    host.ensurePolished();
    host.resize(size.isValid() ? size : host.sizeHint().expandedTo(QSize(40, 40)));
    host.show();
    EXPECT_TRUE(Waits::animationsSettled(&host));
    QImage image = host.grab().toImage();
    host.hide();
    return image;
}

// Builds the component twice, renders it in each palette, saves
// "<name>-light.png" and "<name>-dark.png" and returns both pictures.
inline std::pair<QImage, QImage> save(const QString &name, const std::function<QWidget *()> &make,
                                      QSize size = {})
{
    const QImage light = render(make(), Palette::qLight(), size);
    const QImage dark = render(make(), Palette::qDark(), size);
    const QDir dir(folder());
    light.save(dir.filePath(name + QStringLiteral("-light.png")));
    dark.save(dir.filePath(name + QStringLiteral("-dark.png")));
    return {light, dark};
}

// Whether some pixel of the image is within tolerance of the colour.
inline bool contains(const QImage &image, const QColor &color, int tolerance = 6)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - color.red()) <= tolerance
                && std::abs(qGreen(line[x]) - color.green()) <= tolerance
                && std::abs(qBlue(line[x]) - color.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

} // namespace Gallery
