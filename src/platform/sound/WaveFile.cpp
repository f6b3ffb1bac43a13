/*
 * Reads sound files through libsndfile and turns its error codes into texts for the user.
 * ReadWaveInfo opens a file only to take its header, and CheckWaveFile adds the test for a RIFF
 * WAVE container. ReadWaveSamples reads the whole file at once. WaveReader keeps the file open and
 * gives it a block at a time: its first failed read is remembered, so every later Read answers -1
 * and Error tells why.
 */
#include "platform/sound/WaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace jornix {
namespace {

// Taken from the coding part of the format alone. Signed and unsigned 8-bit both give 8, and
// 32-bit integers and floats both give 32. Any coding not listed here, such as a compressed one,
// gives 0.
int BitsOf(int fileFormat)
{
    switch (fileFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

WaveInfo InfoOf(const SF_INFO& info)
{
    // fileFormat keeps the full container and coding bits, so that a writer can add more of the
    // same.
    return {{info.channels, info.samplerate, BitsOf(info.format)}, info.frames, info.format};
}

// Why libsndfile could not open or read the file, in the program's words: its own texts ("Internal error :
// SF_INFO struct incomplete.") mean nothing to a user. The code stays libsndfile's.
SoundError ReadError(const QString& path, int code)
{
    const QString name = QFileInfo(path).fileName();
    // A failed open that reports no code is treated as a system error, so the file's own reason
    // gets looked up.
    if (code == SF_ERR_NO_ERROR)
        code = SF_ERR_SYSTEM;
    switch (code) {
    case SF_ERR_SYSTEM: {
        // Opening the file again with Qt gets the system's reason, such as a missing file or a
        // denied permission; if it opens, only the plain text is left to give.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {code, QStringLiteral("\"%1\" cannot be read: %2").arg(name, file.errorString())};
        return {code, QStringLiteral("\"%1\" cannot be read.").arg(name)};
    }
    case SF_ERR_UNRECOGNISED_FORMAT:
        return {code, QStringLiteral("\"%1\" is not a wave file.").arg(name)};
    case SF_ERR_UNSUPPORTED_ENCODING:
        return {code, QStringLiteral("\"%1\" holds sound in a form that cannot be played.").arg(name)};
    default:
        return {code, QStringLiteral("\"%1\" is damaged and cannot be played.").arg(name)};
    }
}

SNDFILE* OpenForReading(const QString& path, SF_INFO& info, SoundError* error)
{
    // libsndfile expects the format field to be zero when it opens a file for reading.
    info = SF_INFO{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    // sf_error with no handle gives the error of the last failed open; a null error means the
    // caller wants no text.
    if (!file && error)
        *error = ReadError(path, sf_error(nullptr));
    return file;
}

} // namespace

std::optional<WaveInfo> ReadWaveInfo(const QString& path, SoundError* error)
{
    SF_INFO info;
    SNDFILE* file = OpenForReading(path, info, error);
    if (!file)
        return std::nullopt;
    // Only the header is needed, so the handle is closed at once.
    sf_close(file);
    return InfoOf(info);
}

bool IsWaveContainer(int fileFormat)
{
    const int container = fileFormat & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
}

bool CheckWaveFile(const QString& path, SoundError& error)
{
    const std::optional<WaveInfo> info = ReadWaveInfo(path, &error);
    if (!info)
        return false;
    // libsndfile opens many containers, so a readable file is not enough; only WAV and WAVEX pass.
    if (!IsWaveContainer(info->fileFormat)) {
        error = {SF_ERR_UNRECOGNISED_FORMAT,
                 QStringLiteral("\"%1\" is not a wave file.").arg(QFileInfo(path).fileName())};
        return false;
    }
    return true;
}

bool ReadWaveSamples(const QString& path, WaveInfo& wave, std::vector<qint16>& samples, SoundError& error)
{
    SF_INFO info;
    SNDFILE* file = OpenForReading(path, info, &error);
    if (!file)
        return false;
    wave = InfoOf(info);
    // The buffer is sized from the header's frame count and filled with zeros.
    samples.assign(std::size_t(info.frames) * std::size_t(info.channels), 0);
    const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    // Trimmed to the frames actually read, with a negative count taken as 0; a short read still
    // answers true.
    samples.resize(std::size_t(std::max<sf_count_t>(read, 0)) * std::size_t(info.channels));
    sf_close(file);
    return true;
}

WaveReader::~WaveReader()
{
    if (file_)
        sf_close(file_);
}

bool WaveReader::Open(const QString& path, SoundError& error)
{
    // Reopening closes the earlier handle and clears failed_, so the new file starts without a
    // failure.
    if (file_)
        sf_close(file_);
    path_ = path;
    failed_ = false;
    SF_INFO info;
    file_ = OpenForReading(path, info, &error);
    if (!file_)
        return false;
    info_ = InfoOf(info);
    return true;
}

qint64 WaveReader::Read(qint16* samples, qint64 frames)
{
    // Through fractions of full scale: libsndfile gives floating-point files as whole numbers (0 for all of a
    // quiet recording) or scaled to their loudest sample.
    buffer_.resize(std::size_t(frames * info_.format.channels));
    const qint64 read = Read(buffer_.data(), frames);
    // Example: 0.5 gives 16384; 1.0 gives 32768, which is clamped to 32767; -1.0 gives -32768.
    for (qint64 i = 0; i < read * info_.format.channels; ++i)
        samples[i] = qint16(std::clamp(std::lround(buffer_[std::size_t(i)] * 32768.0), -32768L, 32767L));
    return read;
}

qint64 WaveReader::Read(double* samples, qint64 frames)
{
    if (!file_ || failed_)
        return -1;
    const sf_count_t read = sf_readf_double(file_, samples, frames);
    // Only a read of nothing together with an error code is a failure. A read of nothing without
    // one is the end, and a short read is returned as it is.
    if (read == 0 && sf_error(file_) != SF_ERR_NO_ERROR) {
        failed_ = true;
        return -1;
    }
    return read;
}

SoundError WaveReader::Error() const
{
    // With no handle left, the failure is reported as a system error.
    return failed_ ? ReadError(path_, file_ ? sf_error(file_) : SF_ERR_SYSTEM) : SoundError{};
}

} // namespace jornix
