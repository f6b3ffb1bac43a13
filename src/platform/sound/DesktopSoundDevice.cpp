#include "platform/sound/DesktopSoundDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <vector>

namespace jornix {
namespace {

enum DeviceError : int
{
    NoDevice = 1,
    FormatRefused = 2,
    OpenFailed = 3,
    Failed = 4
};

// Running out of samples to play, or of room for recorded ones for a moment, is no failure.
bool IsFailure(QAudio::Error error)
{
    return error != QAudio::NoError && error != QAudio::UnderrunError;
}

QAudioFormat AudioFormat(const WaveFormat& format)
{
    QAudioFormat audio;
    audio.setSampleRate(format.samplesPerSecond);
    audio.setChannelCount(format.channels);
    audio.setSampleFormat(QAudioFormat::Int16);
    return audio;
}

QString FormatText(const WaveFormat& format)
{
    return QStringLiteral("%1 Hz, %2")
        .arg(format.samplesPerSecond)
        .arg(format.channels == 1 ? QStringLiteral("mono")
                                  : QStringLiteral("%1 channels").arg(format.channels));
}

// The device of the direction, or the reason there is none that takes the format.
bool FindDevice(const QAudioDevice& device, const QAudioFormat& audio, const WaveFormat& format,
                const QString& what, SoundError& error)
{
    if (device.isNull()) {
        error = {NoDevice, QStringLiteral("No sound %1 device was found.").arg(what)};
        return false;
    }
    if (!device.isFormatSupported(audio)) {
        error = {FormatRefused, QStringLiteral("The sound %1 device \"%2\" does not take %3.")
                                    .arg(what, device.description(), FormatText(format))};
        return false;
    }
    return true;
}

} // namespace

// The samples the sink pulls, taken from the source a block at a time as it asks.
class DesktopSoundDevice::Playing : public QIODevice
{
public:
    Playing(SampleSource source, int channels) : source_(std::move(source)), frameBytes_(2 * channels)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return ended_; }
    // The sink asks for no more than it sees here: a block, until the source has ended.
    qint64 bytesAvailable() const override { return ended_ ? 0 : BlockFrames * frameBytes_; }
    bool Ended() const { return ended_; }
    bool Failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        if (ended_)
            return 0;
        const qint64 frames = std::min<qint64>(size / frameBytes_, BlockFrames);
        if (frames <= 0)
            return 0;
        samples_.resize(std::size_t(frames * frameBytes_ / 2));
        const qint64 given = source_(samples_.data(), frames);
        if (given <= 0) {
            ended_ = true;
            failed_ = given < 0;
            return 0;
        }
        std::memcpy(data, samples_.data(), std::size_t(given * frameBytes_));
        return given * frameBytes_;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 BlockFrames = 16384;

    SampleSource source_;
    const int frameBytes_;
    std::vector<qint16> samples_;
    bool ended_ = false;
    bool failed_ = false;
};

void DesktopSoundDevice::DeleteLater::operator()(QObject* object) const
{
    object->deleteLater();
}

DesktopSoundDevice::DesktopSoundDevice() = default;

DesktopSoundDevice::~DesktopSoundDevice()
{
    // Sources and sinks stop before they go, so that no signal reaches a device half destroyed.
    StopRecording();
    StopPlaying();
}

bool DesktopSoundDevice::StartRecording(const WaveFormat& format, SampleSink sink, SoundError& error)
{
    StopRecording();
    failure_ = {};
    const QAudioFormat audio = AudioFormat(format);
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (!FindDevice(device, audio, format, QStringLiteral("input"), error))
        return false;
    source_.reset(new QAudioSource(device, audio));
    input_ = source_->start();
    // Without a sound server the source fails at once and never says so by a signal.
    if (!input_ || IsFailure(source_->error())) {
        error = {
            OpenFailed,
            QStringLiteral("The sound input device \"%1\" could not be opened.").arg(device.description())};
        source_->stop();
        source_.reset();
        input_ = nullptr;
        return false;
    }
    sink_ = std::move(sink);
    channels_ = format.channels;
    pending_.clear();
    QObject::connect(input_, &QIODevice::readyRead, input_, [this] { TakeInput(); });
    return true;
}

void DesktopSoundDevice::TakeInput()
{
    if (!input_)
        return;
    pending_ += input_->readAll();
    const qsizetype frameBytes = qsizetype(sizeof(qint16)) * channels_;
    const qsizetype frames = pending_.size() / frameBytes;
    if (frames == 0)
        return;
    std::vector<qint16> samples(std::size_t(frames) * std::size_t(channels_));
    std::memcpy(samples.data(), pending_.constData(), std::size_t(frames * frameBytes));
    pending_.remove(0, frames * frameBytes);
    if (sink_)
        sink_(samples.data(), frames);
}

void DesktopSoundDevice::StopRecording()
{
    if (!source_)
        return;
    TakeInput();
    NoteFailures();
    if (input_)
        QObject::disconnect(input_, nullptr, nullptr, nullptr); // the source goes later than this device may
    source_->stop();
    source_.reset();
    input_ = nullptr;
    sink_ = {};
    pending_.clear();
}

bool DesktopSoundDevice::StartPlaying(const WaveFormat& format, SampleSource source, SoundError& error)
{
    StopPlaying();
    failure_ = {};
    const QAudioFormat audio = AudioFormat(format);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!FindDevice(device, audio, format, QStringLiteral("output"), error))
        return false;
    playing_.reset(new Playing(std::move(source), format.channels));
    output_.reset(new QAudioSink(device, audio));
    output_->start(playing_.get());
    if (IsFailure(output_->error())) {
        error = {
            OpenFailed,
            QStringLiteral("The sound output device \"%1\" could not be opened.").arg(device.description())};
        StopPlaying();
        return false;
    }
    return true;
}

bool DesktopSoundDevice::IsPlaying()
{
    NoteFailures();
    if (!output_ || failure_)
        return false;
    // The sink falls idle once it has taken the last sample.
    return output_->state() == QAudio::ActiveState ||
           (output_->state() == QAudio::IdleState && playing_ && !playing_->Ended());
}

void DesktopSoundDevice::StopPlaying()
{
    if (output_) {
        output_->stop();
        output_.reset();
    }
    if (playing_)
        playing_->close(); // read no more, also when the sink would ask before it goes
    playing_.reset();
}

void DesktopSoundDevice::NoteFailures()
{
    if (failure_)
        return;
    if (source_ && IsFailure(source_->error()))
        failure_ = {Failed, QStringLiteral("The sound input device failed while recording.")};
    else if (output_ && IsFailure(output_->error()))
        failure_ = {Failed, QStringLiteral("The sound output device failed while playing.")};
    else if (playing_ && playing_->Failed())
        failure_ = {Failed, QStringLiteral("The sound could not be read on while playing.")};
}

SoundError DesktopSoundDevice::Failure()
{
    NoteFailures();
    return failure_;
}

} // namespace jornix
