/*
 * Tests the wave file code and the desktop sound device against real files in a fresh temporary
 * folder. Files are written and read back through libsndfile, including formats the program does
 * not write itself. The WaveWriter tests create or append, then commit or discard, and check the
 * file's bytes and samples afterwards, and that the folder holds nothing but v.wav. Refused files
 * must keep their bytes and come with a text for the user. The device tests need the test sound
 * server and drive DesktopSoundDevice with sinks that count frames and sources made by SourceOf.
 */
#include "platform/sound/DesktopSoundDevice.h"
#include "platform/sound/WaveFile.h"
#include "platform/sound/WaveWriter.h"

#include "platform/sound/WaveFixtures.h"

#include "FileSizeLimit.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sndfile.h>

using namespace jornix;
using namespace jornix::test;

namespace {

QStringList Entries(const QString& folder)
{
    // Hidden files are listed too, so a leftover temporary file would show; . and .. are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A file of another program: its container and coding, its samples given as fractions of full scale.
bool WriteSoundFile(const QString& path, int fileFormat, int channels, const std::vector<double>& samples,
                    const char* title = nullptr)
{
    // Zeroed first: for writing, libsndfile takes only channels, rate and format from it.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = 48000;
    info.format = fileFormat;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Frames, not samples: 1001 stereo frames are 2002 doubles.
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    // The write counts only if every frame went in.
    const bool written = sf_writef_double(file, samples.data(), frames) == frames;
    if (title) // after the samples: libsndfile puts the tags behind them
        sf_set_string(file, SF_STR_TITLE, title);
    // Closing is what finishes the file's header, so the result is given only after it.
    sf_close(file);
    return written;
}

// The samples of a file in its own precision.
std::vector<double> SamplesOf(const QString& path, SF_INFO& info)
{
    // Reset so that a failed open leaves no old values behind; sf_open fills it on success.
    info = SF_INFO{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<double> samples(std::size_t(info.frames * info.channels));
    // Shrunk to the frames actually read, which may be fewer than the header claims.
    samples.resize(std::size_t(sf_readf_double(file, samples.data(), info.frames) * info.channels));
    sf_close(file);
    return samples;
}

// Samples that use every bit of a 24-bit file: a 16-bit copy would lose them.
std::vector<double> FineSamples(qint64 frames, int channels)
{
    std::vector<double> samples(std::size_t(frames * channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = double(qint64(i * 7919 % 8388607) - 4194303) / 8388608.0;
    return samples;
}

// The samples as a device pulls them: the blocks it asks for are noted.
SoundDevice::SampleSource SourceOf(std::vector<qint16> samples, int channels, qint64* largest = nullptr)
{
    // Shared, so that every copy of the returned function moves through the samples together.
    auto at = std::make_shared<std::size_t>(0);
    return [samples = std::move(samples), channels, at, largest](qint16* out, qint64 frames) {
        if (largest)
            *largest = std::max(*largest, frames);
        // Frames left: with 10 samples in stereo and 4 handed over, 3 frames remain.
        const qint64 left = qint64(samples.size() - *at) / channels;
        const qint64 given = std::min(left, frames);
        std::copy_n(samples.begin() + qsizetype(*at), given * channels, out);
        *at += std::size_t(given * channels);
        // Once every sample is handed over the source returns 0.
        return given;
    };
}

} // namespace

// Each test gets a new temporary folder from init; the one before it is removed with its files as
// it is replaced.
class WaveWriterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    QString Path(const QString& name) const { return folder->filePath(name); }

private slots:
    void init() { folder = std::make_unique<QTemporaryDir>(); }

    // Each row gives bits, rate and the libsndfile coding expected; 8-bit wave files use unsigned
    // samples.
    void aNewFileHasTheFormatAskedFor_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("coding");
        QTest::newRow("8-bit 11025 Hz") << 8 << 11025 << int(SF_FORMAT_PCM_U8);
        QTest::newRow("16-bit 22050 Hz") << 16 << 22050 << int(SF_FORMAT_PCM_16);
        QTest::newRow("16-bit 44100 Hz") << 16 << 44100 << int(SF_FORMAT_PCM_16);
    }
    void aNewFileHasTheFormatAskedFor()
    {
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(int, coding);
        QVERIFY(WriteWave(Path("v.wav"), {1, rate, bits}, 777));
        const auto info = ReadWaveInfo(Path("v.wav"));
        QVERIFY(info);
        QCOMPARE(info->format, (WaveFormat{1, rate, bits}));
        QCOMPARE(info->frames, qint64(777));
        // The file format joins the container (WAV) and the sample coding.
        QCOMPARE(info->fileFormat, int(SF_FORMAT_WAV) | coding);
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});
    }

    void appendingKeepsTheFramesAndTheFilesOwnFormat()
    {
        const WaveFormat stereo{2, 22050, 16};
        QVERIFY(WriteWave(Path("v.wav"), stereo, 300));
        WaveInfo before;
        std::vector<qint16> old;
        SoundError error;
        // The old samples, to compare with the start of the file after the append.
        QVERIFY(ReadWaveSamples(Path("v.wav"), before, old, error));

        WaveWriter writer;
        QVERIFY(writer.Append(Path("v.wav"), error));
        // Append takes the format from the file, not from the caller.
        QCOMPARE(writer.Format(), stereo);
        const std::vector<qint16> more = Ramp(120, 2, 7);
        QVERIFY(writer.Write(more.data(), 120));
        QVERIFY(writer.Commit(error));

        WaveInfo after;
        std::vector<qint16> all;
        QVERIFY(ReadWaveSamples(Path("v.wav"), after, all, error));
        QCOMPARE(after.format, stereo);
        // 300 old frames plus 120 new.
        QCOMPARE(after.frames, qint64(420));
        QVERIFY(std::equal(old.begin(), old.end(), all.begin()));
        QVERIFY(std::equal(more.begin(), more.end(), all.begin() + qsizetype(old.size())));
    }

    // Every mix of creating or appending with discarding or destroying the writer without a
    // Commit.
    void anUncommittedFileLeavesTheOldOneAndNoTemporaryFile_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<bool>("discard"); // or the writer is destroyed
        QTest::newRow("new, discarded") << false << true;
        QTest::newRow("new, destroyed") << false << false;
        QTest::newRow("appended, discarded") << true << true;
        QTest::newRow("appended, destroyed") << true << false;
    }
    void anUncommittedFileLeavesTheOldOneAndNoTemporaryFile()
    {
        QFETCH(bool, append);
        QFETCH(bool, discard);
        QVERIFY(WriteWave(Path("v.wav"), {1, 11025, 8}, 50));
        const QByteArray before = Contents(Path("v.wav"));
        {
            WaveWriter writer;
            SoundError error;
            // Create is asked for another format over the same name; even so, the old file must
            // stay as it was.
            QVERIFY(append ? writer.Append(Path("v.wav"), error)
                           : writer.Create(Path("v.wav"), {1, 44100, 16}, error));
            const std::vector<qint16> samples = Ramp(500, 1);
            QVERIFY(writer.Write(samples.data(), 500));
            if (discard)
                writer.Discard();
        }
        // Byte for byte the old file: writes that are not committed never reach it.
        QCOMPARE(Contents(Path("v.wav")), before);
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});
    }

    void aFileThatIsNoSoundIsRefusedWithATextAndKept_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("text") << QByteArray("Dear diary,\nthis is no sound.\n");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the bytes hold zeros, which would end a plain C string.
        QTest::newRow("cut header") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    }
    void aFileThatIsNoSoundIsRefusedWithATextAndKept()
    {
        QFETCH(QByteArray, contents);
        QFile file(Path("v.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();

        SoundError error;
        QVERIFY(!ReadWaveInfo(Path("v.wav"), &error));
        QVERIFY(error.code != 0);
        // The text starts with the quoted file name and never speaks of an error.
        QVERIFY2(error.text.startsWith("\"v.wav\" is ") && !error.text.contains("error", Qt::CaseInsensitive),
                 qPrintable(error.text));
        // Play says it alike.
        const SoundError told = error;
        WaveReader reader;
        error = {};
        QVERIFY(!reader.Open(Path("v.wav"), error));
        QCOMPARE(error.text, told.text);

        WaveWriter writer;
        error = {};
        QVERIFY(!writer.Append(Path("v.wav"), error));
        QVERIFY(error.code != 0);
        QVERIFY(!writer.IsOpen());
        // A refused append leaves the file's bytes untouched.
        QCOMPARE(Contents(Path("v.wav")), contents);
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});
    }

    void appendingKeepsEverySampleFormatAsItIs_data()
    {
        QTest::addColumn<int>("fileFormat");
        QTest::addColumn<int>("channels");
        // With tags on, a LIST chunk follows the samples in the file.
        QTest::addColumn<bool>("tagged"); // tags follow the samples
        QTest::newRow("24-bit stereo") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 2 << false;
        QTest::newRow("32-bit mono") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_32) << 1 << false;
        QTest::newRow("float stereo") << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 2 << false;
        QTest::newRow("8-bit mono, odd length") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 1 << false;
        QTest::newRow("extensible 24-bit") << int(SF_FORMAT_WAVEX | SF_FORMAT_PCM_24) << 2 << false;
        QTest::newRow("24-bit with tags after the samples")
            << int(SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 2 << true;
    }
    void appendingKeepsEverySampleFormatAsItIs()
    {
        QFETCH(int, fileFormat);
        QFETCH(int, channels);
        QFETCH(bool, tagged);
        QVERIFY(WriteSoundFile(Path("v.wav"), fileFormat, channels, FineSamples(1001, channels),
                               tagged ? "Interview" : nullptr));
        SF_INFO before;
        const std::vector<double> old = SamplesOf(Path("v.wav"), before);
        const QByteArray written = Contents(Path("v.wav"));
        // Confirms where the tags landed: the last LIST comes after the first data.
        QCOMPARE(written.lastIndexOf("LIST") > written.indexOf("data"), tagged);

        WaveWriter writer;
        SoundError error;
        QVERIFY2(writer.Append(Path("v.wav"), error), qPrintable(error.text));
        QCOMPARE(writer.Format().channels, channels);
        QCOMPARE(writer.Format().samplesPerSecond, 48000);
        const std::vector<qint16> more = Ramp(333, channels, 7);
        // Written in two parts, 200 then 133 frames, to show pieces join up; the second starts 200
        // frames, that is 200 * channels samples, in.
        QVERIFY(writer.Write(more.data(), 200));
        QVERIFY(writer.Write(more.data() + 200 * channels, 133));
        QVERIFY2(writer.Commit(error), qPrintable(error.text));
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});

        SF_INFO info;
        const std::vector<double> all = SamplesOf(Path("v.wav"), info);
        // The container and coding come back as they were, extensible and float included.
        QCOMPARE(info.format, fileFormat);
        QCOMPARE(info.frames, sf_count_t(1001 + 333));
        QVERIFY(std::equal(old.begin(), old.end(), all.begin()));
        // The new samples at the file's own precision: an 8-bit file keeps their upper byte.
        const long step = (fileFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 ? 256 : 1;
        for (std::size_t i = 0; i < more.size(); ++i)
            QVERIFY(std::abs(std::lround(all[old.size() + i] * 32768) - long(more[i])) < step);
        // The header's sizes are the file's: the RIFF chunk holds the rest of it.
        const QByteArray bytes = Contents(Path("v.wav"));
        // Bytes 4 to 7 hold the RIFF size in little-endian, which counts everything after the
        // first 8 bytes.
        QCOMPARE(qint64(qFromLittleEndian<quint32>(bytes.constData() + 4)), qint64(bytes.size() - 8));
    }

    void aFileIsReadInBlocksAtFullScale_data()
    {
        QTest::addColumn<int>("fileFormat");
        QTest::newRow("16-bit") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QTest::newRow("24-bit") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        QTest::newRow("float") << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        QTest::newRow("double") << int(SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
    }
    void aFileIsReadInBlocksAtFullScale()
    {
        // A quiet floating-point recording plays as itself, neither as silence nor blown up to full scale.
        QFETCH(int, fileFormat);
        // Divided by 8, samples reach about ±0.0625, near 2048 at 16-bit scale: quiet, but not
        // silent.
        std::vector<double> samples = FineSamples(5000, 2);
        for (double& sample : samples)
            sample /= 8;
        QVERIFY(WriteSoundFile(Path("v.wav"), fileFormat, 2, samples));
        WaveReader reader;
        SoundError error;
        QVERIFY(reader.Open(Path("v.wav"), error));
        QCOMPARE(reader.Info().frames, qint64(5000));
        std::vector<qint16> block(2 * 1024);
        std::vector<qint16> read;
        // 5000 frames come in blocks of 1024: four full blocks and one of 904.
        for (qint64 frames; (frames = reader.Read(block.data(), 1024)) > 0;)
            read.insert(read.end(), block.begin(), block.begin() + frames * 2);
        QVERIFY(!reader.Error());
        QCOMPARE(read.size(), samples.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            QVERIFY2(std::abs(read[i] - std::lround(samples[i] * 32768)) <= 1,
                     qPrintable(QString("%1: %2").arg(i).arg(read[i])));
    }

    void anAppendThatMeetsAFullDiskLeavesTheFileAsItWas()
    {
        // Room for what is recorded, not for the file with it.
        QVERIFY(WriteSoundFile(Path("v.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, FineSamples(10000, 2)));
        const QByteArray before = Contents(Path("v.wav"));
        // The append runs under a file size limit of the old size plus 2000 bytes.
        const QByteArray answer = RunWithFileSizeLimit(before.size() + 2000, [&] {
            WaveWriter writer;
            SoundError error;
            const std::vector<qint16> more = Ramp(1000, 2);
            if (!writer.Append(Path("v.wav"), error) || !writer.Write(more.data(), 1000))
                return QByteArray("not recorded");
            // Only the commit's error text can contain "cannot be written: ", so the check passes
            // only if the append, the write and the commit's start succeed and the commit then
            // fails.
            return writer.Commit(error) ? QByteArray("committed") : error.text.toUtf8();
        });
        QVERIFY2(answer.contains("cannot be written: "), answer.constData());
        QCOMPARE(Contents(Path("v.wav")), before);
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});
    }

    // Sound files of other containers, all named .wav.
    void aSoundFileOfAnotherKindNamedWavIsRefused_data()
    {
        QTest::addColumn<int>("fileFormat");
        QTest::newRow("FLAC") << int(SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        QTest::newRow("Ogg Vorbis") << int(SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        QTest::newRow("AIFF") << int(SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    }
    void aSoundFileOfAnotherKindNamedWavIsRefused()
    {
        QFETCH(int, fileFormat);
        QVERIFY(WriteSoundFile(Path("v.wav"), fileFormat, 1, FineSamples(4800, 1)));
        const QByteArray contents = Contents(Path("v.wav"));
        SoundError error;
        // ReadWaveInfo accepts these files for playing; CheckWaveFile and Append refuse them.
        QVERIFY(ReadWaveInfo(Path("v.wav"), &error)); // it plays
        QVERIFY(!CheckWaveFile(Path("v.wav"), error));
        QCOMPARE(error.text, QString("\"v.wav\" is not a wave file."));
        WaveWriter writer;
        error = {};
        QVERIFY(!writer.Append(Path("v.wav"), error));
        QCOMPARE(error.text, QString("\"v.wav\" is not a wave file, so nothing can be appended to it."));
        QCOMPARE(Contents(Path("v.wav")), contents);
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});
        // A real wave file passes the same check.
        QVERIFY(WriteWave(Path("w.wav"), {1, 11025, 8}, 10));
        QVERIFY(CheckWaveFile(Path("w.wav"), error));
    }

    void aMissingFolderFailsWithATextForTheUser()
    {
        WaveWriter writer;
        SoundError error;
        QVERIFY(!writer.Create(Path("no such folder/v.wav"), {1, 11025, 8}, error));
        QVERIFY(error.code != 0);
        QVERIFY(!error.text.isEmpty());
    }

    // The tests' own sound server runs (the SoundServer fixture): a device is there to record from and play
    // to.
    void theDesktopDeviceRecordsAndPlays()
    {
        // Fails with a hint, rather than skipping, when no devices are there.
        QVERIFY2(!QMediaDevices::defaultAudioInput().isNull() &&
                     !QMediaDevices::defaultAudioOutput().isNull(),
                 "No sound server: run the test through ctest, which starts one.");
        DesktopSoundDevice device;
        SoundError error;
        qint64 frames = 0;
        QVERIFY2(device.StartRecording(
                     {1, 22050, 16}, [&](const qint16*, qint64 more) { frames += more; }, error),
                 qPrintable(error.text));
        // Waits up to 5 seconds for more than 2205 frames, a tenth of a second at 22050 Hz.
        QTRY_VERIFY_WITH_TIMEOUT(frames > 22050 / 10, 5000);
        device.StopRecording();
        const qint64 recorded = frames;
        // Gives any late block 100 ms to arrive.
        QTest::qWait(100);
        QCOMPARE(frames, recorded); // nothing reaches the sink after the stop
        QVERIFY(!device.Failure());

        // A quarter second of mono: 22050 / 4 = 5512 frames.
        QVERIFY2(device.StartPlaying({1, 22050, 16}, SourceOf(Ramp(22050 / 4, 1), 1), error),
                 qPrintable(error.text));
        QVERIFY(device.IsPlaying());
        // Playback must end by itself within 5 seconds once the source is used up.
        QTRY_VERIFY_WITH_TIMEOUT(!device.IsPlaying(), 5000);
        QVERIFY(!device.Failure());
    }

    void aLongSoundIsPulledInBlocksAndStopsWhenStopped()
    {
        // A minute of sound: the device takes a block at a time and never the whole of it.
        DesktopSoundDevice device;
        SoundError error;
        qint64 largest = 0;
        // 48000 * 60 = 2,880,000 stereo frames.
        QVERIFY2(device.StartPlaying({2, 48000, 16}, SourceOf(Ramp(48000 * 60, 2), 2, &largest), error),
                 qPrintable(error.text));
        QTest::qWait(300);
        QVERIFY(device.IsPlaying());
        QVERIFY(largest > 0);
        // No single block larger than one second at 48000 Hz.
        QVERIFY2(largest <= 48000, qPrintable(QString::number(largest)));
        device.StopPlaying();
        // Stopping ends the playback at once, without waiting for the source to run out.
        QVERIFY(!device.IsPlaying());
        QVERIFY(!device.Failure());
    }

    void aSourceThatCannotBeReadEndsThePlaybackWithAFailure()
    {
        DesktopSoundDevice device;
        SoundError error;
        int calls = 0;
        QVERIFY(device.StartPlaying(
            {1, 22050, 16},
            [&](qint16* samples, qint64 frames) -> qint64 {
                // The first block is silence; every call after it returns −1, a failed read.
                if (++calls > 1)
                    return -1;
                // The source is mono, so frames equals the number of samples to fill.
                std::fill_n(samples, frames, qint16(0));
                return frames;
            },
            error));
        QTRY_VERIFY_WITH_TIMEOUT(!device.IsPlaying(), 5000);
        // The device reports the failed read as its failure once it stops.
        QCOMPARE(device.Failure().text, QString("The sound could not be read on while playing."));
    }

    // The same recording, ended either by committing it (stopped) or by discarding it (cancelled).
    void appendedAndRecordedSoundGoesInOnlyWhenCommitted_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("stopped") << true;
        QTest::newRow("cancelled") << false;
    }
    void appendedAndRecordedSoundGoesInOnlyWhenCommitted()
    {
        QFETCH(bool, commit);
        QVERIFY(WriteSoundFile(Path("v.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, FineSamples(4800, 1)));
        const QByteArray before = Contents(Path("v.wav"));
        WaveWriter writer;
        SoundError error;
        QVERIFY(writer.Append(Path("v.wav"), error));
        DesktopSoundDevice device;
        // The device records in the format the writer reports for the file, and each block goes
        // straight into the writer.
        QVERIFY2(device.StartRecording(
                     writer.Format(),
                     [&](const qint16* samples, qint64 frames) { writer.Write(samples, frames); }, error),
                 qPrintable(error.text));
        // Waits for more than 4800 recorded frames.
        QTRY_VERIFY_WITH_TIMEOUT(writer.FramesWritten() > 4800, 5000);
        device.StopRecording();
        // Read after the stop, when no more blocks reach the writer.
        const qint64 appended = writer.FramesWritten();
        if (commit) {
            QVERIFY2(writer.Commit(error), qPrintable(error.text));
            const auto info = ReadWaveInfo(Path("v.wav"));
            QVERIFY(info);
            QCOMPARE(info->frames, 4800 + appended);
            QCOMPARE(info->fileFormat, int(SF_FORMAT_WAV | SF_FORMAT_PCM_24));
            SF_INFO samples;
            const std::vector<double> all = SamplesOf(Path("v.wav"), samples);
            // The 24-bit file keeps the old samples exactly, so they can be compared as doubles
            // without a tolerance.
            const std::vector<double> old = FineSamples(4800, 1);
            QVERIFY(std::equal(old.begin(), old.end(), all.begin()));
        } else {
            writer.Discard();
            // Discarding leaves the file's bytes as they were before the append.
            QCOMPARE(Contents(Path("v.wav")), before);
        }
        QCOMPARE(Entries(folder->path()), QStringList{"v.wav"});
    }
};

// QTEST_MAIN creates an application object before the tests run.
QTEST_MAIN(WaveWriterTest)
#include "tst_WaveWriter.moc"
