#pragma once

#include "onboarding/FeedbackMessage.h"
#include "onboarding/FeedbackTransport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The state of one feedback form, from the first keystroke to the thanks:
// what is typed and attached, whether a message is under way or arrived,
// and the error line. Nothing of it is kept once the form closes.
class FeedbackForm : public QObject
{
    Q_OBJECT

public:
    struct Target
    {
        QString endpoint;
        QString token;
    };

    // The program's endpoint and token, the shared transport and this
    // system's description.
    explicit FeedbackForm(QObject *parent = nullptr);
    FeedbackForm(FeedbackTransport &transport, Target target, std::function<FeedbackInfo()> info,
                 QObject *parent = nullptr);

    const FeedbackMessage &message() const { return m_message; }
    void setKind(FeedbackKind kind);
    void setText(const QString &text);
    void setContact(const QString &contact);
    void setIncludeInfo(bool include);

    // Converts and attaches image files in order, leaving out those that
    // cannot be read or decoded and every one past the third.
    void attachFiles(const QStringList &paths);
    void attachImage(const QByteArray &fileBytes);
    void removeImage(qsizetype index);
    bool canAttach() const { return m_message.images.size() < FeedbackImages::maxCount; }

    bool sending() const { return m_sending; }
    bool sent() const { return m_sent; }
    std::optional<QString> error() const { return m_error; }
    // Not sending, and a message that is more than blanks.
    bool canSend() const;

    // Whether there is an address to send the message to.
    bool canDeliver() const;
    // Sends the message when it can. Without a usable endpoint nothing is
    // ever sent.
    void send();

    // Whether the form offers to copy or save the message, which it does
    // from the start when there is no address to send it to.
    bool offersCopy() const { return !canDeliver(); }
    // Whether the message can be copied or saved: it is more than blanks.
    bool canPassOn() const;
    // What the offer's line says: what to do, or what was done.
    QString offerText() const { return m_offerText; }
    bool offerProblem() const { return m_offerProblem; }
    // The message with its details, as text.
    QString messageText() const;
    // The message was put on the clipboard.
    void copied();
    // Writes the message as UTF-8 text to path and says how it went.
    bool saveText(const QString &path);

    static QString notActiveText();
    // What the form without an address says it does with the message.
    static QString passOnText();
    static QString noConnectionText();
    static QString notAcceptedText();

Q_SIGNALS:
    void changed();
    // The message arrived: the form gives way to the thanks.
    void delivered();

private:
    void finish(FeedbackOutcome outcome);

    FeedbackTransport &m_transport;
    Target m_target;
    std::function<FeedbackInfo()> m_info;
    FeedbackMessage m_message;
    bool m_sending = false;
    bool m_sent = false;
    std::optional<QString> m_error;
    QString m_offerText;
    bool m_offerProblem = false;
};
