/*
 * Checks which strings count as a link to a note, and how one launch of the program passes such a
 * link to another. The parsing part runs a table of URLs through NoteUrl::noteID and compares the
 * result with one fixed UUID. The channel part builds InstanceChannel objects on a socket path
 * inside a temporary folder: one listens, another on the same path sends, and the link comes out
 * as the listener's linkReceived signal.
 */
#include "app/UrlHandler.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString linkedId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

struct UrlCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores alone, as GoogleTest demands.
    const char *name;
    QString url;
    bool opens;
};

class NoteUrlParse : public ::testing::TestWithParam<UrlCase>
{
};

} // namespace

TEST_P(NoteUrlParse, AcceptsOnlyTheStrictForm)
{
    const UrlCase &c = GetParam();
    const std::optional<QUuid> parsed = NoteUrl::noteID(c.url);
    EXPECT_EQ(parsed.has_value(), c.opens) << c.url.toStdString();
    if (c.opens) {
        EXPECT_EQ(*parsed, QUuid::fromString(linkedId));
    }
}

// Scheme and host must match letter for letter, while the UUID may be in either case. It is taken
// from the last path component, so "x/" before it, a slash after it or a query does no harm.
// left(35) drops the last of the UUID's 36 characters and must make the link fail.
INSTANTIATE_TEST_SUITE_P(
        Cases, NoteUrlParse,
        ::testing::Values(
                UrlCase{"plain", QStringLiteral("plumora://note/") + linkedId, true},
                UrlCase{"lowerCaseId", QStringLiteral("plumora://note/") + linkedId.toLower(),
                        true},
                UrlCase{"lastComponent", QStringLiteral("plumora://note/x/") + linkedId, true},
                UrlCase{"trailingSlash", QStringLiteral("plumora://note/") + linkedId + u'/', true},
                UrlCase{"withQuery",
                        QStringLiteral("plumora://note/") + linkedId + QStringLiteral("?a=1"),
                        true},
                UrlCase{"otherScheme", QStringLiteral("https://note/") + linkedId, false},
                UrlCase{"schemeCase", QStringLiteral("Plumora://note/") + linkedId, false},
                UrlCase{"noScheme", QStringLiteral("note/") + linkedId, false},
                UrlCase{"otherHost", QStringLiteral("plumora://notes/") + linkedId, false},
                UrlCase{"hostCase", QStringLiteral("plumora://NOTE/") + linkedId, false},
                UrlCase{"noHost", QStringLiteral("plumora:/note/") + linkedId, false},
                UrlCase{"braces", QStringLiteral("plumora://note/{") + linkedId + u'}', false},
                UrlCase{"notUuid", QStringLiteral("plumora://note/Diario"), false},
                UrlCase{"accented", QStringLiteral("plumora://note/caffè-☕"), false},
                UrlCase{"shortUuid", QStringLiteral("plumora://note/") + linkedId.left(35), false},
                UrlCase{"noPath", QStringLiteral("plumora://note"), false},
                UrlCase{"empty", QString(), false}),
        [](const auto &info) { return std::string(info.param.name); });

TEST(InstanceChannel, HandsLinksToTheRunningProgram)
{
    // Declared before the channels, so it is destroyed after them and the folder outlasts their
    // socket.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("test.socket"));
    InstanceChannel running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy links(&running, &InstanceChannel::linkReceived);

    const QString link = QStringLiteral("plumora://note/") + linkedId;
    InstanceChannel second(name);
    // The sender waits for the running program, which answers from its
    // event loop, so the send runs from a queued call.
    bool sent = false;
    QMetaObject::invokeMethod(
            &second, [&] { sent = second.sendToRunning({link}); }, Qt::QueuedConnection);
    // The condition is tested between turns of the event loop, so once the link is counted the
    // queued call has returned and sent holds its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.count() == 1; }, 3000));
    EXPECT_TRUE(sent);
    EXPECT_EQ(links.at(0).at(0).toString(), link);
}

TEST(InstanceChannel, NobodyListeningMeansThisIsTheFirstLaunch)
{
    QTemporaryDir dir;
    InstanceChannel channel(dir.filePath(QStringLiteral("nobody.socket")));
    EXPECT_FALSE(channel.sendToRunning({QStringLiteral("plumora://note/") + linkedId}, 200));
}

TEST(InstanceChannel, SocketIsPrivateToTheUser)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("private.socket"));
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.listen());
    const QFileDevice::Permissions permissions = QFileInfo(name).permissions();
    // One of these four bits is enough to fail.
    EXPECT_FALSE(permissions
                 & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                    | QFileDevice::WriteOther));
}

TEST(InstanceChannel, TakesOverASocketLeftBehind)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("stale.socket"));
    {
        // A file in the socket's place that nobody answers on.
        QFile stale(name);
        // WriteOnly creates the file, and the end of the block closes it before the channel tries
        // the same path.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceChannel channel(name);
    EXPECT_TRUE(channel.listen());
}
