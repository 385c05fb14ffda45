#include "onboarding/FeedbackForm.h"

#include "onboarding/FeedbackConfig.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>

FeedbackForm::FeedbackForm(QObject *parent)
    : FeedbackForm(NetworkFeedbackTransport::shared(),
                   {FeedbackConfig::endpoint(), FeedbackConfig::token()}, &FeedbackInfo::current,
                   parent)
{ }

FeedbackForm::FeedbackForm(FeedbackTransport &transport, Target target,
                           std::function<FeedbackInfo()> info, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_target(std::move(target))
    , m_info(std::move(info))
{
    if (!canDeliver())
        m_offerText = notActiveText() + u' ' + passOnText();
}

QString FeedbackForm::notActiveText()
{
    return QCoreApplication::translate(
            "FeedbackView", "L'invio dei feedback non è ancora attivo in questa versione.");
}

QString FeedbackForm::passOnText()
{
    return QCoreApplication::translate(
            "FeedbackView", "Plumora non lo invia: puoi copiare il messaggio, con i dettagli, o "
                            "salvarlo in un file "
                            "di testo, e farlo arrivare a chi sviluppa Plumora come preferisci.");
}

QString FeedbackForm::noConnectionText()
{
    return QCoreApplication::translate("FeedbackView",
                                       "Nessuna connessione: controlla la rete e riprova.");
}

QString FeedbackForm::notAcceptedText()
{
    return QCoreApplication::translate("FeedbackView", "Invio non riuscito. Riprova tra poco.");
}

void FeedbackForm::setKind(FeedbackKind kind)
{
    m_message.kind = kind;
    Q_EMIT changed();
}

void FeedbackForm::setText(const QString &text)
{
    m_message.message = text;
    Q_EMIT changed();
}

void FeedbackForm::setContact(const QString &contact)
{
    m_message.contact = contact;
    Q_EMIT changed();
}

void FeedbackForm::setIncludeInfo(bool include)
{
    m_message.includeInfo = include;
    Q_EMIT changed();
}

void FeedbackForm::attachFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!canAttach())
            break;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            attachImage(file.readAll());
    }
}

void FeedbackForm::attachImage(const QByteArray &fileBytes)
{
    if (!canAttach())
        return;
    if (const std::optional<QByteArray> jpeg = FeedbackImages::jpeg(fileBytes)) {
        m_message.images.append(*jpeg);
        Q_EMIT changed();
    }
}

void FeedbackForm::removeImage(qsizetype index)
{
    if (index < 0 || index >= m_message.images.size())
        return;
    m_message.images.removeAt(index);
    Q_EMIT changed();
}

bool FeedbackForm::canSend() const
{
    return !m_sending && canPassOn();
}

bool FeedbackForm::canPassOn() const
{
    return !m_message.message.trimmed().isEmpty();
}

bool FeedbackForm::canDeliver() const
{
    return FeedbackConfig::isActive(m_target.endpoint);
}

void FeedbackForm::send()
{
    if (m_sending || !canPassOn() || !canDeliver())
        return;
    m_error.reset();
    m_sending = true;
    Q_EMIT changed();
    const QByteArray body = FeedbackRequest::body(m_message, m_target.token, m_info());
    // The transport may outlive the form: a late answer finds no one.
    QPointer<FeedbackForm> self(this);
    m_transport.send(QUrl(m_target.endpoint), body, [self](FeedbackOutcome outcome) {
        if (self)
            self->finish(outcome);
    });
}

QString FeedbackForm::messageText() const
{
    return FeedbackRequest::plainText(m_message, m_info());
}

void FeedbackForm::copied()
{
    m_offerProblem = false;
    m_offerText = QCoreApplication::translate(
            "FeedbackView",
            "Messaggio copiato negli appunti, con i dettagli: incollalo dove vuoi.");
    Q_EMIT changed();
}

bool FeedbackForm::saveText(const QString &path)
{
    QString error;
    const bool saved = FileAccess::writeAtomically(path, messageText().toUtf8(), &error);
    m_offerProblem = !saved;
    m_offerText = saved ? QCoreApplication::translate("FeedbackView", "Messaggio salvato in “%1”.")
                                  .arg(QDir::toNativeSeparators(path))
                        : QCoreApplication::translate("FeedbackView",
                                                      "Non riesco a salvare il messaggio: %1")
                                  .arg(error);
    Q_EMIT changed();
    return saved;
}

void FeedbackForm::finish(FeedbackOutcome outcome)
{
    m_sending = false;
    switch (outcome) {
    case FeedbackOutcome::Delivered:
        m_sent = true;
        break;
    case FeedbackOutcome::NoConnection:
        m_error = noConnectionText();
        break;
    case FeedbackOutcome::NotAccepted:
        m_error = notAcceptedText();
        break;
    }
    Q_EMIT changed();
    if (m_sent)
        Q_EMIT delivered();
}
