#include "onboarding/FeedbackView.h"

#include "appearance/Animations.h"
#include "appearance/FileChooser.h"
#include "appearance/Icons.h"
#include "appearance/TextTabOut.h"
#include "appearance/Theme.h"
#include "appearance/ThinScrollBars.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"
#include "onboarding/FeedbackParts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Room left on the screen around the sheet's window.
constexpr int screenMargin = 60;

QString colorText(QColor color, qreal opacity = 1)
{
    color.setAlphaF(color.alphaF() * opacity);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alphaF());
}

QLabel *wrappedLabel(const QString &text, qreal size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Typography::system(size));
    return label;
}

QString pickTextFile(QWidget *parent, const QString &proposedName)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return FileChooser::saveFile(parent,
                                 QCoreApplication::translate("FeedbackView", "Salva il messaggio"),
                                 QDir(folder).filePath(proposedName),
                                 QCoreApplication::translate("FeedbackView", "Testo")
                                         + QStringLiteral(" (*.txt)"),
                                 QStringLiteral("txt"))
            .value_or(QString());
}

QStringList pickImageFiles(QWidget *parent)
{
    return FileChooser::openFiles(
            parent, QCoreApplication::translate("FeedbackView", "Scegli le immagini"),
            QCoreApplication::translate("FeedbackView", "Immagini")
                    + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"));
}

} // namespace

FeedbackView::FeedbackView(Settings &settings, QWidget *parent)
    : FeedbackView(settings, new FeedbackForm, parent)
{ }

FeedbackView::FeedbackView(Settings &settings, FeedbackForm *form, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_form(form)
    , m_pickImages(&pickImageFiles)
    , m_pickTextFile(&pickTextFile)
{
    m_form->setParent(this);
    setObjectName(QStringLiteral("FeedbackView"));
    setFixedSize(sheetSize);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = buildHeader();
    column->addWidget(m_header);
    m_pages = new QStackedWidget(this);
    // The fields scroll only when the screen is too short for all of them;
    // the send button and the footnote below them stay in view.
    auto *formPage = new QWidget(m_pages);
    auto *formColumn = new QVBoxLayout(formPage);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    auto *scroll = new QScrollArea(formPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fields = buildForm();
    scroll->setWidget(m_fields);
    scroll->viewport()->setAutoFillBackground(false);
    m_fields->setAutoFillBackground(false);
    ThinScrollBars::apply(scroll);
    formColumn->addWidget(scroll, 1);
    m_sendBar = buildSendBar(formPage);
    formColumn->addWidget(m_sendBar);
    m_pages->addWidget(formPage);
    m_pages->addWidget(buildThanks());
    column->addWidget(m_pages, 1);

    connect(m_form, &FeedbackForm::changed, this, &FeedbackView::refresh);
    connect(m_form, &FeedbackForm::delivered, this, [this] {
        m_pages->setCurrentWidget(m_thanks);
        Animation::fadeIn(m_thanks, PaletteEnvironment::of(this).background,
                          Animation::plumora(m_settings));
    });
    restyle();
    refresh();
}

QWidget *FeedbackView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 18, 20, 10);
    m_title = new QLabel(tr("Invia un feedback"), header);
    m_title->setFont(Typography::cozy(20, QFont::DemiBold, FontStyle::Serif));
    row->addWidget(m_title);
    row->addStretch(1);
    m_close = new FeedbackCloseButton(header);
    row->addWidget(m_close);
    connect(m_close, &QAbstractButton::clicked, this, &FeedbackView::dismiss);
    return header;
}

QWidget *FeedbackView::buildForm()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 4, 20, 6);
    column->setSpacing(16);

    // Without an address to send to, the sheet never promises delivery.
    m_intro = wrappedLabel(m_form->canDeliver()
                                   ? tr("Segnala un problema o proponi un'idea: arriva "
                                        "direttamente a chi sviluppa Plumora.")
                                   : tr("Segnala un problema o proponi un'idea: scrivilo qui, poi "
                                        "copialo o salvalo per farlo arrivare a chi sviluppa "
                                        "Plumora."),
                           13, page);
    column->addWidget(m_intro);

    m_kind = new FeedbackKindPicker(page);
    column->addWidget(m_kind);
    connect(m_kind, &FeedbackKindPicker::kindChosen, m_form, &FeedbackForm::setKind);

    auto *messageBox = new FeedbackField(12, page);
    messageBox->setMinimumHeight(150);
    auto *messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(8, 8, 8, 8);
    m_message = new QPlainTextEdit(messageBox);
    // The box asks for its least height and takes whatever room is left.
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setFont(Typography::system(14));
    m_message->viewport()->setAutoFillBackground(false);
    m_message->setAccessibleName(tr("Messaggio"));
    TextTabOut::install(m_message);
    messageLayout->addWidget(m_message);
    column->addWidget(messageBox, 1);
    connect(m_message, &QPlainTextEdit::textChanged, this,
            [this] { m_form->setText(m_message->toPlainText()); });

    auto *images = new QWidget(page);
    m_imagesRow = new QHBoxLayout(images);
    m_imagesRow->setContentsMargins(0, 0, 0, 0);
    m_imagesRow->setSpacing(8);
    m_addImage = new FeedbackAddTile(images);
    m_imagesRow->addWidget(m_addImage);
    m_imagesRow->addStretch(1);
    column->addWidget(images);
    connect(m_addImage, &QAbstractButton::clicked, this, &FeedbackView::pickImages);

    auto *contactBlock = new QVBoxLayout;
    contactBlock->setSpacing(6);
    auto *contactBox = new FeedbackField(10, page);
    contactBox->setFixedHeight(40);
    auto *contactLayout = new QHBoxLayout(contactBox);
    contactLayout->setContentsMargins(12, 0, 12, 0);
    m_contact = new QLineEdit(contactBox);
    m_contact->setFrame(false);
    m_contact->setFont(Typography::system(14));
    m_contact->setPlaceholderText(tr("La tua email (facoltativa, per una risposta)"));
    m_contact->setAccessibleName(m_contact->placeholderText());
    contactLayout->addWidget(m_contact);
    contactBlock->addWidget(contactBox);
    m_info = new QCheckBox(tr("Includi versione dell'app e del sistema"), page);
    m_info->setFont(Typography::system(13));
    m_info->setChecked(true);
    contactBlock->addWidget(m_info);
    column->addLayout(contactBlock);
    connect(m_contact, &QLineEdit::textChanged, m_form, &FeedbackForm::setContact);
    connect(m_info, &QCheckBox::toggled, m_form, &FeedbackForm::setIncludeInfo);

    return page;
}

QWidget *FeedbackView::buildSendBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(20, 10, 20, 16);
    column->setSpacing(10);

    m_error = wrappedLabel(QString(), 12.5, bar);
    m_error->setAccessibleName(tr("Errore"));
    column->addWidget(m_error);
    column->addWidget(buildCopyOffer(bar));

    m_send = new FeedbackBarButton(tr("Invia"), bar);
    column->addWidget(m_send);
    connect(m_send, &QAbstractButton::clicked, m_form, &FeedbackForm::send);

    m_send->setVisible(m_form->canDeliver());

    m_footnote = wrappedLabel(m_form->canDeliver()
                                      ? tr("Il messaggio viene inviato solo quando premi Invia. Il "
                                           "tuo indirizzo email resta privato e serve solo per "
                                           "risponderti.")
                                      : tr("Plumora non invia nulla: il messaggio e la tua email "
                                           "restano su questo computer finché non li copi o li "
                                           "salvi tu."),
                              11.5, bar);
    column->addWidget(m_footnote);
    return bar;
}

QWidget *FeedbackView::buildCopyOffer(QWidget *parent)
{
    m_offer = new QWidget(parent);
    auto *column = new QVBoxLayout(m_offer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_offerText = wrappedLabel(QString(), 12.5, m_offer);
    m_offerText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_offerText);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_copy = new QuietButton(tr("Copia il messaggio"), m_settings, m_offer);
    m_copy->setSymbol(QStringLiteral("doc.on.doc"));
    m_saveText = new QuietButton(tr("Salva come testo…"), m_settings, m_offer);
    m_saveText->setSymbol(QStringLiteral("square.and.arrow.down"));
    row->addWidget(m_copy);
    row->addWidget(m_saveText);
    row->addStretch(1);
    column->addLayout(row);
    connect(m_copy, &QAbstractButton::clicked, this, &FeedbackView::copyMessage);
    connect(m_saveText, &QAbstractButton::clicked, this, &FeedbackView::saveMessage);
    m_offer->hide();
    return m_offer;
}

void FeedbackView::copyMessage()
{
    QGuiApplication::clipboard()->setText(m_form->messageText());
    m_form->copied();
}

void FeedbackView::saveMessage()
{
    if (!m_pickTextFile)
        return;
    const QString name = QStringLiteral("Plumora-feedback-")
                         + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".txt");
    const QString path = m_pickTextFile(this, name);
    if (!path.isEmpty())
        m_form->saveText(path);
}

QWidget *FeedbackView::buildThanks()
{
    m_thanks = new QWidget;
    auto *column = new QVBoxLayout(m_thanks);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    m_thanksIcon = new QLabel(m_thanks);
    m_thanksIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_thanksIcon);
    m_thanksTitle = new QLabel(tr("Grazie!"), m_thanks);
    m_thanksTitle->setAlignment(Qt::AlignCenter);
    m_thanksTitle->setFont(Typography::cozy(24, QFont::DemiBold, FontStyle::Serif));
    column->addWidget(m_thanksTitle);
    m_thanksText = wrappedLabel(tr("Il tuo messaggio è arrivato. Ogni segnalazione aiuta a "
                                   "migliorare Plumora."),
                                14, m_thanks);
    m_thanksText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_thanksText);
    column->addStretch(1);
    m_done = new FeedbackBarButton(tr("Fine"), m_thanks);
    column->addWidget(m_done);
    connect(m_done, &QAbstractButton::clicked, this, &FeedbackView::dismiss);
    return m_thanks;
}

bool FeedbackView::showsThanks() const
{
    return m_pages->currentWidget() == m_thanks;
}

void FeedbackView::restyle()
{
    const Palette palette = PaletteEnvironment::of(this);
    const auto color = [](QLabel *label, const QString &css) {
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css));
    };
    color(m_title, colorText(palette.text));
    color(m_intro, colorText(palette.secondary));
    color(m_error, QStringLiteral("red"));
    color(m_offerText, m_form->offerProblem() ? QStringLiteral("red") : colorText(palette.text));
    color(m_footnote, colorText(palette.secondary, 0.85));
    color(m_thanksTitle, colorText(palette.text));
    color(m_thanksText, colorText(palette.secondary));
    m_thanksIcon->setPixmap(Icons::pixmap(QStringLiteral("checkmark.seal.fill"), palette.accent, 44,
                                          devicePixelRatioF()));
    const QString field =
            QStringLiteral("background: transparent; color: %1;").arg(colorText(palette.text));
    m_message->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(field));
    m_contact->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(field));
    QPalette placeholders = m_message->palette();
    QColor hint = palette.secondary;
    hint.setAlphaF(0.7);
    placeholders.setColor(QPalette::PlaceholderText, hint);
    m_message->setPalette(placeholders);
    m_contact->setPalette(placeholders);
    m_info->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(colorText(palette.text)));
}

void FeedbackView::refresh()
{
    const FeedbackMessage &message = m_form->message();
    m_kind->setKind(message.kind);
    m_message->setPlaceholderText(FeedbackKinds::placeholder(message.kind));
    if (message.images != m_shownImages)
        rebuildThumbnails();
    m_addImage->setVisible(m_form->canAttach());
    m_fields->layout()->activate();
    const std::optional<QString> error = m_form->error();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_send->setEnabled(m_form->canSend());
    m_send->setBusy(m_form->sending());
    m_send->setText(m_form->sending() ? tr("Invio…") : tr("Invia"));
    m_offer->setVisible(m_form->offersCopy());
    m_copy->setEnabled(m_form->canPassOn());
    m_saveText->setEnabled(m_form->canPassOn());
    if (m_offerText->text() != m_form->offerText()) {
        m_offerText->setText(m_form->offerText());
        restyle();
    }
    fitHeight();
}

void FeedbackView::fitHeight()
{
    const int width = sheetSize.width();
    const auto heightOf = [width](QWidget *part) {
        return part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
    };
    int wanted = heightOf(m_header) + heightOf(m_fields) + heightOf(m_sendBar);
    if (const QScreen *shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().height() - screenMargin);
    wanted = std::max(wanted, sheetSize.height());
    if (height() != wanted)
        setFixedHeight(wanted);
}

void FeedbackView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitHeight(); // the screen is known now
}

void FeedbackView::rebuildThumbnails()
{
    // A thumbnail may be the one whose remove button is being clicked.
    for (FeedbackThumbnail *thumbnail : std::as_const(m_thumbnails)) {
        thumbnail->hide();
        thumbnail->deleteLater();
    }
    m_thumbnails.clear();
    m_shownImages = m_form->message().images;
    for (qsizetype i = 0; i < m_shownImages.size(); ++i) {
        auto *thumbnail = new FeedbackThumbnail(m_shownImages[i], m_addImage->parentWidget());
        m_imagesRow->insertWidget(int(i), thumbnail);
        connect(thumbnail, &FeedbackThumbnail::removeRequested, this,
                [this, thumbnail] { m_form->removeImage(m_thumbnails.indexOf(thumbnail)); });
        m_thumbnails.append(thumbnail);
    }
}

void FeedbackView::pickImages()
{
    if (m_pickImages)
        m_form->attachFiles(m_pickImages(this));
}

void FeedbackView::dismiss()
{
    Q_EMIT dismissed();
    if (auto *dialog = qobject_cast<QDialog *>(WindowSheet::host(this)))
        dialog->reject();
}

void FeedbackView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).background);
}

void FeedbackView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_thanksIcon)
        restyle();
}

FeedbackButton::FeedbackButton(Settings &settings, QWidget *parent)
    : QuietButton(tr("Invia un feedback o segnala un problema"), settings, parent)
    , m_factory(
              [&settings](QWidget *sheetParent) { return new FeedbackView(settings, sheetParent); })
{
    setSymbol(QStringLiteral("envelope"));
    connect(this, &QPushButton::clicked, this, &FeedbackButton::open);
}

void FeedbackButton::open()
{
    // A sheet of the window the button is in; it follows the form's height
    // as its fields grow, as far as the window leaves room.
    QDialog *dialog = WindowSheet::create(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Invia un feedback"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_factory(dialog));
    dialog->open();
}
