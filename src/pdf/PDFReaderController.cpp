#include "pdf/PDFReaderController.h"

#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFTextBoxes.h"
#include "platform/Settings.h"

#include <QCoreApplication>

#include <cmath>

namespace PDFTools {

QList<PDFTool> all()
{
    return {PDFTool::Select, PDFTool::Highlight, PDFTool::Text, PDFTool::Ink, PDFTool::Erase};
}

QString raw(PDFTool tool)
{
    switch (tool) {
    case PDFTool::Highlight:
        return QStringLiteral("highlight");
    case PDFTool::Text:
        return QStringLiteral("text");
    case PDFTool::Ink:
        return QStringLiteral("ink");
    case PDFTool::Erase:
        return QStringLiteral("erase");
    default:
        return QStringLiteral("select");
    }
}

std::optional<PDFTool> fromRaw(const QString &text)
{
    for (PDFTool tool : all()) {
        if (raw(tool) == text)
            return tool;
    }
    return std::nullopt;
}

PDFTool fromSetting(const Settings &settings)
{
    return fromRaw(settings.stringValue(PDFKeys::tool)).value_or(PDFTool::Select);
}

QString icon(PDFTool tool)
{
    switch (tool) {
    case PDFTool::Highlight:
        return QStringLiteral("highlighter");
    case PDFTool::Text:
        return QStringLiteral("character.textbox");
    case PDFTool::Ink:
        return QStringLiteral("pencil.tip");
    case PDFTool::Erase:
        return QStringLiteral("eraser");
    default:
        return QStringLiteral("cursorarrow");
    }
}

QString label(PDFTool tool)
{
    switch (tool) {
    case PDFTool::Highlight:
        return QCoreApplication::translate("PDFTool",
                                           "Evidenzia: seleziona il testo da evidenziare");
    case PDFTool::Text:
        return QCoreApplication::translate("PDFTool", "Scrivi: tocca la pagina dove vuoi il testo");
    case PDFTool::Ink:
        return QCoreApplication::translate(
                "PDFTool", "Penna: disegna a mano libera, con il mouse, il dito o la penna");
    case PDFTool::Erase:
        return QCoreApplication::translate(
                "PDFTool", "Gomma: tocca un'evidenziazione, un testo o un tratto per toglierlo");
    default:
        return QCoreApplication::translate("PDFTool", "Seleziona e leggi");
    }
}

} // namespace PDFTools

PDFReaderController::PDFReaderController(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_textFont = PDFTextFonts::fromRaw(settings.stringValue(PDFKeys::textFont))
                         .value_or(PDFTextFont::Helvetica);
    const double size = settings.doubleValue(PDFKeys::textSize);
    m_textSize = size > 0 && std::isfinite(size) ? size : 16;
    m_textAlign = settings.intValue(PDFKeys::textAlign, 0);
}

void PDFReaderController::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
}

void PDFReaderController::setPageCount(int count)
{
    if (count == m_pageCount)
        return;
    m_pageCount = count;
    Q_EMIT pageCountChanged();
}

void PDFReaderController::setHasSelection(bool has)
{
    if (has == m_hasSelection)
        return;
    m_hasSelection = has;
    Q_EMIT hasSelectionChanged();
}

void PDFReaderController::setFont(PDFTextFont font)
{
    m_textFont = font;
    m_settings.setString(PDFKeys::textFont, PDFTextFonts::raw(font));
    Q_EMIT textStyleChanged();
    applyTextStyle();
}

void PDFReaderController::setSize(double size)
{
    m_textSize = qBound(minTextSize, size, maxTextSize);
    m_settings.setDouble(PDFKeys::textSize, m_textSize);
    Q_EMIT textStyleChanged();
    applyTextStyle();
}

void PDFReaderController::setAlign(int align)
{
    m_textAlign = align;
    m_settings.setInt(PDFKeys::textAlign, align);
    Q_EMIT textStyleChanged();
    applyTextStyle();
}

void PDFReaderController::applyTextStyle()
{
    if (tools)
        tools->textBoxes().applyStyle();
}

void PDFReaderController::toggleBullets()
{
    if (tools)
        tools->textBoxes().toggleBullets();
}

void PDFReaderController::markDirty()
{
    if (PDFPageView *page = view)
        page->document().scheduleWrite();
}

void PDFReaderController::showStyle(std::optional<PDFTextFont> font, std::optional<double> size,
                                    int align)
{
    if (font)
        m_textFont = *font;
    if (size)
        m_textSize = *size;
    m_textAlign = align;
    Q_EMIT textStyleChanged();
}

PDFTextStyle PDFReaderController::textStyle(quint32 color) const
{
    return {PDFTextFonts::raw(m_textFont), m_textSize, color & 0xFFFFFFu,
            PDFToolbarAlign::toAlign(m_textAlign)};
}

void PDFReaderController::highlightSelection(quint32 color)
{
    PDFPageView *page = view;
    if (!page)
        return;
    if (page->selectedText().isEmpty())
        return;
    PDFReaderDocument &document = page->document();
    for (const PDFPageText::LinePiece &line : page->selectionLines()) {
        if (line.rect.width() <= 1 || line.rect.height() <= 1
            || !document.annotations().hasPage(line.page))
            continue;
        const PDFPageGeometry &geometry = document.annotations().geometry(line.page);
        PDFAnnotation highlight;
        highlight.kind = PDFAnnotationKind::Highlight;
        highlight.rect = geometry.pageRect(line.rect);
        highlight.color = color & 0xFFFFFFu;
        highlight.hasColor = true;
        highlight.opacity = PDFAnnotation::highlightOpacity;
        // Upper-left, upper-right, lower-left, lower-right as the text reads.
        highlight.quads.append(QPolygonF(
                {geometry.page(line.rect.topLeft()), geometry.page(line.rect.topRight()),
                 geometry.page(line.rect.bottomLeft()), geometry.page(line.rect.bottomRight())}));
        document.add(line.page, highlight);
    }
    page->clearSelection();
    setHasSelection(false);
    markDirty();
}
