#pragma once

#include "platform/sound/SoundError.h"
#include "platform/sound/WaveFormat.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class QIODevice;
class QTemporaryFile;
struct sf_private_tag;

// Writes a wave file so that the file itself changes only when Commit has everything: a recording that is
// discarded, fails, never ends or meets a full disk leaves the file as it was.
//
// A new file goes to a temporary file beside it, which Commit puts in its place. What is appended goes to a
// temporary file too, in the file's own format; Commit adds its samples to the end of the file and then
// writes the new sizes into its header, so that neither starting nor ending an append takes longer with the
// length of the file. A commit that fails on the way cuts the file back to what it was.
namespace jornix {

class SafeFileWriter;

class WaveWriter
{
public:
    WaveWriter();
    ~WaveWriter(); // discards what was not committed
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // A new file of the format: unsigned 8-bit or 16-bit samples.
    bool Create(const QString& path, const WaveFormat& format, SoundError& error);
    // More of an existing wave file, in its own format (its sample size, integer or floating point); a file
    // that is no wave file (a sound file of another kind named ".wav") is refused.
    bool Append(const QString& path, SoundError& error);

    bool IsOpen() const { return file_ != nullptr; }
    const WaveFormat& Format() const { return format_; }
    qint64 FramesWritten() const { return frames_; }

    // Interleaved 16-bit samples of the format's channels; the file keeps its own sample size.
    bool Write(const qint16* samples, qint64 frames);
    bool Commit(SoundError& error);
    void Discard();

private:
    bool Open(QIODevice& device, int fileFormat, const WaveFormat& format, SoundError& error);
    bool CommitAppended(SoundError& error);
    bool RewriteAppended(SoundError& error);
    void Close();

    QString path_;
    std::unique_ptr<SafeFileWriter> temporary_; // a new file
    std::unique_ptr<QTemporaryFile> appended_;  // what an append adds
    sf_private_tag* file_ = nullptr;
    WaveFormat format_;
    int fileFormat_ = 0;
    qint64 frames_ = 0;
    SoundError writeError_;
};

} // namespace jornix
