#include "onboarding/FeedbackView.h"
#include "FeedbackFixtures.h"
#include "appearance/Theme.h"
#include "onboarding/FeedbackParts.h"
#include "platform/Settings.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

class FeedbackViewTest : public ::testing::Test
{
protected:
    explicit FeedbackViewTest(FeedbackForm::Target target = activeTarget)
        : view(settings, new FeedbackForm(transport, std::move(target), &testInfo))
    {
        PaletteEnvironment::set(&view, Palette::qLight());
        view.setImagePicker([this](QWidget *) { return picked; });
        view.show();
    }

    void type(const QString &text) { view.messageEdit()->setPlainText(text); }

    Settings settings{std::make_unique<MemorySettingsBackend>()};
    RecordingTransport transport;
    FeedbackView view;
    PictureFiles files;
    QStringList picked;
};

TEST_F(FeedbackViewTest, StartsEmptyWithTheBugPlaceholder)
{
    EXPECT_EQ(view.size(), FeedbackView::sheetSize);
    EXPECT_TRUE(view.messageEdit()->toPlainText().isEmpty());
    EXPECT_EQ(view.messageEdit()->placeholderText(),
              QStringLiteral("Cosa è successo? Cosa ti aspettavi invece?"));
    EXPECT_TRUE(view.infoToggle()->isChecked());
    EXPECT_FALSE(view.sendButton()->isEnabled());
    EXPECT_FALSE(view.errorLabel()->isVisible());
    EXPECT_TRUE(view.addImageButton()->isVisible());

    view.kindPicker()->segment(FeedbackKind::Idea)->click();
    EXPECT_EQ(view.form()->message().kind, FeedbackKind::Idea);
    EXPECT_EQ(view.messageEdit()->placeholderText(),
              QStringLiteral("Scrivi qui il tuo messaggio…"));

    type(QStringLiteral(" \n "));
    EXPECT_FALSE(view.sendButton()->isEnabled());
    type(QStringLiteral("Un'idea"));
    EXPECT_TRUE(view.sendButton()->isEnabled());
    saveShot(&view, QStringLiteral("feedback-form-light.png"));
}

TEST_F(FeedbackViewTest, TheAddTileGoesAtThreePicturesAndComesBack)
{
    picked = {files.add("a.png", {800, 600}, QColor(0xF3B49B)),
              files.add("b.png", {600, 800}, QColor(0xADCDE6))};
    view.addImageButton()->click();
    EXPECT_EQ(view.thumbnails().size(), 2);
    picked = {files.add("c.png", {500, 500}, QColor(0xBCD3A0)),
              files.add("d.png", {500, 500}, Qt::black), files.add("e.png", {500, 500}, Qt::white)};
    view.addImageButton()->click();
    ASSERT_EQ(view.thumbnails().size(), 3);
    EXPECT_FALSE(view.addImageButton()->isVisible());
    EXPECT_TRUE(view.thumbnails()[0]->decoded());
    type(QStringLiteral("Il pulsante Esporta non risponde dopo aver scelto la cartella."));
    view.contactEdit()->setText(QStringLiteral("ada@example.org"));
    QCoreApplication::processEvents();
    saveShot(&view, QStringLiteral("feedback-form-images-light.png"));

    view.thumbnails()[1]->removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.thumbnails().size(), 2);
    EXPECT_EQ(view.form()->message().images.size(), 2);
    EXPECT_TRUE(view.addImageButton()->isVisible());
}

TEST_F(FeedbackViewTest, SendingThenThanks)
{
    type(QStringLiteral("Funziona tutto, grazie!"));
    view.contactEdit()->setText(QStringLiteral(" ada@example.org "));
    view.infoToggle()->click();
    view.sendButton()->click();
    ASSERT_EQ(transport.sent.size(), 1);
    EXPECT_FALSE(transport.lastBody().contains(QStringLiteral("system")));
    EXPECT_TRUE(view.sendButton()->isBusy());
    EXPECT_EQ(view.sendButton()->text(), QStringLiteral("Invio…"));
    EXPECT_FALSE(view.sendButton()->isEnabled());
    saveShot(&view, QStringLiteral("feedback-sending-light.png"));

    transport.answer(FeedbackOutcome::NoConnection);
    EXPECT_TRUE(view.errorLabel()->isVisible());
    EXPECT_EQ(view.errorLabel()->text(),
              QStringLiteral("Nessuna connessione: controlla la rete e riprova."));
    EXPECT_EQ(view.sendButton()->text(), QStringLiteral("Invia"));
    saveShot(&view, QStringLiteral("feedback-no-connection-light.png"));

    view.sendButton()->click();
    transport.answer(FeedbackOutcome::Delivered);
    EXPECT_TRUE(view.showsThanks());
    saveShot(&view, QStringLiteral("feedback-thanks-light.png"));
    QSignalSpy dismissed(&view, &FeedbackView::dismissed);
    view.doneButton()->click();
    EXPECT_EQ(dismissed.count(), 1);
}

class InactiveFeedbackViewTest : public FeedbackViewTest
{
protected:
    InactiveFeedbackViewTest()
        : FeedbackViewTest({QString(), QString()})
    {
        PaletteEnvironment::set(&view, Palette::qDark());
    }
};

TEST_F(InactiveFeedbackViewTest, SaysSendingIsNotActive)
{
    type(QStringLiteral("Un problema"));
    view.sendButton()->click();
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_TRUE(view.errorLabel()->isVisible());
    EXPECT_EQ(view.errorLabel()->text(),
              QStringLiteral("L'invio dei feedback non è ancora attivo in questa versione."));
    EXPECT_TRUE(view.sendButton()->isEnabled());
    saveShot(&view, QStringLiteral("feedback-not-active-dark.png"));
}

TEST(FeedbackButton, OpensTheSheetInAWindowOfItsOwn)
{
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    RecordingTransport transport;
    QWidget window;
    auto *button = new FeedbackButton(settings, &window);
    EXPECT_EQ(button->text(), QStringLiteral("Invia un feedback o segnala un problema"));
    button->setSheetFactory([&](QWidget *parent) {
        return new FeedbackView(settings, new FeedbackForm(transport, activeTarget, &testInfo),
                                parent);
    });
    window.show();
    button->click();
    auto *dialog = window.findChild<QDialog *>();
    ASSERT_NE(dialog, nullptr);
    auto *sheet = dialog->findChild<FeedbackView *>();
    ASSERT_NE(sheet, nullptr);
    sheet->closeButton()->click();
    EXPECT_FALSE(dialog->isVisible());
}
