#include "onboarding/FeedbackView.h"
#include "FeedbackFixtures.h"
#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "onboarding/FeedbackParts.h"
#include "platform/Settings.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    EXPECT_EQ(view.width(), FeedbackView::sheetSize.width());
    EXPECT_GE(view.height(), FeedbackView::sheetSize.height());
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

namespace {

// Whether a part of the sheet shows whole, without scrolling.
bool inView(const QWidget &view, QWidget *part)
{
    if (!part->isVisible())
        return false;
    const QRect shown(part->mapTo(&view, QPoint()), part->size());
    if (!view.rect().contains(shown))
        return false;
    // Inside a scroll area it must lie within the visible viewport too.
    for (QWidget *up = part->parentWidget(); up && up != &view; up = up->parentWidget()) {
        if (up->objectName() == QLatin1String("qt_scrollarea_viewport")) {
            const QRect inViewport(part->mapTo(up, QPoint()), part->size());
            return up->rect().contains(inViewport);
        }
    }
    return true;
}

} // namespace

TEST_F(FeedbackViewTest, EveryFieldShowsWithoutScrollingAlsoWithTheErrorLine)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto everything = [this] {
        return QList<QWidget *>{view.messageEdit(), view.contactEdit(), view.infoToggle(),
                                view.sendButton(), view.footnote()};
    };
    for (QWidget *part : everything())
        EXPECT_TRUE(inView(view, part)) << part->metaObject()->className();

    type(QStringLiteral("Non si apre"));
    view.sendButton()->click();
    transport.answer(FeedbackOutcome::NoConnection);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.errorLabel()->isVisible());
    for (QWidget *part : everything())
        EXPECT_TRUE(inView(view, part)) << part->metaObject()->className();
    EXPECT_TRUE(inView(view, view.errorLabel()));
    saveShot(&view, QStringLiteral("feedback-error-line-light.png"));
}

TEST_F(FeedbackViewTest, SendAndTheFootnoteShowWholeWithoutScrolling)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (QWidget *part :
         {static_cast<QWidget *>(view.sendButton()), static_cast<QWidget *>(view.footnote())}) {
        EXPECT_TRUE(part->isVisible());
        const QRect shown(part->mapTo(&view, QPoint()), part->size());
        EXPECT_TRUE(view.rect().contains(shown)) << part->metaObject()->className();
    }
    EXPECT_GE(view.footnote()->height(), view.footnote()->heightForWidth(view.footnote()->width()));
    // Three pictures make the fields taller; the button stays in view.
    picked = {files.add("a.png", {400, 300}, Qt::red), files.add("b.png", {300, 400}, Qt::blue),
              files.add("c.png", {300, 300}, Qt::green)};
    view.addImageButton()->click();
    ASSERT_EQ(view.thumbnails().size(), 3);
    QCoreApplication::processEvents();
    const QRect send(view.sendButton()->mapTo(&view, QPoint()), view.sendButton()->size());
    EXPECT_TRUE(view.rect().contains(send));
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

TEST_F(InactiveFeedbackViewTest, OffersToCopyOrSaveTheMessage)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Nothing promises delivery, and the way to pass the message on shows
    // before anything is pressed; Invia, which could not send, is not there.
    const QString promise = QStringLiteral("arriva direttamente");
    for (const QLabel *label : view.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(promise)) << label->text().toStdString();
    EXPECT_FALSE(view.footnote()->text().contains(QStringLiteral("premi Invia")));
    EXPECT_FALSE(view.sendButton()->isVisible());
    ASSERT_TRUE(view.copyOffer()->isVisible());
    EXPECT_TRUE(view.copyOfferLabel()->text().startsWith(
            QStringLiteral("L'invio dei feedback non è ancora attivo in questa versione.")));
    EXPECT_FALSE(view.copyButton()->isEnabled()) << "nothing to copy yet";
    EXPECT_FALSE(view.saveTextButton()->isEnabled());

    type(QStringLiteral("Un problema"));
    EXPECT_TRUE(view.copyButton()->isEnabled());
    EXPECT_TRUE(view.saveTextButton()->isEnabled());
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_FALSE(view.errorLabel()->isVisible());
    EXPECT_EQ(view.copyButton()->text(), QStringLiteral("Copia il messaggio"));
    EXPECT_EQ(view.saveTextButton()->text(), QStringLiteral("Salva come testo…"));
    QCoreApplication::processEvents();
    for (QWidget *part :
         {static_cast<QWidget *>(view.copyButton()), static_cast<QWidget *>(view.saveTextButton()),
          static_cast<QWidget *>(view.infoToggle()), static_cast<QWidget *>(view.footnote())})
        EXPECT_TRUE(inView(view, part)) << part->metaObject()->className();
    saveShot(&view, QStringLiteral("feedback-not-active-dark.png"));

    QGuiApplication::clipboard()->clear();
    view.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.form()->messageText());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Un problema")));
    EXPECT_TRUE(view.copyOfferLabel()->text().startsWith(
            QStringLiteral("Messaggio copiato negli appunti")));

    QTemporaryDir folder;
    QString proposed;
    view.setTextFilePicker([&](QWidget *, const QString &name) {
        proposed = name;
        return folder.filePath(name);
    });
    view.saveTextButton()->click();
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Plumora-feedback-")));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".txt")));
    QFile saved(folder.filePath(proposed));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), view.form()->messageText());
    EXPECT_TRUE(view.copyOfferLabel()->text().startsWith(QStringLiteral("Messaggio salvato in")));

    // A cancelled dialog changes nothing.
    view.setTextFilePicker([](QWidget *, const QString &) { return QString(); });
    const QString said = view.copyOfferLabel()->text();
    view.saveTextButton()->click();
    EXPECT_EQ(view.copyOfferLabel()->text(), said);
}

// The form is a sheet inside the button's window, and leaves it at Escape.
TEST(FeedbackButton, OpensTheFormAsASheetOfItsWindow)
{
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    RecordingTransport transport;
    QWidget window;
    window.resize(700, 560);
    auto *button = new FeedbackButton(settings, &window);
    EXPECT_EQ(button->text(), QStringLiteral("Invia un feedback o segnala un problema"));
    button->setSheetFactory([&](QWidget *parent) {
        return new FeedbackView(settings, new FeedbackForm(transport, activeTarget, &testInfo),
                                parent);
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->click();
    auto *dialog = window.findChild<QDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_NE(WindowSheet::of(dialog), nullptr);
    EXPECT_TRUE(window.rect().contains(dialog->geometry()));
    auto *sheet = dialog->findChild<FeedbackView *>();
    ASSERT_NE(sheet, nullptr);
    sheet->closeButton()->click();
    EXPECT_FALSE(dialog->isVisible());

    button->click();
    const QList<QDialog *> dialogs = window.findChildren<QDialog *>();
    QDialog *again = dialogs.last();
    ASSERT_TRUE(again->isVisible());
    ASSERT_TRUE(
            QTest::qWaitFor([again] { return again->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
}
