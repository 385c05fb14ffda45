#pragma once

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Saves a picture of the widget in the folder CTest names, once the fades
// inside it have ended.
inline void saveShot(QWidget *widget, const QString &name)
{
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !widget->findChild<QWidget *>(QStringLiteral("fadeCover")); }));
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
    ASSERT_FALSE(folder.isEmpty()) << "PLUMORA_TEST_OUTPUT is not set";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(widget->grab().save(QDir(folder).filePath(name)));
}
