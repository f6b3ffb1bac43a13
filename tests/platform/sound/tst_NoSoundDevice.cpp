#include "platform/sound/DesktopSoundDevice.h"

#include "platform/sound/WaveFixtures.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>

using namespace jornix;
using namespace jornix::test;

// Run where no sound server answers (its address names a socket that is not there): the desktop's device
// says so at the start and stays idle.
class NoSoundDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void theDesktopDeviceSaysWhenThereIsNoSoundDevice()
    {
        QVERIFY(QMediaDevices::defaultAudioInput().isNull());
        QVERIFY(QMediaDevices::defaultAudioOutput().isNull());
        DesktopSoundDevice device;
        SoundError error;
        QVERIFY(!device.StartRecording(
            {1, 11025, 8}, [](const qint16*, qint64) {}, error));
        QCOMPARE(error.text, QStringLiteral("No sound input device was found."));
        error = {};
        bool pulled = false;
        QVERIFY(!device.StartPlaying(
            {1, 11025, 8},
            [&](qint16*, qint64) {
                pulled = true;
                return qint64(0);
            },
            error));
        QCOMPARE(error.text, QStringLiteral("No sound output device was found."));
        QVERIFY(!pulled);
        QVERIFY(!device.IsPlaying());
        QVERIFY(!device.Failure());
    }
};

QTEST_MAIN(NoSoundDeviceTest)
#include "tst_NoSoundDevice.moc"
