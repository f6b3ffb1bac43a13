#pragma once

#include "platform/sound/SoundDevice.h"

#include <QByteArray>

#include <memory>

class QAudioSink;
class QAudioSource;
class QIODevice;
class QObject;

// The desktop's default sound input and output through Qt Multimedia.
namespace jornix {

class DesktopSoundDevice : public SoundDevice
{
public:
    DesktopSoundDevice();
    ~DesktopSoundDevice() override;

    bool StartRecording(const WaveFormat& format, SampleSink sink, SoundError& error) override;
    void StopRecording() override;
    bool StartPlaying(const WaveFormat& format, SampleSource source, SoundError& error) override;
    bool IsPlaying() override;
    void StopPlaying() override;
    SoundError Failure() override;

private:
    void TakeInput();
    void NoteFailures();

    // Qt's sources and sinks run an event loop of their own when they are destroyed: they go from the main
    // loop, after the call that ends them, never on a program thread's stack.
    struct DeleteLater
    {
        void operator()(QObject* object) const;
    };

    std::unique_ptr<QAudioSource, DeleteLater> source_;
    QIODevice* input_ = nullptr;
    SampleSink sink_;
    int channels_ = 1;
    QByteArray pending_; // bytes of a frame not complete yet
    class Playing;

    std::unique_ptr<QAudioSink, DeleteLater> output_;
    std::unique_ptr<Playing, DeleteLater> playing_; // what the sink pulls from; goes after the sink
    SoundError failure_;
};

} // namespace jornix
