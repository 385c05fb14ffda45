#include "FeedbackFixtures.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

class FeedbackFormTest : public ::testing::Test
{
protected:
    RecordingTransport transport;
    FeedbackForm form{transport, activeTarget, &testInfo};
};

TEST_F(FeedbackFormTest, SendingNeedsMoreThanBlanks)
{
    const QList<std::pair<QString, bool>> messages = {
            {QString(), false},
            {QStringLiteral("  \n\t "), false},
            {QStringLiteral("Ciao"), true},
            {QStringLiteral("\n Ciao \n"), true},
    };
    for (const auto &[text, sendable] : messages) {
        form.setText(text);
        EXPECT_EQ(form.canSend(), sendable) << text.toStdString();
    }
    form.setText(QStringLiteral("   "));
    form.send();
    EXPECT_TRUE(transport.sent.isEmpty());
    EXPECT_FALSE(form.error());
}

TEST_F(FeedbackFormTest, WithoutAnHttpsEndpointTheMessageIsOfferedToCopyOrSave)
{
    for (const QString &endpoint :
         {QString(), QStringLiteral("http://feedback.example.org/send")}) {
        RecordingTransport quiet;
        FeedbackForm inactive(quiet, {endpoint, QStringLiteral("t")}, &testInfo);
        // The offer stands from the start; there is nothing to pass on yet.
        EXPECT_FALSE(inactive.canDeliver());
        EXPECT_TRUE(inactive.offersCopy());
        EXPECT_FALSE(inactive.canPassOn());
        EXPECT_TRUE(inactive.offerText().startsWith(FeedbackForm::notActiveText()));
        inactive.setText(QStringLiteral("Un problema"));
        EXPECT_TRUE(inactive.canPassOn());
        inactive.send();
        inactive.send();
        EXPECT_TRUE(quiet.sent.isEmpty());
        EXPECT_FALSE(inactive.error());
        EXPECT_TRUE(inactive.offersCopy());
        EXPECT_TRUE(inactive.offerText().startsWith(FeedbackForm::notActiveText()))
                << inactive.offerText().toStdString();
        EXPECT_TRUE(inactive.offerText().contains(QStringLiteral("copiare il messaggio")));
        EXPECT_EQ(FeedbackForm::notActiveText(),
                  QStringLiteral("L'invio dei feedback non è ancora attivo in questa versione."));
        EXPECT_FALSE(inactive.sending());
        EXPECT_TRUE(inactive.canSend()); // the button keeps its enabled look
    }
    // With an endpoint there is nothing to offer.
    EXPECT_TRUE(form.canDeliver());
    EXPECT_FALSE(form.offersCopy());
    form.setText(QStringLiteral("Un problema"));
    form.send();
    EXPECT_FALSE(form.offersCopy());
}

TEST_F(FeedbackFormTest, TheMessageAsTextCarriesWhatWouldHaveBeenSent)
{
    PictureFiles files;
    form.setKind(FeedbackKind::Idea);
    form.setText(QStringLiteral("  Una scorciatoia per la lavagna\nsarebbe comoda. "));
    form.setContact(QStringLiteral(" ada@example.org "));
    form.attachFiles({files.add(QStringLiteral("a.png"), {40, 30}, Qt::red)});

    EXPECT_EQ(form.messageText(), QStringLiteral("Feedback per Plumora\n"
                                                 "Tipo: Idea\n"
                                                 "Email: ada@example.org\n"
                                                 "\n"
                                                 "  Una scorciatoia per la lavagna\n"
                                                 "sarebbe comoda. \n"
                                                 "\n"
                                                 "Versione: 0.1 (?)\n"
                                                 "Dispositivo: Linux\n"
                                                 "Sistema: Debian 12\n"
                                                 "Lingua: it-IT\n"
                                                 "Immagini allegate nel modulo: 1 (non sono in "
                                                 "questo testo)\n"));

    // Without the details and the address, and without pictures.
    form.setIncludeInfo(false);
    form.setContact(QString());
    form.removeImage(0);
    EXPECT_EQ(form.messageText(), QStringLiteral("Feedback per Plumora\n"
                                                 "Tipo: Idea\n"
                                                 "\n"
                                                 "  Una scorciatoia per la lavagna\n"
                                                 "sarebbe comoda. \n"));
}

TEST_F(FeedbackFormTest, SavingTheMessageSaysWhereOrWhyNot)
{
    QTemporaryDir folder;
    form.setText(QStringLiteral("Città: Zürich ☕"));
    const QString path = folder.filePath(QStringLiteral("feedback.txt"));
    ASSERT_TRUE(form.saveText(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), form.messageText());
    EXPECT_FALSE(form.offerProblem());
    EXPECT_EQ(form.offerText(),
              QStringLiteral("Messaggio salvato in “%1”.").arg(QDir::toNativeSeparators(path)));

    // A folder in the way: nothing written, and the reason.
    EXPECT_FALSE(form.saveText(folder.path()));
    EXPECT_TRUE(form.offerProblem());
    EXPECT_TRUE(form.offerText().startsWith(QStringLiteral("Non riesco a salvare il messaggio: ")))
            << form.offerText().toStdString();

    form.copied();
    EXPECT_FALSE(form.offerProblem());
    EXPECT_TRUE(form.offerText().startsWith(QStringLiteral("Messaggio copiato negli appunti")));
}

TEST_F(FeedbackFormTest, SendsOnceAndShowsEachOutcome)
{
    form.setKind(FeedbackKind::Other);
    form.setText(QStringLiteral(" Grazie \n"));
    form.setContact(QStringLiteral("  ada@example.org "));
    form.send();
    ASSERT_EQ(transport.sent.size(), 1);
    EXPECT_EQ(transport.sent.last().endpoint, QUrl(activeTarget.endpoint));
    EXPECT_TRUE(form.sending());
    EXPECT_FALSE(form.canSend());
    form.send(); // a second press while under way sends nothing more
    EXPECT_EQ(transport.sent.size(), 1);
    const QJsonObject body = transport.lastBody();
    EXPECT_EQ(body.value("token").toString(), activeTarget.token);
    EXPECT_EQ(body.value("kind").toString(), QStringLiteral("Altro"));
    EXPECT_EQ(body.value("message").toString(), QStringLiteral(" Grazie \n"));
    EXPECT_EQ(body.value("contact").toString(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(body.value("system").toString(), QStringLiteral("Debian 12"));

    struct Case
    {
        FeedbackOutcome outcome;
        std::optional<QString> error;
    };
    const QList<Case> failures = {
            {FeedbackOutcome::NoConnection,
             QStringLiteral("Nessuna connessione: controlla la rete e riprova.")},
            {FeedbackOutcome::NotAccepted, QStringLiteral("Invio non riuscito. Riprova tra poco.")},
    };
    for (const Case &failure : failures) {
        transport.answer(failure.outcome);
        EXPECT_FALSE(form.sending());
        EXPECT_FALSE(form.sent());
        EXPECT_EQ(form.error(), failure.error);
        // Everything typed stays, so Invia can be pressed again.
        EXPECT_EQ(form.message().contact, QStringLiteral("  ada@example.org "));
        form.send();
        EXPECT_FALSE(form.error()); // cleared by the press that sends
    }
    QSignalSpy delivered(&form, &FeedbackForm::delivered);
    transport.answer(FeedbackOutcome::Delivered);
    EXPECT_TRUE(form.sent());
    EXPECT_FALSE(form.sending());
    EXPECT_FALSE(form.error());
    EXPECT_EQ(delivered.count(), 1);
    EXPECT_EQ(transport.sent.size(), 3);
}

TEST_F(FeedbackFormTest, AtMostThreePicturesAreAttached)
{
    PictureFiles files;
    form.attachFiles(
            {files.add("a.png", {40, 30}, Qt::red), files.add("b.png", {40, 30}, Qt::green)});
    ASSERT_EQ(form.message().images.size(), 2);
    form.attachFiles({files.add("c.png", {4000, 3000}, Qt::blue),
                      files.add("d.png", {40, 30}, Qt::black),
                      files.add("e.png", {40, 30}, Qt::white)});
    ASSERT_EQ(form.message().images.size(), 3);
    EXPECT_FALSE(form.canAttach());
    EXPECT_EQ(QImage::fromData(form.message().images[2]).size(), QSize(1600, 1200));

    // After the first is removed the others move up, and so do their names.
    const QByteArray second = form.message().images[1];
    form.removeImage(0);
    EXPECT_TRUE(form.canAttach());
    form.setText(QStringLiteral("Schermate"));
    form.send();
    const QJsonArray images = transport.lastBody().value("images").toArray();
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].toObject().value("name").toString(), QStringLiteral("immagine-1.jpg"));
    EXPECT_EQ(QByteArray::fromBase64(images[0].toObject().value("data").toString().toLatin1()),
              second);
    EXPECT_EQ(images[1].toObject().value("name").toString(), QStringLiteral("immagine-2.jpg"));
}

TEST_F(FeedbackFormTest, UnreadablePicturesAreLeftOutQuietly)
{
    PictureFiles files;
    form.attachFiles(
            {files.missing(), files.addBroken("x.png"), files.add("ok.png", {10, 10}, Qt::red)});
    EXPECT_EQ(form.message().images.size(), 1);
    EXPECT_FALSE(form.error());
    form.removeImage(5); // no such picture: nothing happens
    EXPECT_EQ(form.message().images.size(), 1);
}
