#include "onboarding/AboutPlumora.h"

#include "appearance/Brand.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(AboutPlumora, ShowsTheLogoTheVersionAndTheCreditLine)
{
    EXPECT_EQ(AboutPlumora::versionText(QStringLiteral("2.3")), QStringLiteral("Versione 2.3"));
    EXPECT_EQ(AboutPlumora::versionText(QString()), QStringLiteral("Versione 1.0"));

    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.5.6"));
    QWidget owner;
    QPointer<AboutPlumora> about = AboutPlumora::open(&owner);
    QCoreApplication::setApplicationVersion(before);
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Informazioni su Plumora"));
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("Versione 4.5.6"));
    EXPECT_NE(about->findChild<AppLogo *>(), nullptr);
    EXPECT_NE(about->findChild<MadeByOrvane *>(), nullptr);
    QStringList texts;
    for (const QLabel *label : about->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Plumora")));

    // A window of information: as wide as its title needs, without the
    // buttons that minimise and maximise, and closed by a button of words.
    EXPECT_GE(about->width(), AboutPlumora::openWidth);
    EXPECT_GE(about->width(), about->fontMetrics().horizontalAdvance(about->windowTitle()) + 120);
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    QPushButton *close = about->findChild<QPushButton *>(QStringLiteral("aboutClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Chiudi"));
    EXPECT_TRUE(close->icon().isNull());

    // Escape closes it, and the window goes away with it.
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about && about->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }));
}
