#include "pdf/PDFReaderToolbar.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "pdf/PDFKeys.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A line of text that ends in "…" where the row leaves it too little room,
// instead of being cut mid-word; the whole text shows as its tooltip.
class PDFElidedHint : public QLabel
{
public:
    PDFElidedHint(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setToolTip(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignRight, shown);
    }
};

// A row of buttons on a rounded square in the card colour.
class Group : public QWidget
{
public:
    explicit Group(QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
    }
    void add(QWidget *widget) { static_cast<QHBoxLayout *>(layout())->addWidget(widget); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Contrast::faded(PaletteEnvironment::of(this).card, 0.7));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// The font menu's face: the font's name in that font, and a chevron.
class FontButton : public QAbstractButton
{
public:
    explicit FontButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }
    void setFontName(PDFTextFont font)
    {
        m_fontName = font;
        setText(PDFTextFonts::name(font));
        setAccessibleName(tr("Carattere: %1").arg(text()));
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(face());
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 4 + 8 + 16, 24};
    }

protected:
    QFont face() const
    {
        QFont font = Typography::named(PDFTextFonts::raw(m_fontName), 13);
        return font;
    }
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Contrast::faded(palette.card, 0.7));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        painter.setPen(palette.text);
        painter.setFont(face());
        const QRectF text = QRectF(rect()).adjusted(8, 0, -20, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, this->text());
        Icons::paint(painter, QRectF(text.right() + 4, height() / 2.0 - 5, 10, 10),
                     QStringLiteral("chevron.down"), palette.text);
    }

private:
    PDFTextFont m_fontName = PDFTextFont::Helvetica;
};

// The page indicator: every digit is drawn in a cell as wide as the widest
// digit, so the text keeps its width while the pages turn, whatever the
// font's own figures.
class PageIndicator : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        qreal width = 0;
        for (const QChar c : text())
            width += c.isDigit() ? digitWidth(metrics) : metrics.horizontalAdvance(c);
        return QSize(qCeil(width), qCeil(metrics.height()));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(font());
        const qreal cell = digitWidth(metrics);
        const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        qreal x = 0;
        for (const QChar c : text()) {
            const qreal advance = metrics.horizontalAdvance(c);
            const qreal width = c.isDigit() ? cell : advance;
            painter.drawText(QPointF(x + (width - advance) / 2, baseline), QString(c));
            x += width;
        }
    }

private:
    static qreal digitWidth(const QFontMetricsF &metrics)
    {
        qreal widest = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
        return widest;
    }
};

} // namespace

// ----- Buttons -----

PDFSymbolButton::PDFSymbolButton(const QString &symbol, const QString &tip, QSize size,
                                 qreal symbolSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_symbolSize(symbolSize)
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(size);
    setToolTip(tip);
    setAccessibleName(tip.isEmpty() ? symbol : tip);
    setCursor(Qt::PointingHandCursor);
}

void PDFSymbolButton::setActive(bool active)
{
    // Readers hear a tool as a toggle, checked while it is active.
    setCheckable(true);
    if (active == m_active)
        return;
    m_active = active;
    setChecked(active);
    update();
}

void PDFSymbolButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Contrast::faded(palette.accent, 0.14));
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    QColor ink = m_active ? palette.accent : palette.text;
    if (isDown())
        ink = Contrast::faded(ink, 0.6);
    else if (!isEnabled())
        ink = Contrast::faded(ink, 0.3);
    const QRectF symbol(width() / 2.0 - m_symbolSize / 2, height() / 2.0 - m_symbolSize / 2,
                        m_symbolSize, m_symbolSize);
    Icons::paint(painter, symbol, m_symbol, ink);
}

PDFColorDot::PDFColorDot(quint32 color, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(colorName(color));
    setToolTip(colorName(color));
    // Readers hear the chosen colour checked.
    setCheckable(true);
}

QString PDFColorDot::colorName(quint32 color)
{
    switch (color) {
    case 0xFFE066:
        return tr("Giallo");
    case 0x8CE99A:
    case 0x2B8A3E:
        return tr("Verde");
    case 0x74C0FC:
    case 0x1971C2:
        return tr("Blu");
    case 0xFAA2C1:
        return tr("Rosa");
    case 0xD6336C:
        return tr("Lampone");
    case 0x212529:
        return tr("Quasi nero");
    default:
        return QStringLiteral("#%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
    }
}

bool PDFColorDot::needsRing(quint32 color, const QColor &background)
{
    // A dot close in lightness to the bar it stands on would vanish.
    const QColor dot = rgbColor(color);
    return std::abs(dot.lightnessF() - background.lightnessF()) < 0.25;
}

void PDFColorDot::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    setChecked(chosen);
    update();
}

void PDFColorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgbColor(m_color));
    painter.drawEllipse(centre, 7.5, 7.5);
    const Palette palette = PaletteEnvironment::of(this);
    if (needsRing(m_color, palette.list)) {
        painter.setPen(QPen(Contrast::faded(palette.secondary, 0.8), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 7, 7);
    }
    if (m_chosen) {
        painter.setPen(QPen(PaletteEnvironment::of(this).text, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 10.5, 10.5);
    }
}

// ----- Main bar -----

const QList<quint32> &PDFReaderToolbar::highlightColors()
{
    static const QList<quint32> colors{0xFFE066, 0x8CE99A, 0x74C0FC, 0xFAA2C1};
    return colors;
}

const QList<quint32> &PDFReaderToolbar::penColors()
{
    static const QList<quint32> colors{0xD6336C, 0x1971C2, 0x2B8A3E, 0x212529};
    return colors;
}

PDFReaderToolbar::PDFReaderToolbar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfReaderToolbar"));
    setFixedHeight(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    for (PDFTool tool : PDFTools::all()) {
        auto *button = new PDFSymbolButton(PDFTools::icon(tool), PDFTools::label(tool), {30, 26},
                                           13, this);
        button->setObjectName(QStringLiteral("pdfTool-") + PDFTools::raw(tool));
        connect(button, &QAbstractButton::clicked, this, [this, tool] { Q_EMIT toolPicked(tool); });
        tools->addWidget(button);
        m_tools.append(button);
    }
    row->addLayout(tools);
    m_dotRow = new QHBoxLayout;
    m_dotRow->setContentsMargins(4, 0, 0, 0);
    m_dotRow->setSpacing(0);
    row->addLayout(m_dotRow);
    row->addStretch(1);
    row->addSpacing(4);

    m_page = new PageIndicator(this);
    m_page->setObjectName(QStringLiteral("pdfPageIndicator"));
    QFont digits = Typography::system(12, QFont::Medium);
    m_page->setFont(digits);
    row->addWidget(m_page);

    auto *zoom = new QHBoxLayout;
    zoom->setSpacing(0);
    m_zoomOut = new PDFSymbolButton(QStringLiteral("minus.magnifyingglass"), tr("Rimpicciolisci"),
                                    {28, 26}, 13, this);
    m_fit = new PDFSymbolButton(QStringLiteral("arrow.left.and.right"), tr("Adatta alla larghezza"),
                                {28, 26}, 13, this);
    m_zoomIn = new PDFSymbolButton(QStringLiteral("plus.magnifyingglass"), tr("Ingrandisci"),
                                   {28, 26}, 13, this);
    connect(m_zoomOut, &QAbstractButton::clicked, this, &PDFReaderToolbar::zoomOut);
    connect(m_fit, &QAbstractButton::clicked, this, &PDFReaderToolbar::fitWidth);
    connect(m_zoomIn, &QAbstractButton::clicked, this, &PDFReaderToolbar::zoomIn);
    zoom->addWidget(m_zoomOut);
    zoom->addWidget(m_fit);
    zoom->addWidget(m_zoomIn);
    row->addLayout(zoom);
    setPage(0, 0);
}

PDFSymbolButton *PDFReaderToolbar::toolButton(PDFTool tool) const
{
    return m_tools.value(int(PDFTools::all().indexOf(tool)));
}

void PDFReaderToolbar::show(PDFTool tool, quint32 highlight, quint32 text, quint32 ink)
{
    for (PDFTool each : PDFTools::all())
        toolButton(each)->setActive(each == tool);
    QString key;
    QList<quint32> colors;
    quint32 chosen = 0;
    switch (tool) {
    case PDFTool::Select:
    case PDFTool::Highlight:
        key = PDFKeys::highlight;
        colors = highlightColors();
        chosen = highlight;
        break;
    case PDFTool::Text:
        key = PDFKeys::textColor;
        colors = penColors();
        chosen = text;
        break;
    case PDFTool::Ink:
        key = PDFKeys::inkColor;
        colors = penColors();
        chosen = ink;
        break;
    case PDFTool::Erase:
        break;
    }
    if (key != m_dotKey || colors != m_shownColors) {
        qDeleteAll(m_dots);
        m_dots.clear();
        for (quint32 color : colors) {
            auto *dot = new PDFColorDot(color, this);
            connect(dot, &QAbstractButton::clicked, this,
                    [this, key, color] { Q_EMIT colorPicked(key, color); });
            m_dotRow->addWidget(dot);
            m_dots.append(dot);
        }
        m_dotKey = key;
        m_shownColors = colors;
    }
    for (PDFColorDot *dot : std::as_const(m_dots)) {
        dot->setChosen(dot->color() == chosen);
        dot->setVisible(m_annotating);
    }
}

void PDFReaderToolbar::setAnnotating(bool annotating)
{
    m_annotating = annotating;
    for (PDFTool tool : PDFTools::all()) {
        if (tool != PDFTool::Select)
            toolButton(tool)->setEnabled(annotating);
    }
    for (PDFColorDot *dot : std::as_const(m_dots))
        dot->setVisible(annotating);
}

void PDFReaderToolbar::setPage(int page, int count)
{
    m_page->setVisible(count >= 1);
    const QLocale locale;
    m_page->setText(
            QStringLiteral("%1 / %2").arg(locale.toString(page + 1), locale.toString(count)));
    m_page->updateGeometry();
    QPalette colors = m_page->palette();
    colors.setColor(QPalette::WindowText, PaletteEnvironment::of(this).secondary);
    m_page->setPalette(colors);
}

QString PDFReaderToolbar::pageText() const
{
    return m_page->isVisibleTo(this) ? m_page->text() : QString();
}

namespace {

// Labels take the colours of the palette in use, which may have changed.
void tint(QLabel *label, const QColor &color)
{
    QPalette colors = label->palette();
    if (colors.color(QPalette::WindowText) == color)
        return;
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

} // namespace

void PDFReaderToolbar::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    tint(m_page, palette.secondary);
    QPainter painter(this);
    painter.fillRect(rect(), palette.list);
}

// ----- Text options -----

PDFTextOptionsBar::PDFTextOptionsBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfTextOptions"));
    setFixedHeight(36);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);

    auto *font = new FontButton(this);
    font->setObjectName(QStringLiteral("pdfFontMenu"));
    connect(font, &QAbstractButton::clicked, this, [this, font] {
        // Shown without waiting, so that nothing of the bar is on the stack
        // when a picked font reshapes it; the menu deletes itself.
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("pdfFontMenuItems"));
        for (PDFTextFont each : PDFTextFonts::all()) {
            QAction *action = menu->addAction(PDFTextFonts::name(each));
            if (each == m_fontValue)
                action->setIcon(Icons::icon(QStringLiteral("checkmark"),
                                            PaletteEnvironment::of(this).text));
            connect(action, &QAction::triggered, this, [this, each] { Q_EMIT fontPicked(each); });
        }
        menu->popup(font->mapToGlobal(QPoint(0, font->height() + 2)));
    });
    m_font = font;
    row->addWidget(font);

    auto *size = new Group(this);
    m_smaller = new PDFSymbolButton(QStringLiteral("textformat.size.smaller"),
                                    tr("Testo più piccolo"), {28, 26}, 13, size);
    m_size = new QLabel(size);
    QFont digits = Typography::system(12, QFont::DemiBold);
    m_size->setFont(digits);
    m_size->setMinimumWidth(24);
    m_size->setAlignment(Qt::AlignCenter);
    m_larger = new PDFSymbolButton(QStringLiteral("textformat.size.larger"), tr("Testo più grande"),
                                   {28, 26}, 13, size);
    size->add(m_smaller);
    size->add(m_size);
    size->add(m_larger);
    connect(m_smaller, &QAbstractButton::clicked, this, [this] { Q_EMIT sizeStepped(-2); });
    connect(m_larger, &QAbstractButton::clicked, this, [this] { Q_EMIT sizeStepped(2); });
    row->addWidget(size);

    auto *align = new Group(this);
    const QStringList symbols{QStringLiteral("text.alignleft"), QStringLiteral("text.aligncenter"),
                              QStringLiteral("text.alignright")};
    const QStringList names{tr("Allinea a sinistra"), tr("Centra"), tr("Allinea a destra")};
    for (int value = 0; value < 3; ++value) {
        auto *button = new PDFSymbolButton(symbols[value], QString(), {28, 24}, 12, align);
        button->setCornerRadius(5);
        button->setAccessibleName(names[value]);
        connect(button, &QAbstractButton::clicked, this,
                [this, value] { Q_EMIT alignPicked(value); });
        align->add(button);
        m_aligns.append(button);
    }
    row->addWidget(align);

    auto *bullets = new Group(this);
    m_bullets = new PDFSymbolButton(QStringLiteral("list.bullet"), tr("Elenco puntato"), {28, 26},
                                    13, bullets);
    connect(m_bullets, &QAbstractButton::clicked, this, &PDFTextOptionsBar::bulletsClicked);
    bullets->add(m_bullets);
    row->addWidget(bullets);

    // The hint fills the rest of the row, its text against the right edge.
    auto *hint = m_hint = new PDFElidedHint(
            tr("Clicca fuori per chiudere: poi con la freccia sposti il riquadro o lo ridimensioni "
               "dal puntino"),
            this);
    hint->setObjectName(QStringLiteral("pdfTextHint"));
    hint->setFont(Typography::system(11));
    hint->setMinimumWidth(0);
    QPalette colors = hint->palette();
    colors.setColor(QPalette::WindowText, PaletteEnvironment::of(this).secondary);
    hint->setPalette(colors);
    row->addWidget(hint, 1);
    m_groups = {size, align, bullets};
    showStyle(PDFTextFont::Helvetica, 16, 0);
}

void PDFTextOptionsBar::showStyle(PDFTextFont font, double size, int align)
{
    m_fontValue = font;
    static_cast<FontButton *>(m_font)->setFontName(font);
    m_size->setText(QString::number(qint64(size)));
    m_size->setAccessibleName(tr("Dimensione %1").arg(m_size->text()));
    QPalette colors = m_size->palette();
    colors.setColor(QPalette::WindowText, PaletteEnvironment::of(this).text);
    m_size->setPalette(colors);
    const int shown = align == 1 || align == 2 ? align : 0;
    for (int value = 0; value < m_aligns.size(); ++value)
        m_aligns[value]->setActive(value == shown);
}

QString PDFTextOptionsBar::sizeText() const
{
    return m_size->text();
}

void PDFTextOptionsBar::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    tint(m_size, palette.text);
    tint(m_hint, palette.secondary);
    QPainter painter(this);
    painter.fillRect(rect(), palette.list);
    painter.fillRect(QRectF(0, 0, width(), 0.5), Contrast::faded(palette.divider, 0.5));
}
