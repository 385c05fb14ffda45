#pragma once

// What the reader screen and its page view share: the page shown, the
// selection, the text style of text boxes, the live page view and its
// annotation tools; plus the tools and the one annotation command the screen
// itself gives, highlighting the selection.

#include "pdf/PDFTextStyle.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class PDFAnnotationTools;
class PDFPageView;
class Settings;

enum class PDFTool { Select, Highlight, Text, Ink, Erase };

namespace PDFTools {
QList<PDFTool> all();
// "select", "highlight", "text", "ink", "erase".
QString raw(PDFTool tool);
std::optional<PDFTool> fromRaw(const QString &raw);
// The tool of the setting; anything unknown is select.
PDFTool fromSetting(const Settings &settings);
QString icon(PDFTool tool);
QString label(PDFTool tool);
} // namespace PDFTools

class PDFReaderController : public QObject
{
    Q_OBJECT

public:
    // The text style starts from the settings of this moment.
    explicit PDFReaderController(Settings &settings, QObject *parent = nullptr);

    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    bool hasSelection() const { return m_hasSelection; }
    void setPage(int page);
    void setPageCount(int count);
    void setHasSelection(bool has);

    // The live page view and its annotation tools, set by the screen when
    // its document opens; the controller reaches them only while they live.
    QPointer<PDFPageView> view;
    QPointer<PDFAnnotationTools> tools;
    // Asks for the annotations to be written into the file.
    void markDirty();
    // Switches the bullets of the text box being edited.
    void toggleBullets();

    PDFTextFont textFont() const { return m_textFont; }
    double textSize() const { return m_textSize; }
    int textAlign() const { return m_textAlign; }
    // The toolbar's changes: stored in the settings, then applied.
    void setFont(PDFTextFont font);
    // Clamped to 6…120.
    void setSize(double size);
    void setAlign(int align);
    // Shows a box's style without storing or applying it.
    void showStyle(std::optional<PDFTextFont> font, std::optional<double> size, int align);
    PDFTextStyle textStyle(quint32 color) const;

    // Highlights each line of the selection in the colour (0xRRGGBB),
    // clears the selection and asks for the write.
    void highlightSelection(quint32 color);

    static constexpr double minTextSize = 6;
    static constexpr double maxTextSize = 120;

Q_SIGNALS:
    void pageChanged();
    void pageCountChanged();
    void hasSelectionChanged();
    void textStyleChanged();

private:
    // The text box being edited takes the style.
    void applyTextStyle();

    Settings &m_settings;
    int m_page = 0;
    int m_pageCount = 0;
    bool m_hasSelection = false;
    PDFTextFont m_textFont = PDFTextFont::Helvetica;
    double m_textSize = 16;
    int m_textAlign = 0;
};
