// Play and append of a voice message of an hour (48 kHz, 24-bit stereo, about 1 GB) on the desktop's sound
// device: the memory taken (growth of the resident set and of its peak) and the longest turn of the GUI loop,
// measured by a 1 ms timer from the press until two seconds of sound have played or been recorded, the stop
// and the commit of an append included; for an append also the time from Stop until the file is whole. An
// append stops as the voice message form does: on a program thread, which completes the file beside the
// program. Beside each, in the same run and on the same file, the ways it was done before: the whole file
// decoded into memory before the device starts, for an append the whole file decoded and written again, and
// the file completed in the GUI turn of Stop.
//
// Run it with a sound server, e.g. the tests' own:
//   tests/platform/sound/sound-server start /tmp/snd && PULSE_SERVER=unix:/tmp/snd/native bench_VoiceMessage
// Arguments: [minutes (60)] [folder for the file (the system's temporary folder)].
#include "platform/runtime/BesideProgram.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/sound/DesktopSoundDevice.h"
#include "platform/sound/WaveFile.h"
#include "platform/sound/WaveWriter.h"

#include "TurnWatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace jornix;

namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;

// A figure of /proc/self/status in MB.
double StatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size() + 1)) / 1024;
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Run(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The file, either left in the cache as a file just recorded or imported is, or on the disk as one recorded
// long before.
bool WriteHour(const QString& path, int minutes, bool onDisk)
{
    SF_INFO info{};
    info.channels = Channels;
    info.samplerate = Rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<int> block(std::size_t(Rate * Channels));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = int(std::sin(double(i / Channels) * 440 * 6.2832 / Rate) * (1 << 28));
    bool complete = true;
    for (int second = 0; complete && second < minutes * 60; ++second)
        complete = sf_writef_int(file, block.data(), Rate) == Rate;
    sf_close(file);
    if (!onDisk)
        return complete;
    QFile written(path);
    return complete && written.open(QIODevice::ReadOnly) && ::fsync(written.handle()) == 0;
}

struct Figures
{
    double startMs = 0;    // from the press until the device runs
    double stopMs = -1;    // from Stop until the file is whole
    double stopTurnMs = 0; // the longest GUI turn meanwhile
    double longestMs = 0;  // the longest GUI turn
    double growthMb = 0;   // of the resident set, while it runs
    double peakMb = 0;     // of the peak of the resident set
    QString error;
};

void Print(const char* what, const Figures& figures)
{
    if (!figures.error.isEmpty()) {
        std::printf("%-52s %s\n", what, qPrintable(figures.error));
        return;
    }
    std::printf("%-52s start %8.1f ms, longest GUI turn %8.1f ms, memory +%7.1f MB, peak +%7.1f MB", what,
                figures.startMs, figures.longestMs, figures.growthMb, figures.peakMb);
    if (figures.stopMs >= 0)
        std::printf(", stop %7.1f ms (longest turn %6.1f ms)", figures.stopMs, figures.stopTurnMs);
    std::printf("\n");
}

template <typename Work> Figures Measure(Work work)
{
    Figures figures;
    ResetPeak();
    const double rss = StatusMb("VmRSS:"), peak = StatusMb("VmHWM:");
    bench::TurnWatch watch;
    watch.Start();
    work(figures);
    figures.longestMs = watch.StopMs();
    figures.growthMb = std::max(0.0, StatusMb("VmRSS:") - rss);
    figures.peakMb = std::max(0.0, StatusMb("VmHWM:") - peak);
    return figures;
}

// Plays the file: streamed, or (the baseline) decoded whole first.
Figures Play(const QString& path, bool whole)
{
    return Measure([&](Figures& figures) {
        QElapsedTimer started;
        started.start();
        DesktopSoundDevice device;
        SoundError error;
        bool playing = false;
        if (whole) {
            WaveInfo info;
            auto samples = std::make_shared<std::vector<qint16>>();
            auto at = std::make_shared<std::size_t>(0);
            playing = ReadWaveSamples(path, info, *samples, error) &&
                      device.StartPlaying(
                          info.format,
                          [samples, at](qint16* out, qint64 frames) {
                              const qint64 given =
                                  std::min<qint64>(frames, qint64(samples->size() - *at) / Channels);
                              std::copy_n(samples->begin() + qsizetype(*at), given * Channels, out);
                              *at += std::size_t(given * Channels);
                              return given;
                          },
                          error);
        } else {
            auto file = std::make_shared<WaveReader>();
            playing =
                file->Open(path, error) &&
                device.StartPlaying(
                    file->Info().format,
                    [file](qint16* samples, qint64 frames) { return file->Read(samples, frames); }, error);
        }
        figures.startMs = double(started.nsecsElapsed()) / 1e6;
        if (!playing) {
            figures.error = error.text;
            return;
        }
        Run(2000);
        if (!device.IsPlaying())
            figures.error = QStringLiteral("the sound did not play");
        device.StopPlaying();
    });
}

// The way an append was made before: every sample decoded into memory and the file written anew, 16 bits
// to a sample, before the recording started.
bool AppendWhole(const QString& path, WaveWriter& writer, SoundError& error)
{
    WaveInfo info;
    std::vector<qint16> samples;
    if (!ReadWaveSamples(path, info, samples, error))
        return false;
    const QString again = path + QStringLiteral(".again.wav");
    if (!writer.Create(again, {Channels, Rate, 16}, error))
        return false;
    return writer.Write(samples.data(), qint64(samples.size()) / Channels);
}

// How an append is made: streamed, completed beside the program (as now) or in the GUI turn of Stop; or the
// whole file decoded and written again.
enum class AppendWay
{
    Streamed,
    StreamedCompletedInTurn,
    Whole
};

Figures Append(const QString& path, AppendWay way)
{
    const bool whole = way == AppendWay::Whole;
    return Measure([&](Figures& figures) {
        QElapsedTimer started;
        started.start();
        DesktopSoundDevice device;
        WaveWriter writer;
        SoundError error;
        const bool opened = whole ? AppendWhole(path, writer, error) : writer.Append(path, error);
        const bool recording =
            opened &&
            device.StartRecording(
                writer.Format(), [&](const qint16* samples, qint64 frames) { writer.Write(samples, frames); },
                error);
        figures.startMs = double(started.nsecsElapsed()) / 1e6;
        if (!recording) {
            figures.error = error.text;
            return;
        }
        Run(2000);
        bench::TurnWatch stopWatch;
        stopWatch.Start();
        QElapsedTimer stopped;
        stopped.start();
        bool committed = false;
        if (way == AppendWay::Streamed) {
            // The form's Stop, on a program thread of its own.
            bool ended = false;
            StartProcedureThread([&] {
                device.StopRecording();
                BesideProgram::Run([&] { committed = writer.Commit(error); });
                ended = true;
            });
            QEventLoop loop;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (ended)
                    loop.quit();
            });
            look.start(1);
            loop.exec();
        } else {
            device.StopRecording();
            committed = writer.Commit(error);
        }
        figures.stopMs = double(stopped.nsecsElapsed()) / 1e6;
        // The turn the stop took, when it was done in one.
        Run(5);
        figures.stopTurnMs = stopWatch.StopMs();
        if (!committed)
            figures.error = error.text;
        QFile::remove(path + QStringLiteral(".again.wav"));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    QTemporaryDir folder(QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath())
                             .filePath(QStringLiteral("voice-XXXXXX")));
    const QString path = folder.filePath(QStringLiteral("l_1.wav"));
    QElapsedTimer timer;
    timer.start();
    if (!WriteHour(path, minutes, true)) {
        std::printf("the file could not be written\n");
        return 1;
    }
    std::printf("%d minutes of 48 kHz 24-bit stereo: %.0f MB, written in %lld ms\n\n", minutes,
                double(QFileInfo(path).size()) / (1 << 20), timer.elapsed());
    Print("Play, streamed", Play(path, false));
    Print("Play, the whole file decoded first (before)", Play(path, true));
    // An append writes what it adds through to the disk, and with it whatever of the file is still in the
    // cache: each append has the file written anew before it.
    for (const bool onDisk : {false, true}) {
        std::printf("\nAppend to a file %s:\n", onDisk ? "on the disk" : "just written (in the cache)");
        const std::pair<const char*, AppendWay> ways[] = {
            {"Append, streamed", AppendWay::Streamed},
            {"Append, streamed, completed in Stop's GUI turn (before)", AppendWay::StreamedCompletedInTurn},
            {"Append, the whole file written again (before)", AppendWay::Whole}};
        for (const auto& [what, way] : ways) {
            if (!WriteHour(path, minutes, onDisk)) {
                std::printf("the file could not be written\n");
                return 1;
            }
            Print(what, Append(path, way));
        }
    }
    return 0;
}
