#pragma once

// The reader of one PDF of the library: its pages with the tools that
// annotate them, under the bars that choose the tool, its colour, the zoom
// and the style of text boxes. Shown by the PDF gallery for the open PDF,
// and by a pane beside a note. It comes back to the page and zoom the user
// left, and marks the PDF as opened each time it is shown.

#include "pdf/PDFReaderController.h"

#include <QPointer>
#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <memory>

class PDFAnnotationTools;
class PDFLibrary;
class PDFPageView;
class PDFReaderDocument;
class PDFReaderToolbar;
class PDFTextOptionsBar;
class QAbstractButton;
class QLabel;
class QVariantAnimation;
class Settings;

class PDFReaderView : public QWidget
{
    Q_OBJECT

public:
    // How long after opening the remembered place is restored.
    static constexpr int restoreDelayMs = 150;

    PDFReaderView(PDFLibrary &library, const QUuid &id, Settings &settings,
                  QWidget *parent = nullptr);
    ~PDFReaderView() override;

    const QUuid &id() const { return m_id; }
    PDFReaderController &controller() { return *m_controller; }
    // None when the library no longer holds the PDF.
    PDFPageView *pageView() const { return m_pages; }
    PDFAnnotationTools *tools() const { return m_tools; }
    PDFReaderToolbar *toolbar() const { return m_toolbar; }
    PDFTextOptionsBar *textOptions() const { return m_textOptions; }
    QAbstractButton *highlightButton() const { return m_highlightButton; }
    QWidget *saveNotice() const;
    bool showsTextOptions() const;
    bool isRestored() const { return m_restored; }

    void zoomIn();
    void zoomOut();
    void fitWidth();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildPages(QWidget *content);
    // Asks for the password of a protected file below the problem shown.
    void askPassword(QWidget *content);
    void showPages(QWidget *content);
    void settingChanged(const QString &key);
    // Whether the PDF shown takes annotations.
    bool annotates() const;
    void applySettings();
    void showTextOptions(bool shown);
    void placeTextOptions();
    void updateHighlightButton();
    void placeHighlightButton(const QVariant &progress = {});
    void updateSaveNotice();
    void restore();
    void rememberNow();

    PDFLibrary &m_library;
    QUuid m_id;
    Settings &m_settings;
    PDFReaderController *m_controller;
    std::shared_ptr<PDFReaderDocument> m_document;
    // Says why no pages are shown: the PDF is gone or cannot be opened.
    QPointer<QWidget> m_problem; // why there are no pages, instead of them
    PDFReaderToolbar *m_toolbar;
    PDFTextOptionsBar *m_textOptions;
    QWidget *m_textOptionsHolder;
    QVariantAnimation *m_textOptionsSlide;
    QWidget *m_saveNotice = nullptr;
    QLabel *m_saveText = nullptr;
    QWidget *m_content;
    PDFPageView *m_pages = nullptr;
    PDFAnnotationTools *m_tools = nullptr;
    QAbstractButton *m_highlightButton;
    QVariantAnimation *m_highlightSlide;
    bool m_highlightShown = false;
    bool m_restored = false;
    PDFTool m_tool = PDFTool::Select;
};
