/*
 * Tests VoiceMessage, the part of an event form that records, plays, imports, exports and deletes
 * a record's wave file. A small VoiceForm opened on event 7 is driven together with a fake sound
 * device, a recorder of message boxes and scripted file dialogs. init removes the voice file and
 * resets access, sound settings and the fakes, and cleanup cancels any form left open. The tests
 * check the enabled buttons, the file's frames and format read back with ReadWaveInfo, that no
 * stray files stay in the data folder, and that changes to the file hold only when the form ends
 * with OK. One test drops the fake to run through the desktop's sound device.
 */
#include "journal/VoiceMessage.h"
#include "platform/runtime/FileFolders.h"

#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SetTableFileNames.h"
#include "core/SharedState.h"
#include "core/StandardForm.h"
#include "platform/sound/WaveFile.h"
#include "platform/store/Table.h"

#include "core/WindowTest.h"
#include "journal/EventForm.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "platform/sound/FakeSoundDevice.h"
#include "platform/sound/WaveFixtures.h"
#include "SavePicture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::Contents;
using jornix::test::WriteWave;

namespace {

// The event every test opens; with the prefix "l_" its voice file is l_7.wav, as VoiceFile
// expects.
constexpr qint32 EventNumber = 7;

// A small form of one log event with its voice message, as the event editor has it.
class VoiceForm : public test::EventForm
{
public:
    // Built with the prefix "l_", a function giving the LOG:LogNum of the form's record, and the
    // user's access to log events at the time the form is made.
    VoiceMessage voice;

    VoiceForm()
        : EventForm(QStringLiteral("VoiceForm"), QStringLiteral("Voice Form")),
          voice(
              *this, QStringLiteral("l_"), [this] { return Field(QStringLiteral("LOG:LogNum")).toInt(); },
              CurrentUserAccess[AccessArea::LogEvents])
    {
        // The voice controls are described inside the event form's description, so they get
        // control numbers like the other controls.
        DescribeEventForm([&] { voice.Describe(); });
    }
};

VoiceForm* Form()
{
    // The cast relies on the window named "VoiceForm" being a VoiceForm; the result is null when
    // no form is open.
    return static_cast<VoiceForm*>(FindWindow(QStringLiteral("VoiceForm")));
}

// Opens the form on a thread of its own, as a list does: for a change of the event, or for a new event that
// the list has numbered and added.
VoiceForm* OpenForm(int request = Request::Change)
{
    // Starts the form on its own thread for event 7; it is still open when this returns.
    test::StartEventForm<VoiceForm>(request, EventNumber);
    return Form();
}

// The file dialog's answer when the user picks the file.
CommonDialogAnswer Chosen(const QString& path)
{
    // A file dialog answer that accepts the given path, for DialogScript to hand out.
    CommonDialogAnswer answer;
    answer.accepted = true;
    answer.path = path;
    return answer;
}

// The voice buttons that are enabled, by their names without "VoiceMessage".
QString EnabledButtons(VoiceForm& form)
{
    // Pairs each button's control number with its name; the fixed order here is the order of the
    // expected strings in the tests.
    const VoiceButtons& b = form.voice.Buttons();
    QStringList enabled;
    const std::pair<int, const char*> buttons[] = {{b.play, "Play"},           {b.record, "Record"},
                                                   {b.stop, "Stop"},           {b.importButton, "Import"},
                                                   {b.exportButton, "Export"}, {b.remove, "Delete"}};
    for (const auto& [button, name] : buttons)
        if (form.window.IsEnabled(button))
            enabled << QString::fromLatin1(name);
    return enabled.join(QLatin1Char(' '));
}

} // namespace

class VoiceMessageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FormFolder> folder;
    // A second folder, never the data folder: it stands as the data path chosen in setup and holds
    // the files for import and export.
    QTemporaryDir elsewhere;
    std::unique_ptr<test::FakeSound> sound;
    std::unique_ptr<test::MessageRecorder> boxes;

    // Where the record's voice file is expected: l_7.wav in the data folder.
    QString VoiceFile() const { return folder->FilePath(QStringLiteral("l_7.wav")); }

    // Every file of the data folder but the record files.
    QStringList OtherFiles() const
    {
        QStringList files;
        // While a form is open it holds the voice file as it found it under a second, hidden name.
        const bool formOpen = Form() != nullptr;
        // QDir::Hidden is needed to list names starting with a dot, such as the kept copy. Names
        // ending in ".tps" or "-journal" are the table files.
        for (const QString& name : QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden))
            if (!name.endsWith(QLatin1String(".tps")) && !name.endsWith(QLatin1String("-journal")) &&
                !(formOpen && name.startsWith(QLatin1String(".l_7.wav.kept-"))))
                files << name;
        return files;
    }

    // Sets how many frames the fake records, then presses Record and Stop and checks the state
    // after each. When a message already exists, Record asks to replace or append first, so the
    // caller must have scripted the answer.
    void Record(VoiceForm& form, qint64 frames = 1000)
    {
        sound->framesPerRecording = frames;
        Press(form, form.voice.Buttons().record);
        QVERIFY(form.voice.VoiceRecording());
        Press(form, form.voice.Buttons().stop);
        QVERIFY(!form.voice.VoiceRecording());
    }

private slots:
    void initTestCase()
    {
        folder = std::make_unique<test::FormFolder>();
        // DataPathText is the folder in use, while GLO.DataPath points elsewhere; the recording
        // test checks that elsewhere stays empty.
        DataPathText = folder->Path();
        // A data folder chosen in Program Setup since the start is not the one in use.
        GLO.DataPath = elsewhere.path() + QLatin1Char('/');
        QVERIFY(folder->Hold({RelationsLOG}));
        // Adds event 7 to the log, so that there is a record for the form to open.
        test::AddEvent(EventNumber);
    }
    void cleanupTestCase() { folder.reset(); }
    void init()
    {
        QFile::remove(VoiceFile());
        CurrentUserAccess[AccessArea::LogEvents] = 2;
        // The sound settings most tests expect, set again in each init because some tests change
        // them.
        GLO.VoiceMessageBitsPerSample = 8;
        GLO.VoiceMessageSamplesPerSec = 11025;
        sound = std::make_unique<test::FakeSound>();
        boxes = std::make_unique<test::MessageRecorder>();
    }
    void cleanup()
    {
        if (VoiceForm* form = Form()) {
            form->CANCELACTION = 0;
            Press(*form, form->cancelButton);
        }
        QVERIFY(!Form());
        boxes.reset();
        sound.reset();
    }

    void recordAndStopWriteTheVoiceFileInTheDataFolder_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        // One low-quality and one high-quality setting, to show that the recording follows the
        // settings.
        QTest::newRow("8-bit 11025 Hz") << 8 << 11025;
        QTest::newRow("16-bit 44100 Hz") << 16 << 44100;
    }
    void recordAndStopWriteTheVoiceFileInTheDataFolder()
    {
        QFETCH(int, bits);
        QFETCH(int, rate);
        GLO.VoiceMessageBitsPerSample = quint8(bits);
        GLO.VoiceMessageSamplesPerSec = rate;
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        QCOMPARE(form->voice.VoiceFileName(), VoiceFile());
        Record(*form, 1234);
        QVERIFY(boxes->boxes.isEmpty());
        QCOMPARE(sound->recorded.size(), std::size_t(1));
        // The fake saw one recording, made with the settings' rate and bits.
        QCOMPARE(sound->recorded[0], (WaveFormat{1, rate, bits}));
        const auto info = ReadWaveInfo(VoiceFile());
        QVERIFY(info);
        QCOMPARE(info->format, (WaveFormat{1, rate, bits}));
        // The file holds exactly the frames the fake recorded.
        QCOMPARE(info->frames, qint64(1234));
        QCOMPARE(OtherFiles(), QStringList{"l_7.wav"});
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void recordOverAVoiceMessageAsksReplaceAppendOrCancel_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<WaveFormat>("format");
        // The old message is 8-bit at 11025 Hz; the settings ask for 16-bit at 22050 Hz now.
        QTest::newRow("Replace: a new recording of the settings")
            << 1 << qint64(300) << WaveFormat{1, 22050, 16};
        QTest::newRow("Append: the old frames and the new ones, in the file's own format")
            << 2 << qint64(1300) << WaveFormat{1, 11025, 8};
        QTest::newRow("Cancel: nothing changes") << 3 << qint64(1000) << WaveFormat{1, 11025, 8};
    }
    void recordOverAVoiceMessageAsksReplaceAppendOrCancel()
    {
        QFETCH(int, answer);
        QFETCH(qint64, frames);
        QFETCH(WaveFormat, format);
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        Record(*form, 1000);
        GLO.VoiceMessageBitsPerSample = 16;
        GLO.VoiceMessageSamplesPerSec = 22050;
        // The second recording gives 300 frames, so the frame counts tell Replace from Append.
        sound->framesPerRecording = 300;
        boxes->answers = {answer};
        Press(*form, form->voice.Buttons().record);
        QCOMPARE(boxes->boxes.size(), 1);
        const MessageBoxRequest& box = boxes->boxes[0];
        QCOMPARE(box.caption, QStringLiteral("Replace or Append Voice Message"));
        QCOMPARE(
            box.text,
            QStringLiteral("The voice message exists. Do you want to replace or append the voice message?"));
        QCOMPARE(box.customButtons, (QStringList{"&Replace", "&Append", "&Cancel"}));
        QCOMPARE(box.icon, MessageIcon::Question);
        // Button 2, Append, is the default.
        QCOMPARE(box.defaultButton, 2);
        // Only Cancel leaves the form not recording.
        QCOMPARE(form->voice.VoiceRecording(), answer != 3);
        Press(*form, form->voice.Buttons().stop);
        const auto info = ReadWaveInfo(VoiceFile());
        QVERIFY(info);
        QCOMPARE(info->frames, frames);
        QCOMPARE(info->format, format);
        // Whichever answer was given, no other file is left in the data folder.
        QCOMPARE(OtherFiles(), QStringList{"l_7.wav"});
    }

    void stopCompletesAnAppendWhileTheWindowsGoOn()
    {
        // Two minutes added to a message of ten seconds: the file takes them after Stop, while the event loop
        // turns; the form offers nothing to press until the file is whole.
        QVERIFY(WriteWave(VoiceFile(), {2, 48000, 16}, 480000));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        boxes->answers = {2}; // Append
        Press(*form, form->voice.Buttons().record);
        QVERIFY(form->voice.VoiceRecording());
        sound->framesPerRecording = 48000 * 120;
        QSet<QString> shown;
        // A precise 1 ms timer samples the enabled buttons while Stop does its work, which happens
        // only if the event loop turns during the append.
        QTimer look;
        look.setTimerType(Qt::PreciseTimer);
        connect(&look, &QTimer::timeout, [&] { shown << EnabledButtons(*form); });
        look.start(1);
        Press(*form, form->voice.Buttons().stop);
        look.stop();
        // At least one sample must have had nothing enabled; on failure every set of buttons seen
        // is printed.
        QVERIFY2(shown.contains(QString()), qPrintable(QStringList(shown.values()).join(" | ")));
        QCOMPARE(boxes->Captions(), QStringList{"Replace or Append Voice Message"});
        // Once the file is whole the buttons are back to those of an idle form with a file.
        QCOMPARE(EnabledButtons(*form), QStringLiteral("Play Record Import Export Delete"));
        const auto info = ReadWaveInfo(VoiceFile());
        QVERIFY(info);
        // The file holds the old ten seconds followed by the two new minutes.
        QCOMPARE(info->frames, qint64(480000 + 48000 * 120));
        QCOMPARE(OtherFiles(), QStringList{"l_7.wav"});
    }

    void endingTheFormWhileRecordingKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("existing");
        // Each way of ending is tried on a new message and on one being appended to, six rows in
        // all.
        for (const char* how : {"OK", "Cancel", "close box"}) {
            QTest::newRow(QByteArray(how) + ", new message") << QString::fromLatin1(how) << false;
            QTest::newRow(QByteArray(how) + ", appended") << QString::fromLatin1(how) << true;
        }
    }
    void endingTheFormWhileRecordingKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, existing);
        if (existing)
            QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        const QByteArray before = Contents(VoiceFile());
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        Press(*form, form->voice.Buttons().record); // Append, the default, when there is a message
        QVERIFY(form->voice.VoiceRecording());
        if (how == "OK")
            Press(*form, form->okButton);
        else if (how == "Cancel")
            Press(*form, form->cancelButton);
        else
            form->window.Root()->close();
        WaitIdle();
        QVERIFY(!Form());
        // The file is byte for byte as before the form opened; for a new message that means still
        // no file.
        QCOMPARE(Contents(VoiceFile()), before);
        // No kept copy is left behind, and a new recording leaves no file at all.
        QCOMPARE(OtherFiles(), existing ? QStringList{"l_7.wav"} : QStringList{});
        QVERIFY(!sound->playing);
    }

    void aNewEventThatIsCancelledLosesItsVoiceMessage()
    {
        VoiceForm* form = OpenForm(Request::Insert);
        QVERIFY(form);
        // A new event gets a voice file of its own, not the one of event 7.
        const QString voiceFile = form->voice.VoiceFileName();
        QVERIFY(voiceFile != VoiceFile());
        Record(*form);
        QVERIFY(QFileInfo::exists(voiceFile));
        Press(*form, form->cancelButton);
        QVERIFY(!Form());
        // Cancelling the new event removes the file it recorded.
        QVERIFY(!QFileInfo::exists(voiceFile));
    }

    void aPressPostedToADisabledButtonDoesNothing()
    {
        // With access level 1 the Record button is disabled.
        CurrentUserAccess[AccessArea::LogEvents] = 1;
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        // The press is posted straight to the form's thread, bypassing the disabled widget; the
        // form must still refuse it.
        PostEvent(Event::Accepted, form->voice.Buttons().record, form->Thread());
        WaitIdle();
        QVERIFY(!form->voice.VoiceRecording());
        QVERIFY(sound->recorded.empty());
    }

    void theButtonsFollowAccessFileAndState_data()
    {
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("enabled");
        // While recording or playing only Stop is enabled. With view access, Record, Import and
        // Delete are never enabled, and a file adds only Play and Export.
        QTest::newRow("full, no file, idle") << 2 << false << "idle"
                                             << "Record Import";
        QTest::newRow("full, file, idle") << 2 << true << "idle"
                                          << "Play Record Import Export Delete";
        QTest::newRow("full, no file, recording") << 2 << false << "recording"
                                                  << "Stop";
        QTest::newRow("full, file, recording") << 2 << true << "recording"
                                               << "Stop";
        QTest::newRow("full, file, playing") << 2 << true << "playing"
                                             << "Stop";
        QTest::newRow("view, no file, idle") << 1 << false << "idle"
                                             << "";
        QTest::newRow("view, file, idle") << 1 << true << "idle"
                                          << "Play Export";
        QTest::newRow("view, file, playing") << 1 << true << "playing"
                                             << "Stop";
    }
    void theButtonsFollowAccessFileAndState()
    {
        QFETCH(int, access);
        QFETCH(bool, file);
        QFETCH(QString, state);
        QFETCH(QString, enabled);
        CurrentUserAccess[AccessArea::LogEvents] = quint8(access);
        if (file)
            QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        if (state == "recording")
            Press(*form, form->voice.Buttons().record);
        else if (state == "playing")
            Press(*form, form->voice.Buttons().play);
        QCOMPARE(EnabledButtons(*form), enabled);
        // One picture of the form, taken in its fullest idle state.
        if (access == 2 && file && state == "idle")
            test::SavePicture(form->window.Root(), QStringLiteral("VoiceForm"));
    }

    void playbackEndsByItselfWhenTheSoundHasPlayed()
    {
        QVERIFY(WriteWave(VoiceFile(), {1, 22050, 16}, 800));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        Press(*form, form->voice.Buttons().play);
        QVERIFY(form->voice.VoicePlaying());
        QCOMPARE(sound->played, std::vector<WaveFormat>{WaveFormat({1, 22050, 16})});
        QCOMPARE(sound->playedFrames, std::vector<qint64>{800});
        // While playing, the form polls on a 100 ms timer.
        QCOMPARE(form->TimerInterval(), 100);
        // A timer tick while the fake still plays leaves the playback running.
        PostEvent(Event::Timer, 0, form->Thread());
        WaitIdle();
        QVERIFY(form->voice.VoicePlaying());
        sound->EndPlayback();
        // After the fake ends its playback, the next tick ends playing on the form and stops the
        // timer.
        PostEvent(Event::Timer, 0, form->Thread());
        WaitIdle();
        QVERIFY(!form->voice.VoicePlaying());
        QCOMPARE(form->TimerInterval(), 0);
        QCOMPARE(EnabledButtons(*form), QStringLiteral("Play Record Import Export Delete"));
    }

    void recordPlayAndAppendRunOnTheDesktopsDevice()
    {
        // The tests' own sound server (the SoundServer fixture) records silence and plays into a null sink.
        sound.reset();
        GLO.VoiceMessageBitsPerSample = 16;
        GLO.VoiceMessageSamplesPerSec = 22050;
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        const VoiceButtons& buttons = form->voice.Buttons();
        const auto recordFor = [&](int milliseconds) {
            Press(*form, buttons.record);
            QVERIFY(form->voice.VoiceRecording());
            QTest::qWait(milliseconds);
        };
        const auto frames = [&] {
            const auto info = ReadWaveInfo(VoiceFile());
            // -1 when there is no readable wave file.
            return info ? info->frames : -1;
        };
        const auto played = [&] {
            PostEvent(Event::Timer, 0, form->Thread());
            WaitIdle();
            return !form->voice.VoicePlaying();
        };

        recordFor(400);
        Press(*form, buttons.stop);
        QVERIFY2(boxes->boxes.isEmpty(), qPrintable(boxes->Captions().join(", ")));
        const qint64 first = frames();
        // More than a tenth of a second, 22050 / 10 = 2205 frames, must come from 400 ms of
        // recording.
        QVERIFY2(first > 22050 / 10, qPrintable(QString::number(first)));

        Press(*form, buttons.play);
        QVERIFY(form->voice.VoicePlaying());
        // Polls for up to five seconds; each poll posts a timer tick, which is how the form
        // notices that the sound has played.
        QTRY_VERIFY_WITH_TIMEOUT(played(), 5000);
        QVERIFY(boxes->boxes.isEmpty());
        // Stopped while it plays.
        Press(*form, buttons.play);
        QVERIFY(form->voice.VoicePlaying());
        Press(*form, buttons.stop);
        QVERIFY(!form->voice.VoicePlaying());

        boxes->answers = {2}; // Append
        recordFor(400);
        Press(*form, buttons.stop);
        QCOMPARE(boxes->Captions(), QStringList{"Replace or Append Voice Message"});
        const qint64 appended = frames();
        // The append adds more than another 2205 frames, and the file keeps its 16-bit 22050 Hz
        // format.
        QVERIFY2(appended > first + 22050 / 10, qPrintable(QString::number(appended)));
        QCOMPARE(ReadWaveInfo(VoiceFile())->format, (WaveFormat{1, 22050, 16}));

        // A form that ends otherwise than by OK, here in the middle of an append, leaves the voice file as
        // the form found it: none.
        boxes->answers = {2};
        recordFor(200);
        form->window.Root()->close();
        WaitIdle();
        QVERIFY(!Form());
        QCOMPARE(Contents(VoiceFile()), QByteArray("<none>"));
        QCOMPARE(OtherFiles(), QStringList{});
    }

    void aDeviceThatFailsIsShownAndTheFormStaysIdle_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording") << true;
        QTest::newRow("playing") << false;
    }
    void aDeviceThatFailsIsShownAndTheFormStaysIdle()
    {
        QFETCH(bool, recording);
        // Both directions fail, so one setting covers both rows.
        sound->recordingFails = sound->playingFails = true;
        if (!recording)
            QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        const QByteArray before = Contents(VoiceFile());
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        const QString idle = EnabledButtons(*form);
        Press(*form, recording ? form->voice.Buttons().record : form->voice.Buttons().play);
        QCOMPARE(boxes->Captions(), QStringList{"Error"});
        // The message carries the fake's failure text followed by " (3)".
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("The following error occurred \"") +
                                           test::FakeSound::FailureText + QStringLiteral("\" (3)"));
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY(!form->voice.VoiceRecording() && !form->voice.VoicePlaying());
        // The buttons return to what they were before the press, and no timer runs.
        QCOMPARE(EnabledButtons(*form), idle);
        QCOMPARE(form->TimerInterval(), 0);
        QCOMPARE(Contents(VoiceFile()), before);
        // A failed recording leaves no file and no kept copy.
        QCOMPARE(OtherFiles(), recording ? QStringList{} : QStringList{"l_7.wav"});
    }

    void aDeviceThatFailsWhileItRunsIsShown_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording: what was recorded is kept") << true;
        QTest::newRow("playing: the playback ends") << false;
    }
    void aDeviceThatFailsWhileItRunsIsShown()
    {
        QFETCH(bool, recording);
        if (!recording)
            QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        Press(*form, recording ? form->voice.Buttons().record : form->voice.Buttons().play);
        // Set after the start, so that starting succeeds and the failure comes at Stop or at the
        // next timer tick.
        sound->failsWhileRunning = true;
        if (recording)
            Press(*form, form->voice.Buttons().stop);
        else
            PostEvent(Event::Timer, 0, form->Thread());
        WaitIdle();
        QCOMPARE(boxes->Captions(), QStringList{"Error"});
        QVERIFY(boxes->boxes[0].text.contains(test::FakeSound::FailureText));
        QVERIFY(!form->voice.VoiceRecording() && !form->voice.VoicePlaying());
        QCOMPARE(form->TimerInterval(), 0);
        const auto info = ReadWaveInfo(VoiceFile());
        QVERIFY(info);
        // A failed recording still keeps the frames it made, and a failed playback leaves the
        // 500-frame file as it was.
        QCOMPARE(info->frames, recording ? sound->framesPerRecording : 500);
        QCOMPARE(EnabledButtons(*form), QStringLiteral("Play Record Import Export Delete"));
    }

    void importCopiesAWaveFileOverTheVoiceMessage()
    {
        QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        // The chosen file is in the other folder and has a capitalised extension.
        const QString chosen = elsewhere.filePath(QStringLiteral("hello.WAV"));
        QVERIFY(WriteWave(chosen, {2, 44100, 16}, 321));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        DialogScript dialogs({Chosen(chosen)});
        // Yes answers the question whether to replace the existing message.
        boxes->answers = {MessageButton::Yes};
        Press(*form, form->voice.Buttons().importButton);
        QCOMPARE(boxes->Captions(), QStringList{"Replace Voice Message"});
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("Do you want to replace the existing Voice Message?"));
        // The default button of the replace question is No.
        QCOMPARE(boxes->boxes[0].defaultButton, int(MessageButton::No));
        QCOMPARE(dialogs.asked.size(), std::size_t(1));
        QCOMPARE(dialogs.asked[0].kind, CommonDialogRequest::Kind::OpenFile);
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Select Wave File"));
        // The filters are given as pairs of description and pattern separated by "|".
        QCOMPARE(dialogs.asked[0].filters, QStringLiteral("Wave File (*.wav)|*.wav|All Files (*.*)|*.*"));
        // The voice file becomes a byte-for-byte copy of the chosen file, in that file's own
        // format.
        QCOMPARE(Contents(VoiceFile()), Contents(chosen));
        QCOMPARE(OtherFiles(), QStringList{"l_7.wav"});
    }

    void anImportThatCannotBeUsedChangesNothing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("error");
        // Every name is taken in the data folder: the voice file itself, a text file given a .wav
        // name, and a name with no file.
        QTest::newRow("the voice message itself") << "l_7.wav"
                                                  << "A file cannot be copied onto itself.";
        QTest::newRow("a text file") << "notes.wav"
                                     << "\"notes.wav\" is not a wave file.";
        QTest::newRow("a file that is gone") << "gone.wav"
                                             << "\"gone.wav\" cannot be read: No such file or directory";
    }
    void anImportThatCannotBeUsedChangesNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, error);
        QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        // A text file with a .wav name, to show that the name alone does not make a wave file.
        QFile text(folder->FilePath(QStringLiteral("notes.wav")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Dear diary,\n");
        text.close();
        const QByteArray before = Contents(VoiceFile());
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        DialogScript dialogs({Chosen(folder->FilePath(chosen))});
        boxes->answers = {MessageButton::Yes};
        Press(*form, form->voice.Buttons().importButton);
        // The replace question is asked first; the error comes only after Yes.
        QCOMPARE(boxes->Captions(), (QStringList{"Replace Voice Message", "Error"}));
        QVERIFY2(boxes->boxes[1].text.startsWith(QStringLiteral("The following error occurred \"") + error),
                 qPrintable(boxes->boxes[1].text));
        QCOMPARE(Contents(VoiceFile()), before);
        // notes.wav is left alone by the failed import and is removed at the end, because init
        // does not remove it.
        QCOMPARE(OtherFiles(), (QStringList{"l_7.wav", "notes.wav"}));
        QFile::remove(folder->FilePath(QStringLiteral("notes.wav")));
    }

    void exportCopiesTheVoiceMessageButNeverOntoItself_data()
    {
        QTest::addColumn<bool>("ontoItself");
        QTest::newRow("to another file") << false;
        QTest::newRow("onto itself") << true;
    }
    void exportCopiesTheVoiceMessageButNeverOntoItself()
    {
        QFETCH(bool, ontoItself);
        QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        const QByteArray before = Contents(VoiceFile());
        const QString target = ontoItself ? VoiceFile() : elsewhere.filePath(QStringLiteral("copy.wav"));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        DialogScript dialogs({Chosen(target)});
        // It starts in the user's music folder, or where the user last chose a voice file.
        const QString start = FileFolders::StartFolder(FileKind::Music);
        Press(*form, form->voice.Buttons().exportButton);
        QCOMPARE(dialogs.asked.size(), std::size_t(1));
        QCOMPARE(dialogs.asked[0].kind, CommonDialogRequest::Kind::SaveFile);
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Select Wave File"));
        QCOMPARE(dialogs.asked[0].path, start);
        // Exporting onto itself shows an Error box and leaves the file as it was; in both rows the
        // target ends up equal to the message.
        QCOMPARE(boxes->Captions(), ontoItself ? QStringList{"Error"} : QStringList{});
        QCOMPARE(Contents(VoiceFile()), before);
        QCOMPARE(Contents(target), before);
        // Removes the copy so that elsewhere stays empty for the recording test.
        QFile::remove(elsewhere.filePath(QStringLiteral("copy.wav")));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("No keeps the message") << int(MessageButton::No) << true;
        QTest::newRow("Yes removes it") << int(MessageButton::Yes) << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        boxes->answers = {answer};
        Press(*form, form->voice.Buttons().remove);
        QCOMPARE(boxes->Captions(), QStringList{"Delete Voice Message"});
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("Are you sure you want to remove the voice message?"));
        QCOMPARE(boxes->boxes[0].defaultButton, int(MessageButton::No));
        QCOMPARE(QFileInfo::exists(VoiceFile()), kept);
        // After a delete only Record and Import stay enabled, as for an event with no message.
        QCOMPARE(EnabledButtons(*form),
                 kept ? QStringLiteral("Play Record Import Export Delete") : QStringLiteral("Record Import"));
    }

    // The voice message belongs to the record: what a recording, an import or a delete did to it holds only
    // when the form is completed; Cancel puts the file back byte for byte.
    void theVoiceMessageChangesOnlyWhenTheFormIsCompleted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("ok");
        for (const char* change :
             {"Import over existing", "Delete", "Record over existing", "Append to existing", "Record new"}) {
            QTest::newRow(QByteArray(change) + ", OK") << QString::fromLatin1(change) << true;
            QTest::newRow(QByteArray(change) + ", Cancel") << QString::fromLatin1(change) << false;
        }
    }
    void theVoiceMessageChangesOnlyWhenTheFormIsCompleted()
    {
        QFETCH(QString, change);
        QFETCH(bool, ok);
        // Every change but "Record new" starts from an existing 500-frame message.
        if (change != QLatin1String("Record new"))
            QVERIFY(WriteWave(VoiceFile(), {1, 11025, 8}, 500));
        const QByteArray before = Contents(VoiceFile());
        const QString chosen = elsewhere.filePath(QStringLiteral("hello.wav"));
        QVERIFY(WriteWave(chosen, {2, 44100, 16}, 321));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        DialogScript dialogs({Chosen(chosen)});
        if (change.startsWith(QLatin1String("Import"))) {
            boxes->answers = {MessageButton::Yes};
            Press(*form, form->voice.Buttons().importButton);
        } else if (change == QLatin1String("Delete")) {
            boxes->answers = {MessageButton::Yes};
            Press(*form, form->voice.Buttons().remove);
        } else {
            // 2 answers Append and 1 answers Replace.
            boxes->answers = {change.startsWith(QLatin1String("Append")) ? 2 : 1}; // Append or Replace
            Record(*form, 777);
        }
        const QByteArray changed = Contents(VoiceFile());
        // The change is on disk at once, before the form ends; ending the form only keeps it or
        // puts the old file back.
        QVERIFY(changed != before);
        Press(*form, ok ? form->okButton : form->cancelButton);
        QVERIFY(!Form());
        QCOMPARE(Contents(VoiceFile()), ok ? changed : before);
        // A file should be there after the form ends unless the outcome is no file, as after a
        // kept delete or a cancelled first recording.
        const bool there = (ok ? changed : before) != "<none>";
        QCOMPARE(OtherFiles(), there ? QStringList{"l_7.wav"} : QStringList{});
        QFile::remove(chosen);
    }

    // The data folder's names are matched without regard to case: a voice file named in capitals is the
    // record's.
    void aVoiceFileNamedInAnotherCaseIsTheRecordsOwn()
    {
        // A voice file named in capitals, written before the form opens.
        const QString capitals = folder->FilePath(QStringLiteral("L_7.WAV"));
        QVERIFY(WriteWave(capitals, {1, 11025, 8}, 500));
        VoiceForm* form = OpenForm();
        QVERIFY(form);
        // The form takes the capitalised file as the record's own and reports its name as it is on
        // disk.
        QCOMPARE(form->voice.VoiceFileName(), capitals);
        QCOMPARE(EnabledButtons(*form), QStringLiteral("Play Record Import Export Delete"));
        Press(*form, form->cancelButton);
        // Removed here because init removes the voice file only by its lower-case name.
        QFile::remove(capitals);
    }
};

QTEST_MAIN(VoiceMessageTest)
#include "tst_VoiceMessage.moc"
