#pragma once

#include "platform/sound/SoundError.h"
#include "platform/sound/WaveFormat.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

struct sf_private_tag;

// Wave files as libsndfile reads them. A file it cannot read (no sound file, a damaged header) gives an error
// in the program's words, never a crash.
namespace jornix {

struct WaveInfo
{
    WaveFormat format;  // bitsPerSample is 0 for a coding without a fixed sample size
    qint64 frames = 0;  // samples per channel
    int fileFormat = 0; // libsndfile's container and coding, to write more of the same
};

std::optional<WaveInfo> ReadWaveInfo(const QString& path, SoundError* error = nullptr);

// True for the containers a ".wav" file is: RIFF WAVE, also with the extensible format header.
bool IsWaveContainer(int fileFormat);

// A file that may become a voice message: a wave file that libsndfile reads. Other sound files (Ogg, FLAC,
// AIFF) are refused, also when they are named ".wav".
bool CheckWaveFile(const QString& path, SoundError& error);

// Every sample of the file as 16-bit values, the channels interleaved.
bool ReadWaveSamples(const QString& path, WaveInfo& info, std::vector<qint16>& samples, SoundError& error);

// A sound file read a block at a time, so that what it holds never has to fit in memory at once.
class WaveReader
{
public:
    WaveReader() = default;
    ~WaveReader();
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    bool Open(const QString& path, SoundError& error);
    const WaveInfo& Info() const { return info_; }
    // Up to `frames` frames as interleaved 16-bit samples; 0 at the end, -1 when the file cannot be read on.
    qint64 Read(qint16* samples, qint64 frames);
    // The same in the file's own precision, for copying without loss.
    qint64 Read(double* samples, qint64 frames);
    SoundError Error() const;

private:
    QString path_;
    sf_private_tag* file_ = nullptr;
    WaveInfo info_;
    std::vector<double> buffer_;
    bool failed_ = false;
};

} // namespace jornix
