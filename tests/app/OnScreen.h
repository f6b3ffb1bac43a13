#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace jornix::test {

// The screen a test runs on: JORNIX_TEST_SCREEN ("1024x768") where it is set, so that one test runs again on
// other screens, else the size the test names.
inline QSize TestScreen(int width, int height)
{
    const QStringList size = qEnvironmentVariable("JORNIX_TEST_SCREEN").split(QLatin1Char('x'));
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        return QSize(size[0].toInt(), size[1].toInt());
    return QSize(width, height);
}

} // namespace jornix::test

// A test's main on a screen of a given size: the offscreen platform reads the screen from a file of its
// own, so that windows are measured against the screen a user has rather than the platform's small default.
#define JORNIX_TEST_MAIN_ON_SCREEN(TestObject, defaultWidth, defaultHeight)                                  \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        const QSize screen = jornix::test::TestScreen(defaultWidth, defaultHeight);                          \
        const int screenWidth = screen.width(), screenHeight = screen.height();                              \
        QTemporaryDir screenFolder;                                                                          \
        const QString screenFile = screenFolder.filePath(QStringLiteral("screen.json"));                     \
        QFile file(screenFile);                                                                              \
        if (file.open(QIODevice::WriteOnly))                                                                 \
            file.write(QByteArrayLiteral("{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, ") +     \
                       "\"width\": " + QByteArray::number(screenWidth) +                                     \
                       ", \"height\": " + QByteArray::number(screenHeight) +                                 \
                       ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");                       \
        file.close();                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile.toLocal8Bit());                      \
        QApplication app(argc, argv);                                                                        \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
