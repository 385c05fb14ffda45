#pragma once

#include "appearance/ButtonStyles.h"
#include "onboarding/FeedbackForm.h"

#include <QWidget>

#include <functional>

class FeedbackAddTile;
class FeedbackBarButton;
class FeedbackCloseButton;
class FeedbackKindPicker;
class FeedbackThumbnail;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class Settings;

// The feedback sheet: the kind of message, the message, up to three
// pictures, an optional e-mail address and the choice to describe the
// program and the system; then the thanks once the message has arrived.
// Without an endpoint to send to, Invia offers to copy the message or save
// it as text instead. Every sheet starts empty and forgets everything when
// it closes.
//
// The sheet is as tall as its fields, at least sheetSize and at most the
// screen, so that every field shows without scrolling where there is room.
class FeedbackView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize sheetSize{480, 560};
    using ImagePicker = std::function<QStringList(QWidget *parent)>;
    // Asks where to save the message as text, proposing a name; empty when
    // cancelled.
    using TextFilePicker = std::function<QString(QWidget *parent, const QString &proposedName)>;

    // A form that sends to the program's endpoint.
    explicit FeedbackView(Settings &settings, QWidget *parent = nullptr);
    // The view takes the form over.
    FeedbackView(Settings &settings, FeedbackForm *form, QWidget *parent = nullptr);

    FeedbackForm *form() const { return m_form; }
    // Asks for picture files; the default shows the file dialog.
    void setImagePicker(ImagePicker picker) { m_pickImages = std::move(picker); }
    // Asks where to save the message; the default shows the file dialog.
    void setTextFilePicker(TextFilePicker picker) { m_pickTextFile = std::move(picker); }

    FeedbackKindPicker *kindPicker() const { return m_kind; }
    QPlainTextEdit *messageEdit() const { return m_message; }
    QLineEdit *contactEdit() const { return m_contact; }
    QCheckBox *infoToggle() const { return m_info; }
    QLabel *errorLabel() const { return m_error; }
    // The offer shown when Invia finds nowhere to send: its line and its
    // two buttons.
    QWidget *copyOffer() const { return m_offer; }
    QLabel *copyOfferLabel() const { return m_offerText; }
    QuietButton *copyButton() const { return m_copy; }
    QuietButton *saveTextButton() const { return m_saveText; }
    FeedbackBarButton *sendButton() const { return m_send; }
    QLabel *footnote() const { return m_footnote; }
    FeedbackAddTile *addImageButton() const { return m_addImage; }
    QList<FeedbackThumbnail *> thumbnails() const { return m_thumbnails; }
    FeedbackCloseButton *closeButton() const { return m_close; }
    QWidget *thanksPage() const { return m_thanks; }
    FeedbackBarButton *doneButton() const { return m_done; }
    bool showsThanks() const;

Q_SIGNALS:
    // The sheet asks to be closed (close button or "Fine").
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildSendBar(QWidget *parent);
    QWidget *buildCopyOffer(QWidget *parent);
    // Grows or shrinks the sheet to the height its fields need.
    void fitHeight();
    void copyMessage();
    void saveMessage();
    QWidget *buildThanks();
    void restyle();
    void refresh();
    void rebuildThumbnails();
    void pickImages();
    void dismiss();

    Settings &m_settings;
    FeedbackForm *m_form;
    ImagePicker m_pickImages;
    TextFilePicker m_pickTextFile;
    QWidget *m_header = nullptr;
    QWidget *m_fields = nullptr;
    QWidget *m_sendBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    FeedbackCloseButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_intro = nullptr;
    FeedbackKindPicker *m_kind = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QHBoxLayout *m_imagesRow = nullptr;
    QList<FeedbackThumbnail *> m_thumbnails;
    QList<QByteArray> m_shownImages;
    FeedbackAddTile *m_addImage = nullptr;
    QLineEdit *m_contact = nullptr;
    QCheckBox *m_info = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_offer = nullptr;
    QLabel *m_offerText = nullptr;
    QuietButton *m_copy = nullptr;
    QuietButton *m_saveText = nullptr;
    FeedbackBarButton *m_send = nullptr;
    QLabel *m_footnote = nullptr;
    QWidget *m_thanks = nullptr;
    QLabel *m_thanksIcon = nullptr;
    QLabel *m_thanksTitle = nullptr;
    QLabel *m_thanksText = nullptr;
    FeedbackBarButton *m_done = nullptr;
};

// "Invia un feedback o segnala un problema": opens the feedback sheet in a
// window of its own.
class FeedbackButton : public QuietButton
{
    Q_OBJECT

public:
    explicit FeedbackButton(Settings &settings, QWidget *parent = nullptr);
    // Builds the sheet each time the button opens it; tests give their own.
    void setSheetFactory(std::function<FeedbackView *(QWidget *parent)> factory)
    {
        m_factory = std::move(factory);
    }

private:
    void open();

    std::function<FeedbackView *(QWidget *parent)> m_factory;
};
