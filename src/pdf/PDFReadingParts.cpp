#include "pdf/PDFReadingParts.h"

#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFRowDelegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

PDFReaderHeader::PDFReaderHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfReaderHeader"));
    setFixedHeight(34);
}

void PDFReaderHeader::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

void PDFReaderHeader::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette.background);
    const qreal symbol = 14;
    const QRectF mark(14, (height() - symbol) / 2, symbol, symbol);
    Icons::paint(painter, mark, QStringLiteral("doc.richtext.fill"), PDFRowDelegate::pdfRed());
    const QFont font = Typography::system(13, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(palette.text);
    const QRectF text(mark.right() + 8, 0, width() - mark.right() - 22, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, text.width()));
    QColor rule = palette.divider;
    rule.setAlphaF(0.6 * rule.alphaF());
    painter.fillRect(QRectF(0, height() - 1, width(), 1), rule);
}

PDFReaderNotice::PDFReaderNotice(const QString &symbol, const QString &heading, const QString &text,
                                 QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_heading(heading)
    , m_text(text)
{
    setObjectName(QStringLiteral("pdfReaderNotice"));
    setAccessibleName(heading);
    setAccessibleDescription(text);
}

void PDFReaderNotice::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette.background);
    const QRectF box = QRectF(rect()).adjusted(40, 0, -40, 0);
    const qreal centre = box.center().y();
    QColor faint = palette.secondary;
    faint.setAlphaF(0.5);
    Icons::paint(painter, QRectF(box.center().x() - 20, centre - 84, 40, 40), m_symbol, faint);
    painter.setPen(palette.text);
    painter.setFont(Typography::system(15, QFont::Medium));
    painter.drawText(QRectF(box.left(), centre - 30, box.width(), 24), Qt::AlignCenter, m_heading);
    painter.setPen(palette.secondary);
    painter.setFont(Typography::system(12.5));
    painter.drawText(QRectF(box.left(), centre + 2, box.width(), 80),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

PDFEmptyState::PDFEmptyState(std::function<void()> import, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfEmptyState"));
    auto *heading =
            new PDFTextLabel(tr("Leggi, evidenzia e scrivi sui tuoi PDF"), PDFTextLabel::Ink::Text,
                             Typography::system(15, QFont::Medium), this);
    heading->setAlignment(Qt::AlignCenter);
    m_heading = heading;
    auto *text = new PDFTextLabel(
            tr("Riapri sempre dove eri arrivato. Puoi anche affiancarli a una nota."),
            PDFTextLabel::Ink::Secondary, Typography::system(12.5), this);
    text->setAlignment(Qt::AlignCenter);
    auto *button = new CozyButton(tr("Importa un PDF…"), this);
    button->setObjectName(QStringLiteral("pdfEmptyImport"));
    connect(button, &QAbstractButton::clicked, this, [import = std::move(import)] {
        if (import)
            import();
    });
    m_button = button;

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    layout->addSpacing(symbolSize); // the symbol is painted in this space
    layout->addWidget(m_heading, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void PDFEmptyState::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.background);
    QColor faint = palette.secondary;
    faint.setAlphaF(0.5);
    const QRectF symbol(width() / 2.0 - symbolSize / 2.0,
                        m_heading->geometry().top() - spacing - symbolSize, symbolSize, symbolSize);
    Icons::paint(painter, symbol, QStringLiteral("doc.richtext"), faint);
}
