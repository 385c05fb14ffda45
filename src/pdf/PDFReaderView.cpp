#include "pdf/PDFReaderView.h"

#include "appearance/Icons.h"
#include "appearance/LetGo.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFPasswordPrompt.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderToolbar.h"
#include "pdf/PDFTextBoxes.h"
#include "platform/Settings.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// "Evidenzia la selezione" on a capsule in the highlight colour.
class HighlightButton : public QAbstractButton
{
public:
    explicit HighlightButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("pdfHighlightSelection"));
        setText(QCoreApplication::translate("PDFReaderView", "Evidenzia la selezione"));
        setAccessibleName(text());
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(Typography::system(13, QFont::DemiBold));
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 51));
        setGraphicsEffect(shadow);
        resize(sizeHint());
    }
    void setColor(quint32 color)
    {
        m_color = color;
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {int(std::ceil(14 + 15 + 6 + fm.horizontalAdvance(text()) + 14)),
                int(std::ceil(9 + fm.height() + 9))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgbColor(m_color));
        const QRectF capsule = QRectF(rect());
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        QColor ink(0, 0, 0, 204);
        if (isDown())
            ink.setAlpha(140);
        Icons::paint(painter, QRectF(14, height() / 2.0 - 7.5, 15, 15),
                     QStringLiteral("highlighter"), ink);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRectF(14 + 15 + 6, 0, width() - 35, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    quint32 m_color = PDFKeys::defaultHighlight;
};

// A line of the divider colour between the bars and the pages.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), PaletteEnvironment::of(this).divider);
    }
};

quint32 colorSetting(const Settings &settings, const QString &key, quint32 fallback)
{
    if (!settings.contains(key))
        return fallback;
    const double value = settings.doubleValue(key, fallback);
    if (!std::isfinite(value) || value < 0 || value > 0xFFFFFFFFu)
        return fallback;
    return quint32(value) & 0xFFFFFFu;
}

} // namespace

PDFReaderView::PDFReaderView(PDFLibrary &library, const QUuid &id, Settings &settings,
                             QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_id(id)
    , m_settings(settings)
    , m_controller(new PDFReaderController(settings, this))
    , m_toolbar(new PDFReaderToolbar(this))
    , m_textOptionsHolder(new QWidget(this))
    , m_textOptionsSlide(new QVariantAnimation(this))
    , m_content(new QWidget(this))
    , m_highlightSlide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("pdfReader"));
    setAccessibleName(tr("Lettore PDF"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    m_textOptions = new PDFTextOptionsBar(m_textOptionsHolder);
    m_textOptionsHolder->setFixedHeight(0);
    m_textOptionsHolder->hide();
    column->addWidget(new Divider(this));
    column->addWidget(m_content, 1);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    connect(m_toolbar, &PDFReaderToolbar::toolPicked, this,
            [this](PDFTool tool) { m_settings.setString(PDFKeys::tool, PDFTools::raw(tool)); });
    connect(m_toolbar, &PDFReaderToolbar::colorPicked, this,
            [this](const QString &key, quint32 color) { m_settings.setInt(key, int(color)); });
    connect(m_toolbar, &PDFReaderToolbar::zoomOut, this, &PDFReaderView::zoomOut);
    connect(m_toolbar, &PDFReaderToolbar::zoomIn, this, &PDFReaderView::zoomIn);
    connect(m_toolbar, &PDFReaderToolbar::fitWidth, this, &PDFReaderView::fitWidth);

    connect(m_textOptions, &PDFTextOptionsBar::fontPicked, m_controller,
            &PDFReaderController::setFont);
    connect(m_textOptions, &PDFTextOptionsBar::sizeStepped, this,
            [this](int step) { m_controller->setSize(m_controller->textSize() + step); });
    connect(m_textOptions, &PDFTextOptionsBar::alignPicked, m_controller,
            &PDFReaderController::setAlign);
    connect(m_textOptions, &PDFTextOptionsBar::bulletsClicked, this,
            [this] { m_controller->toggleBullets(); });

    auto showPage = [this] {
        m_toolbar->setPage(m_controller->page(), m_controller->pageCount());
    };
    connect(m_controller, &PDFReaderController::pageChanged, this, showPage);
    connect(m_controller, &PDFReaderController::pageCountChanged, this, showPage);
    connect(m_controller, &PDFReaderController::hasSelectionChanged, this,
            &PDFReaderView::updateHighlightButton);
    auto showStyle = [this] {
        m_textOptions->showStyle(m_controller->textFont(), m_controller->textSize(),
                                 m_controller->textAlign());
    };
    connect(m_controller, &PDFReaderController::textStyleChanged, this, showStyle);
    showStyle();

    // The text options come down from under the main bar, over the pages:
    // the pages stay where they are while a text is typed.
    m_textOptionsSlide->setDuration(150);
    m_textOptionsSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_textOptionsSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const int height = qRound(v.toDouble() * m_textOptions->height());
        m_textOptionsHolder->setFixedHeight(height);
        m_textOptions->move(0, height - m_textOptions->height());
        placeTextOptions();
    });
    connect(m_textOptionsSlide, &QVariantAnimation::finished, this, [this] {
        if (m_textOptionsHolder->height() == 0)
            m_textOptionsHolder->hide();
    });

    auto *button = new HighlightButton(m_content);
    m_highlightButton = button;
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [this] {
        m_controller->highlightSelection(
                colorSetting(m_settings, PDFKeys::highlight, PDFKeys::defaultHighlight));
    });
    // The button rises from the bottom edge.
    m_highlightSlide->setDuration(180);
    m_highlightSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_highlightSlide, &QVariantAnimation::valueChanged, this,
            &PDFReaderView::placeHighlightButton);
    connect(m_highlightSlide, &QVariantAnimation::finished, this, [this] {
        if (!m_highlightShown)
            m_highlightButton->hide();
    });

    buildPages(m_content);
    connect(&m_settings, &Settings::valueChanged, this, &PDFReaderView::settingChanged);
    // A PDF that left the library takes its pages away once the call that
    // removed it is over: the pages or their tools may be part of it.
    const auto followLibrary = [this] {
        QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_library.item(m_id) && m_pages)
                        buildPages(m_content);
                },
                Qt::QueuedConnection);
    };
    connect(&m_library, &PDFLibrary::itemRemoved, this, followLibrary);
    connect(&m_library, &PDFLibrary::itemsReset, this, followLibrary);
    applySettings();
}

PDFReaderView::~PDFReaderView()
{
    // What is being typed joins the annotations; the document writes what
    // is pending once the last reader lets go of it. The place is already
    // remembered: every move stores it.
    if (m_tools)
        m_tools->textBoxes().commit();
    delete m_tools;
    delete m_pages;
    m_document.reset();
}

// ----- Building -----

void PDFReaderView::buildPages(QWidget *content)
{
    if (m_tools) {
        m_tools->textBoxes().commit();
        delete m_tools;
        m_tools = nullptr;
    }
    delete m_pages;
    m_pages = nullptr;
    m_document.reset();
    m_controller->view = nullptr;
    m_controller->tools = nullptr;
    QLayout *layout = content->layout();
    letGo(m_problem);
    // Instead of the pages: why there are none.
    const auto showProblem = [&](const QString &objectName, const QString &text) {
        auto *holder = new QWidget(content);
        auto *column = new QVBoxLayout(holder);
        column->addStretch(1);
        auto *label = new QLabel(text, holder);
        label->setObjectName(objectName);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setMargin(24);
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, PaletteEnvironment::of(this).secondary);
        label->setPalette(colors);
        column->addWidget(label);
        column->addStretch(1);
        layout->addWidget(holder);
        m_problem = holder;
        m_controller->setPageCount(0);
        m_controller->setHasSelection(false);
    };
    if (!m_library.item(m_id)) {
        showProblem(QStringLiteral("pdfMissing"), tr("Questo PDF non c'è più"));
        return;
    }
    m_document = m_library.documents().open(m_id);
    if (!m_document->opens()) {
        showProblem(QStringLiteral("pdfUnreadable"), m_document->openProblem());
        if (m_document->needsPassword())
            askPassword(content);
        return;
    }
    showPages(content);
}

void PDFReaderView::askPassword(QWidget *content)
{
    auto *prompt = new PDFPasswordPrompt(m_problem);
    auto *column = static_cast<QVBoxLayout *>(m_problem->layout());
    column->insertWidget(column->count() - 1, prompt);
    connect(prompt, &PDFPasswordPrompt::passwordEntered, this, [this, prompt](const QString &text) {
        if (m_document && !m_document->unlock(text))
            prompt->showWrong();
    });
    // Unlocked here or in another reader of the same file. The prompt that
    // asked goes once its click is over.
    connect(m_document.get(), &PDFReaderDocument::unlocked, this, [this, content] {
        if (!m_document || m_pages || !m_problem || !m_document->opens())
            return;
        m_problem->hide();
        m_problem->deleteLater();
        m_problem = nullptr;
        showPages(content);
    });
    prompt->field()->setFocus();
}

void PDFReaderView::showPages(QWidget *content)
{
    QLayout *layout = content->layout();
    m_pages = new PDFPageView(m_document, content);
    layout->addWidget(m_pages);
    m_tools = new PDFAnnotationTools(*m_pages, *m_controller, m_settings, this);

    m_controller->view = m_pages;
    m_controller->tools = m_tools;
    m_controller->setPageCount(m_document->pageCount());

    connect(m_pages, &PDFPageView::positionChanged, this, [this] {
        if (!m_pages)
            return;
        m_controller->setPage(m_pages->currentPage());
        if (m_restored)
            rememberNow();
    });
    connect(m_document.get(), &PDFReaderDocument::saveStateChanged, this,
            &PDFReaderView::updateSaveNotice);
    connect(m_document.get(), &PDFReaderDocument::annotationProblemChanged, this,
            &PDFReaderView::applySettings);
    m_highlightButton->raise();
    if (m_saveNotice)
        m_saveNotice->raise();

    // The place the user left comes back once the pages have their size.
    m_restored = false;
    QTimer::singleShot(restoreDelayMs, this, [this] {
        if (!m_document)
            return;
        // A protected file's annotations are never read: nothing to wait for.
        if (m_document->isLoaded() || !m_document->opens()
            || !m_document->annotationProblem().isEmpty()) {
            restore();
            return;
        }
        connect(m_document.get(), &PDFReaderDocument::loaded, this, &PDFReaderView::restore,
                Qt::SingleShotConnection);
        connect(m_document.get(), &PDFReaderDocument::annotationProblemChanged, this,
                &PDFReaderView::restore, Qt::SingleShotConnection);
    });
    applySettings();
    updateSaveNotice();
}

// ----- Settings -----

void PDFReaderView::settingChanged(const QString &key)
{
    if (key == PDFKeys::tool || key == PDFKeys::highlight || key == PDFKeys::textColor
        || key == PDFKeys::inkColor)
        applySettings();
}

bool PDFReaderView::annotates() const
{
    return !m_document || m_document->annotationProblem().isEmpty();
}

void PDFReaderView::applySettings()
{
    // A PDF that takes no annotations is only read: the other tools are
    // off here while they stay chosen for other PDFs.
    const PDFTool tool = annotates() ? PDFTools::fromSetting(m_settings) : PDFTool::Select;
    m_toolbar->setAnnotating(annotates());
    const quint32 highlight =
            colorSetting(m_settings, PDFKeys::highlight, PDFKeys::defaultHighlight);
    const quint32 text = colorSetting(m_settings, PDFKeys::textColor, PDFKeys::defaultTextColor);
    const quint32 ink = colorSetting(m_settings, PDFKeys::inkColor, PDFKeys::defaultInkColor);
    m_toolbar->show(tool, highlight, text, ink);
    static_cast<HighlightButton *>(m_highlightButton)->setColor(highlight);
    if (m_tools) {
        m_tools->setTool(tool);
        m_tools->setColors(highlight, ink, text);
    }
    if (tool != m_tool || m_textOptionsHolder->isHidden() == (tool == PDFTool::Text))
        showTextOptions(tool == PDFTool::Text);
    m_tool = tool;
    updateHighlightButton();
}

bool PDFReaderView::showsTextOptions() const
{
    return m_textOptionsHolder->isVisibleTo(this);
}

void PDFReaderView::showTextOptions(bool shown)
{
    m_textOptions->resize(width(), m_textOptions->height());
    const double now = m_textOptionsHolder->isHidden()
                               ? 0.0
                               : double(m_textOptionsHolder->height()) / m_textOptions->height();
    m_textOptionsSlide->stop();
    if (shown)
        m_textOptionsHolder->show();
    placeTextOptions();
    if (!isVisible()) {
        m_textOptionsHolder->setFixedHeight(shown ? m_textOptions->height() : 0);
        m_textOptions->move(0, 0);
        m_textOptionsHolder->setVisible(shown);
        return;
    }
    m_textOptionsSlide->setStartValue(now);
    m_textOptionsSlide->setEndValue(shown ? 1.0 : 0.0);
    m_textOptionsSlide->start();
}

// ----- The floating highlight button -----

void PDFReaderView::updateHighlightButton()
{
    const bool shown = m_controller->hasSelection() && m_tool != PDFTool::Highlight && annotates();
    if (shown == m_highlightShown)
        return;
    m_highlightShown = shown;
    m_highlightSlide->stop();
    const double now = m_highlightSlide->currentValue().isValid()
                               ? m_highlightSlide->currentValue().toDouble()
                               : (shown ? 0.0 : 1.0);
    if (shown) {
        m_highlightButton->show();
        m_highlightButton->raise();
    }
    if (!isVisible()) {
        placeHighlightButton(shown ? 1.0 : 0.0);
        m_highlightButton->setVisible(shown);
        return;
    }
    m_highlightSlide->setStartValue(now);
    m_highlightSlide->setEndValue(shown ? 1.0 : 0.0);
    m_highlightSlide->start();
}

void PDFReaderView::placeHighlightButton(const QVariant &progress)
{
    const double p = progress.isValid() ? progress.toDouble() : (m_highlightShown ? 1.0 : 0.0);
    const QSize size = m_highlightButton->sizeHint();
    m_highlightButton->resize(size);
    const int rest = m_content->height() - 18 - size.height();
    const int hidden = m_content->height();
    m_highlightButton->move((m_content->width() - size.width()) / 2,
                            qRound(hidden + (rest - hidden) * p));
}

// ----- Saving -----

QWidget *PDFReaderView::saveNotice() const
{
    return m_saveNotice && m_saveNotice->isVisibleTo(this) ? m_saveNotice : nullptr;
}

void PDFReaderView::updateSaveNotice()
{
    const QString error = m_document ? m_document->writeError() : QString();
    const QString refused = m_document ? m_document->annotationProblem() : QString();
    if (error.isEmpty() && refused.isEmpty()) {
        if (m_saveNotice)
            m_saveNotice->hide();
        return;
    }
    if (!m_saveNotice) {
        m_saveNotice = new QWidget(m_content);
        m_saveNotice->setObjectName(QStringLiteral("pdfSaveNotice"));
        m_saveNotice->setAutoFillBackground(true);
        QPalette colors = m_saveNotice->palette();
        colors.setColor(QPalette::Window, QColor(0xFF, 0xF3, 0xBF));
        colors.setColor(QPalette::WindowText, QColor(0x5C, 0x3C, 0x00));
        m_saveNotice->setPalette(colors);
        auto *row = new QHBoxLayout(m_saveNotice);
        row->setContentsMargins(12, 6, 8, 6);
        m_saveText = new QLabel(m_saveNotice);
        m_saveText->setWordWrap(true);
        m_saveText->setFont(Typography::system(12));
        row->addWidget(m_saveText, 1);
        auto *retry = new QPushButton(tr("Riprova"), m_saveNotice);
        retry->setObjectName(QStringLiteral("pdfSaveRetry"));
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_document)
                m_document->writeNow();
        });
        row->addWidget(retry);
    }
    m_saveNotice->findChild<QPushButton *>(QStringLiteral("pdfSaveRetry"))
            ->setVisible(!error.isEmpty());
    if (error.isEmpty())
        m_saveText->setText(refused);
    else
        m_saveText->setText(tr("Le annotazioni non sono state salvate nel PDF (%1). Il file è "
                               "rimasto com'era e le annotazioni restano qui: riprovo tra poco.")
                                    .arg(error));
    m_saveNotice->setGeometry(0, 0, m_content->width(), m_saveNotice->sizeHint().height());
    m_saveNotice->show();
    m_saveNotice->raise();
}

// ----- Zoom -----

void PDFReaderView::zoomIn()
{
    if (m_pages)
        m_pages->zoomBy(1.2);
}

void PDFReaderView::zoomOut()
{
    if (m_pages)
        m_pages->zoomBy(1 / 1.2);
}

void PDFReaderView::fitWidth()
{
    if (m_pages)
        m_pages->setAutoScales(true);
}

// ----- Place -----

void PDFReaderView::restore()
{
    if (!m_pages || m_restored)
        return;
    const std::optional<PDFItem> item = m_library.item(m_id);
    if (!item)
        return;
    if (item->scale && *item->scale > 0) {
        m_pages->setAutoScales(false);
        m_pages->setScale(*item->scale);
    }
    // A PDF never read yet has no place: it starts at its first page's top.
    const bool neverRead = item->page == 0 && item->pointX == 0 && item->pointY == 0;
    if (!neverRead && item->page >= 0 && item->page < m_pages->pageCount())
        m_pages->goTo(item->page, QPointF(item->pointX, item->pointY));
    m_restored = true;
    m_controller->setPage(m_pages->currentPage());
    rememberNow();
}

void PDFReaderView::rememberNow()
{
    if (!m_restored || !m_pages)
        return;
    const std::optional<PDFPageView::Place> place = m_pages->currentPlace();
    if (!place)
        return;
    m_library.remember(m_id, place->page, place->point,
                       m_pages->autoScales() ? 0.0 : m_pages->scale());
}

// ----- Events -----

void PDFReaderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_library.touch(m_id);
}

void PDFReaderView::placeTextOptions()
{
    m_textOptionsHolder->setGeometry(0, m_content->y(), width(), m_textOptionsHolder->height());
    m_textOptionsHolder->raise();
}

void PDFReaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_textOptions->resize(width(), m_textOptions->height());
    placeTextOptions();
    placeHighlightButton(m_highlightSlide->currentValue());
    if (m_saveNotice)
        m_saveNotice->setGeometry(0, 0, m_content->width(), m_saveNotice->sizeHint().height());
}

void PDFReaderView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), PaletteEnvironment::of(this).background);
}
