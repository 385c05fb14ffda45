/*
 * Paints a page by hand, without child widgets: the palette's background, then the name and
 * description around the middle.
 */
#include "app/PlaceholderPage.h"

#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QPainter>

PlaceholderPage::PlaceholderPage(const QString &viewName, const QString &description,
                                 QWidget *parent)
    : QWidget(parent)
    , m_viewName(viewName)
    , m_description(description)
{
    setObjectName(viewName);
    // The name is only painted, so assistive tools need it given here.
    setAccessibleName(viewName);
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.background);
    painter.setPen(palette.secondary);
    QRectF box = QRectF(rect()).adjusted(24, 0, -24, 0);
    painter.setFont(Typography::system(15, QFont::DemiBold));
    // In a page 480 high the centre is 240: the title spans 214 to 238, the description starts at
    // 242 and has 60 for its wrapped lines.
    const QRectF title(box.left(), box.center().y() - 26, box.width(), 24);
    painter.drawText(title, Qt::AlignCenter, m_viewName);
    painter.setFont(Typography::system(12));
    const QRectF text(box.left(), box.center().y() + 2, box.width(), 60);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_description);
}
