/*
 * Writes wave files through libsndfile into Qt devices, using the virtual I/O callbacks below.
 * Create writes a new file into a SafeFileWriter temporary, which Commit puts in place of the
 * target. Append writes the new samples into a hidden temporary beside the target, in the target's
 * own format. Commit then either copies that temporary's data chunk onto the end of the target in
 * place, changing the size fields last, or rewrites the whole file when chunks follow the samples.
 * The calls go Create or Append, then any number of Writes, then Commit. Discard, which the
 * destructor also runs, drops whatever was not committed.
 */
#include "platform/sound/WaveWriter.h"

#include "platform/runtime/SafeFileWriter.h"
#include "platform/sound/WaveFile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <sndfile.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace jornix {
namespace {

// libsndfile writes into a device of ours; it seeks back to fill in the header's sizes.
sf_count_t DeviceLength(void* device)
{
    // libsndfile's callbacks count in bytes, and each one gets the QIODevice back as its user
    // pointer.
    return static_cast<QIODevice*>(device)->size();
}

sf_count_t DeviceSeek(sf_count_t offset, int whence, void* user)
{
    auto* device = static_cast<QIODevice*>(user);
    // Example: offset -4 from SEEK_END on a 100-byte device seeks to 96. A target before the start
    // of the device answers -1.
    const qint64 base = whence == SEEK_CUR ? device->pos() : whence == SEEK_END ? device->size() : 0;
    if (offset < -base || !device->seek(base + offset))
        return -1;
    return device->pos();
}

sf_count_t DeviceRead(void* data, sf_count_t count, void* device)
{
    const qint64 read = static_cast<QIODevice*>(device)->read(static_cast<char*>(data), count);
    // A Qt error of -1 is reported as 0 bytes, so libsndfile sees a short read.
    return read < 0 ? 0 : read;
}

sf_count_t DeviceWrite(const void* data, sf_count_t count, void* device)
{
    const qint64 written = static_cast<QIODevice*>(device)->write(static_cast<const char*>(data), count);
    return written < 0 ? 0 : written;
}

sf_count_t DeviceTell(void* device)
{
    return static_cast<QIODevice*>(device)->pos();
}

// The order follows the struct's fields: length, seek, read, write, tell.
SF_VIRTUAL_IO deviceIo{DeviceLength, DeviceSeek, DeviceRead, DeviceWrite, DeviceTell};

SoundError WriteError(const QString& path, const QString& reason)
{
    // The code is Qt's write error, and the text names the path and the reason.
    return {int(QFileDevice::WriteError),
            QStringLiteral("The file %1 cannot be written: %2").arg(path, reason)};
}

SoundError FormatError()
{
    return {SF_ERR_UNSUPPORTED_ENCODING, QStringLiteral("The sound format cannot be written.")};
}

// Where the samples of a RIFF WAVE file are, read from its chunks.
struct RiffData
{
    qint64 dataOffset = 0; // of the first byte of the samples
    qint64 dataSize = 0;
    qint64 factOffset = -1; // of the fact chunk's count of frames, when there is one
    bool last = false;      // nothing follows the samples
};

// Checks for "RIFF", a size and "WAVE" in the first 12 bytes, then walks the chunks. Each chunk
// has a 4-byte name and a 4-byte little-endian length, and its body is padded to an even length.
// The walk stops at the first data chunk, so a fact chunk is only seen when it comes before the
// data. It answers nothing when no data chunk is found.
std::optional<RiffData> ReadRiff(QIODevice& file)
{
    const qint64 size = file.size();
    if (!file.seek(0))
        return std::nullopt;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return std::nullopt;
    RiffData riff;
    for (qint64 at = 12; at + 8 <= size;) {
        if (!file.seek(at))
            return std::nullopt;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return std::nullopt;
        // Read as unsigned into 64 bits, so that lengths up to 4 GB never turn negative.
        const qint64 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fact") && length >= 4)
            riff.factOffset = at + 8;
        if (chunk.startsWith("data")) {
            riff.dataOffset = at + 8;
            // A writer that never came back to fill in the size leaves it too large: the file ends the
            // samples.
            riff.dataSize = std::min(length, size - riff.dataOffset);
            // Example: data at offset 44 with 101 bytes plus 1 pad byte reaches 146; a 146-byte
            // file is last, but a 200-byte file has more after it.
            riff.last = riff.dataOffset + riff.dataSize + (riff.dataSize & 1) >= size;
            return riff;
        }
        // Example: a chunk at 12 with length 16 puts the next one at 36; with length 17, at 38.
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

// Writes every byte; a write that stops short is asked again, so that the system says why.
bool WriteAll(QFileDevice& file, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        // A write of nothing ends the loop with false, and the caller's Reason then reads the
        // device's error.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool WriteLong(QFileDevice& file, qint64 at, quint32 value)
{
    char bytes[4];
    // RIFF stores its numbers little-endian.
    qToLittleEndian(value, bytes);
    return file.seek(at) && WriteAll(file, bytes, 4);
}

QString Reason(const QFileDevice& file)
{
    // A write that gives nothing but sets no error is taken as a full disk.
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the disk is full.");
}

} // namespace

WaveWriter::WaveWriter() = default;

WaveWriter::~WaveWriter()
{
    Discard();
}

bool WaveWriter::Create(const QString& path, const WaveFormat& format, SoundError& error)
{
    Discard();
    // Only unsigned 8-bit or 16-bit samples are written; every other size becomes 16 bits.
    const int coding = format.bitsPerSample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16;
    WaveFormat written = format;
    written.bitsPerSample = format.bitsPerSample == 8 ? 8 : 16;
    // The path is made absolute, so the later commit and the error texts do not depend on the
    // working directory.
    const QString target = QFileInfo(path).absoluteFilePath();
    temporary_ = std::make_unique<SafeFileWriter>(target);
    if (!temporary_->Open()) {
        error = WriteError(target, temporary_->Error());
        temporary_.reset();
        return false;
    }
    if (!Open(temporary_->Device(), SF_FORMAT_WAV | coding, written, error)) {
        Discard();
        return false;
    }
    path_ = target;
    return true;
}

bool WaveWriter::Append(const QString& path, SoundError& error)
{
    Discard();
    const QString target = QFileInfo(path).absoluteFilePath();
    // The target must be readable, because the new samples are written in its own container and
    // coding so that the data bytes match.
    const std::optional<WaveInfo> info = ReadWaveInfo(target, &error);
    if (!info)
        return false;
    // Added to as it is, another kind of sound file would stay a ".wav" that is no wave file.
    if (!IsWaveContainer(info->fileFormat)) {
        error = {SF_ERR_UNRECOGNISED_FORMAT,
                 QStringLiteral("\"%1\" is not a wave file, so nothing can be appended to it.")
                     .arg(QFileInfo(target).fileName())};
        return false;
    }
    // The hidden temporary sits in the target's directory, named with a dot, the target's name and
    // a random suffix; resetting appended_ removes it.
    appended_ = std::make_unique<QTemporaryFile>(
        QFileInfo(target).dir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target).fileName())));
    if (!appended_->open()) {
        error = WriteError(target, appended_->errorString());
        appended_.reset();
        return false;
    }
    if (!Open(*appended_, info->fileFormat, info->format, error)) {
        Discard();
        return false;
    }
    path_ = target;
    return true;
}

bool WaveWriter::Open(QIODevice& device, int fileFormat, const WaveFormat& format, SoundError& error)
{
    SF_INFO info{};
    info.channels = format.channels;
    info.samplerate = format.samplesPerSecond;
    info.format = fileFormat;
    // Refuses a mix of channels, rate and format that libsndfile cannot write, before anything is
    // opened.
    if (!sf_format_check(&info)) {
        error = FormatError();
        return false;
    }
    file_ = sf_open_virtual(&deviceIo, SFM_WRITE, &info, &device);
    if (!file_) {
        error = FormatError();
        return false;
    }
    // Into floating point as fractions of full scale, as the file's own samples are, not as whole numbers.
    sf_command(file_, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
    format_ = format;
    fileFormat_ = fileFormat;
    // Counts only the frames written since this open; Commit adds them to the fact chunk.
    frames_ = 0;
    writeError_ = {};
    return true;
}

bool WaveWriter::Write(const qint16* samples, qint64 frames)
{
    if (!file_ || writeError_)
        return false;
    // Zero or negative frames write nothing and still succeed.
    if (frames <= 0)
        return true;
    // A short write is kept in writeError_, so every later Write and the Commit fail with it.
    if (sf_writef_short(file_, samples, frames) != frames) {
        // A refusal of the file itself says more than libsndfile's "System error".
        const QString refused = temporary_                                   ? temporary_->Error()
                                : appended_->error() != QFileDevice::NoError ? appended_->errorString()
                                                                             : QString();
        // With no reason from the device, a general text is given.
        writeError_ = WriteError(path_, refused.isEmpty() ? QStringLiteral("the sound could not be written.")
                                                          : refused);
        return false;
    }
    frames_ += frames;
    return true;
}

bool WaveWriter::Commit(SoundError& error)
{
    // Write, Commit and Close all need an open handle.
    if (!file_) {
        error = {SF_ERR_SYSTEM, QStringLiteral("Nothing was recorded.")};
        return false;
    }
    if (writeError_) {
        error = writeError_;
        Discard();
        return false;
    }
    // Closing first makes libsndfile write the header's sizes into the temporary before it is
    // copied or committed.
    Close();
    if (appended_) {
        const bool committed = CommitAppended(error);
        // The hidden temporary goes whether or not the append succeeded.
        Discard();
        return committed;
    }
    // The temporary takes the target's place; resetting it afterwards keeps Discard from removing
    // the committed file.
    if (!temporary_->Commit()) {
        error = WriteError(path_, temporary_->Error());
        Discard();
        return false;
    }
    temporary_.reset();
    return true;
}

bool WaveWriter::CommitAppended(SoundError& error)
{
    // Unbuffered, so each write goes straight to the file and fsync covers it.
    QFile target(path_);
    if (!target.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        error = WriteError(path_, target.errorString());
        return false;
    }
    const std::optional<RiffData> riff = ReadRiff(target);
    const std::optional<RiffData> added = ReadRiff(*appended_);
    // The temporary was just written by libsndfile, so a missing data chunk means it could not be
    // read back.
    if (!added) {
        error = WriteError(path_, appended_->errorString());
        return false;
    }
    // Chunks after the samples (a list of tags) would have to move: the file is written anew.
    if (!riff || !riff->last) {
        target.close();
        return RewriteAppended(error);
    }
    // Example: 1000 bytes at offset 44 plus 501 added gives 1501, with 1 pad byte, so end is 1546
    // and the RIFF size is 1538.
    const qint64 dataSize = riff->dataSize + added->dataSize;
    const qint64 end = riff->dataOffset + dataSize + (dataSize & 1);
    // The RIFF size field holds 32 bits.
    if (end - 8 > qint64(0xffffffff)) {
        error = WriteError(path_, QStringLiteral("A wave file cannot be longer than 4 GB."));
        return false;
    }
    const qint64 oldSize = target.size();
    if (!target.seek(0)) {
        error = WriteError(path_, target.errorString());
        return false;
    }
    // Everything before the samples is kept, so that fail can write it back.
    const QByteArray header = target.read(riff->dataOffset);
    quint32 factFrames = 0;
    if (riff->factOffset >= 0 && target.seek(riff->factOffset))
        factFrames = qFromLittleEndian<quint32>(target.read(4).leftJustified(4, '\0').constData());
    const auto fail = [&](const QString& reason) {
        // Cut back to what it was: the header is written last, so that until then the file reads as before.
        target.resize(oldSize);
        if (target.seek(0))
            target.write(header);
        target.flush();
        error = WriteError(path_, reason);
        return false;
    };

    // The new samples start right after the old ones, over the old pad byte when there is one.
    if (!target.seek(riff->dataOffset + riff->dataSize) || !appended_->seek(added->dataOffset))
        return fail(target.errorString());
    for (qint64 left = added->dataSize; left > 0;) {
        // Copied 64 KiB at a time.
        const QByteArray block = appended_->read(std::min<qint64>(left, 1 << 16));
        if (block.isEmpty())
            return fail(appended_->errorString());
        if (!WriteAll(target, block.constData(), block.size()))
            return fail(Reason(target));
        left -= block.size();
    }
    if ((dataSize & 1) && !WriteAll(target, "", 1)) // chunks keep an even length
        return fail(Reason(target));
    // The samples reach the disk before any size changes, so if the program stops in between, the
    // header still describes only the old samples.
    if (!target.flush() || ::fsync(target.handle()) != 0)
        return fail(Reason(target));
    // In turn: the data chunk's size just before the samples, the RIFF size at offset 4, and the
    // fact chunk's frames raised by those written.
    if (!WriteLong(target, riff->dataOffset - 4, quint32(dataSize)) ||
        !WriteLong(target, 4, quint32(end - 8)) ||
        (riff->factOffset >= 0 && !WriteLong(target, riff->factOffset, quint32(factFrames + frames_))) ||
        !target.flush() || ::fsync(target.handle()) != 0)
        return fail(Reason(target));
    return true;
}

bool WaveWriter::RewriteAppended(SoundError& error)
{
    // before reads the target as it is, and added reads the hidden temporary.
    WaveReader before, added;
    if (!before.Open(path_, error) || !added.Open(appended_->fileName(), error))
        return false;
    SafeFileWriter rewritten(path_);
    if (!rewritten.Open()) {
        error = WriteError(path_, rewritten.Error());
        return false;
    }
    SF_INFO info{};
    info.channels = format_.channels;
    info.samplerate = format_.samplesPerSecond;
    info.format = fileFormat_;
    // Written into the SafeFileWriter's device in the target's format, so a failure leaves the
    // target as it was.
    SNDFILE* out = sf_open_virtual(&deviceIo, SFM_WRITE, &info, &rewritten.Device());
    if (!out) {
        error = FormatError();
        return false;
    }
    // In the precision of the file, a block at a time.
    std::vector<double> block(std::size_t(4096 * format_.channels));
    bool copied = true;
    for (WaveReader* from : {&before, &added}) {
        qint64 read;
        // Read answers -1 on a failure, which ends the loop; a failed write ends it through
        // copied.
        while (copied && (read = from->Read(block.data(), 4096)) > 0)
            copied = sf_writef_double(out, block.data(), read) == read;
        if (from->Error()) {
            error = from->Error();
            sf_close(out);
            return false;
        }
    }
    sf_close(out);
    // Closing out first writes the header's sizes before the commit puts the file in place.
    if (!copied || !rewritten.Commit()) {
        error = WriteError(path_, rewritten.Error());
        return false;
    }
    return true;
}

void WaveWriter::Discard()
{
    Close();
    temporary_.reset(); // removes the temporary file unless it was committed
    // Removes the hidden temporary of an append.
    appended_.reset();
    frames_ = 0;
}

void WaveWriter::Close()
{
    // Closing the libsndfile handle writes the final sizes into the device's header.
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
}

} // namespace jornix
