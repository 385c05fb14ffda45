#pragma once

#include "onboarding/FeedbackForm.h"

#include <QPushButton>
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
// Every sheet starts empty and forgets everything when it closes.
class FeedbackView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize sheetSize{480, 560};
    using ImagePicker = std::function<QStringList(QWidget *parent)>;

    // A form that sends to the program's endpoint.
    explicit FeedbackView(Settings &settings, QWidget *parent = nullptr);
    // The view takes the form over.
    FeedbackView(Settings &settings, FeedbackForm *form, QWidget *parent = nullptr);

    FeedbackForm *form() const { return m_form; }
    // Asks for picture files; the default shows the file dialog.
    void setImagePicker(ImagePicker picker) { m_pickImages = std::move(picker); }

    FeedbackKindPicker *kindPicker() const { return m_kind; }
    QPlainTextEdit *messageEdit() const { return m_message; }
    QLineEdit *contactEdit() const { return m_contact; }
    QCheckBox *infoToggle() const { return m_info; }
    QLabel *errorLabel() const { return m_error; }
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

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildSendBar(QWidget *parent);
    QWidget *buildThanks();
    void restyle();
    void refresh();
    void rebuildThumbnails();
    void pickImages();
    void dismiss();

    Settings &m_settings;
    FeedbackForm *m_form;
    ImagePicker m_pickImages;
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
class FeedbackButton : public QPushButton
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
