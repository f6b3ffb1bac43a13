/*
 * Gives one record's form a voice message: a wave file it can play, record over or onto, import,
 * export and delete, and that is put back as the form found it when the form is not completed.
 * TakeEvent routes the button presses and the window's opening, timer, closing and completion.
 * SetVoiceButtons rebuilds the file name and the button states after each change. Each routine
 * that changes the file first calls KeepOriginal, which saves a hard link, the length and the
 * header; Kill then drops that link or calls RestoreOriginal. Recording and playing share one
 * sound device, made on first use.
 */
#include "journal/VoiceMessage.h"

#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "platform/runtime/BesideProgram.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/FolderFilePath.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/SafeFileWriter.h"
#include "platform/sound/SoundDevice.h"
#include "platform/sound/WaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace jornix {
namespace {

const QString WaveFileTitle = QStringLiteral("Select Wave File");
const QString WaveFileFilter = QStringLiteral("Wave File (*.wav)|*.wav|All Files (*.*)|*.*");

// A file that reports NoError (code 0) still gets the code of UnspecifiedError, so the code shown
// with the message is not 0.
SoundError FileError(const QFileDevice& file)
{
    return {int(file.error()) ? int(file.error()) : int(QFileDevice::UnspecifiedError), file.errorString()};
}

// Copies a file through a temporary file beside the target that replaces it in one step, so that a copy that
// fails leaves the target as it was. A file is never copied onto itself.
bool CopyReplacing(const QString& from, const QString& to, SoundError& error)
{
    // When the target does not exist yet, equivalent fails and returns false; the error is ignored
    // so that a new target is copied to as usual.
    std::error_code ignored;
    if (std::filesystem::equivalent(QFile::encodeName(from).toStdString(),
                                    QFile::encodeName(to).toStdString(), ignored)) {
        error = {int(QFileDevice::CopyError), QStringLiteral("A file cannot be copied onto itself.")};
        return false;
    }
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        error = FileError(source);
        return false;
    }
    SafeFileWriter target(to);
    // Every failure of the writer is reported with the target's name and the writer's own text,
    // with the code always WriteError.
    const auto failed = [&] {
        error = {int(QFileDevice::WriteError),
                 QStringLiteral("The file %1 cannot be written: %2").arg(to, target.Error())};
        return false;
    };
    if (!target.Open())
        return failed();
    while (!source.atEnd()) {
        // Blocks of 1 << 16 = 65,536 bytes keep memory flat for a file of any length. An empty
        // block counts as a failure only when the file reports an error.
        const QByteArray block = source.read(1 << 16);
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            error = FileError(source);
            return false;
        }
        if (!target.Write(block))
            return failed();
    }
    if (!target.Commit())
        return failed();
    return true;
}

} // namespace

void ShowVoiceError(const SoundError& error)
{
    ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Error"),
                   QStringLiteral("The following error occurred \"") + error.text + QStringLiteral("\" (") +
                       QString::number(error.code) + QStringLiteral(")"));
}

// recordNumber is a function that is asked again on each SetVoiceButtons, so a record whose number
// comes later still names its file. The access level is held by reference, so a change to it
// counts at the next call.
VoiceMessage::VoiceMessage(WindowController& form, const QString& prefix,
                           std::function<qint32()> recordNumber, const quint8& accessLevel)
    : form_(form), prefix_(prefix), recordNumber_(std::move(recordNumber)), accessLevel_(accessLevel)
{
    form_.AddComponent(*this);
}

VoiceMessage::~VoiceMessage()
{
    // Stops a running device and discards an unfinished recording. The kept original is not put
    // back here; only Kill does that.
    CloseVoiceDevice();
}

void VoiceMessage::Describe()
{
    WindowDescription& window = form_.window;
    // The group's id marks the component as described: TakeEvent and SetVoiceButtons leave the
    // buttons alone while it is 0.
    buttons_.group = window.Group(QStringLiteral("&Voice Message"), [&] {
        window.Row([&] {
            buttons_.play = window.Button({}, QStringLiteral("play.gif"))
                                .Tip(QStringLiteral("Play"))
                                .Name(QStringLiteral("PlayVoiceMessage"));
            buttons_.record = window.Button({}, QStringLiteral("record.gif"))
                                  .Tip(QStringLiteral("Record"))
                                  .Name(QStringLiteral("RecordVoiceMessage"));
            buttons_.stop = window.Button({}, QStringLiteral("stop.gif"))
                                .Tip(QStringLiteral("Stop"))
                                .Name(QStringLiteral("StopVoiceMessage"));
            buttons_.importButton =
                window.Button(QStringLiteral("Import...")).Name(QStringLiteral("ImportVoiceMessage"));
            buttons_.exportButton =
                window.Button(QStringLiteral("Export...")).Name(QStringLiteral("ExportVoiceMessage"));
            buttons_.remove =
                window.Button(QStringLiteral("Delete")).Name(QStringLiteral("DeleteVoiceMessage"));
        });
    });
}

SoundDevice& VoiceMessage::Device()
{
    // The device is made on first use, so a form whose voice message is never played or recorded
    // opens none. CloseVoiceDevice skips the stop calls while it is null.
    if (!device_)
        device_ = MakeSoundDevice();
    return *device_;
}

int VoiceMessage::TakeEvent(const FrameworkEvent& event)
{
    // Control 0 carries the window's own events, and GoOn is returned for each of them.
    if (event.control == 0) {
        switch (event.event) {
        case Event::OpenWindow:
            SetVoiceButtons();
            break;
        case Event::Timer:
            if (playing_)
                PollVoicePlayback();
            break;
        case Event::CloseWindow:
            // The form closes, or asks whether to: a recording that runs is not saved.
            if (recording_ || playing_) {
                // The timer is stopped here, so no poll follows the stop.
                form_.SetTimer(0);
                CloseVoiceDevice();
                SetVoiceButtons();
            }
            break;
        case Event::Completed:
            if (recording_ || playing_) {
                CloseVoiceDevice();
                SetVoiceButtons();
            }
            break;
        default:
            break;
        }
        return Level::GoOn;
    }
    // Only a press (Accepted) on one of the six buttons is handled, and none is handled before
    // Describe has given them ids.
    if (event.event != Event::Accepted || buttons_.group == 0)
        return Level::GoOn;
    // Pairs each button's id with its routine so that one loop finds all six. Example: a press on
    // buttons_.stop matches the third pair and calls StopVoiceMessage.
    const std::pair<int, void (VoiceMessage::*)()> routines[] = {
        {buttons_.play, &VoiceMessage::PlayVoiceMessage},
        {buttons_.record, &VoiceMessage::RecordVoiceMessage},
        {buttons_.stop, &VoiceMessage::StopVoiceMessage},
        {buttons_.importButton, &VoiceMessage::ImportVoiceMessage},
        {buttons_.exportButton, &VoiceMessage::ExportVoiceMessage},
        {buttons_.remove, &VoiceMessage::DeleteVoiceMessage}};
    for (const auto& [button, routine] : routines) {
        if (button == event.control) {
            // A button that is disabled does nothing, also when a press is posted to it.
            if (!form_.window.IsEnabled(button))
                return Level::Handled;
            form_.Update();
            (this->*routine)();
            return Level::Handled;
        }
    }
    return Level::GoOn;
}

void VoiceMessage::Kill()
{
    CloseVoiceDevice();
    // Only a form that ends Completed keeps what the routines did; any other end puts the file
    // back as it was found.
    if (form_.RESPONSE != Response::Completed)
        RestoreOriginal();
    // RestoreOriginal clears keptLink_ in every case, so this removes the second name only after a
    // completed form. A name left by a failed restore stays on the disk.
    if (!keptLink_.isEmpty())
        QFile::remove(keptLink_);
    keptLink_.clear();
    keptHead_.clear();
    kept_ = false;
}

namespace {

// An append rewrites the header in place; no wave header reaches this far.
constexpr qint64 KeptHeadBytes = 1 << 20;

} // namespace

bool VoiceMessage::KeepOriginal()
{
    // Runs once per form: only the first change sees the file as the form found it, and later
    // changes must not overwrite that state.
    if (kept_)
        return true;
    QFile file(fileName_);
    keptExisted_ = file.exists();
    keptHead_.clear();
    keptLink_.clear();
    if (keptExisted_) {
        if (!file.open(QIODevice::ReadOnly)) {
            ShowVoiceError(FileError(file));
            return false;
        }
        // Example: for a file of 100,000 bytes, keptSize_ is 100,000 and keptHead_ holds all of
        // it. For one of 5,000,000 bytes, keptHead_ holds only the first 1,048,576.
        keptSize_ = file.size();
        keptHead_ = file.read(KeptHeadBytes);
        if (file.error() != QFileDevice::NoError) {
            ShowVoiceError(FileError(file));
            return false;
        }
        file.close();
        // A second name keeps the file when a recording, an import or a delete replaces or removes it.
        const QFileInfo info(fileName_);
        // The names look like ".l_42.wav.kept-<random number>" in the same folder, since a hard
        // link must stay on one file system. An existing name (EEXIST) is retried with a new
        // number, up to 10 tries (attempts 0 to 9); any other error stops at once.
        for (int attempt = 0; keptLink_.isEmpty(); ++attempt) {
            const QString link = info.dir().filePath(QStringLiteral(".%1.kept-%2")
                                                         .arg(info.fileName())
                                                         .arg(QRandomGenerator::global()->generate()));
            if (::link(QFile::encodeName(fileName_).constData(), QFile::encodeName(link).constData()) == 0)
                keptLink_ = link;
            else if (errno != EEXIST || attempt > 8) {
                ShowVoiceError(
                    {int(QFileDevice::WriteError),
                     QStringLiteral("The file %1 cannot be kept: %2")
                         .arg(QDir::toNativeSeparators(fileName_), QString::fromLocal8Bit(strerror(errno)))});
                return false;
            }
        }
    }
    // keptPath_ holds the name as it is now, because SetVoiceButtons rebuilds fileName_ from the
    // record number, and the file put back must be the one kept.
    keptPath_ = fileName_;
    kept_ = true;
    return true;
}

void VoiceMessage::RestoreOriginal()
{
    if (!kept_)
        return;
    // Cleared first, so a second call does nothing.
    kept_ = false;
    if (!keptExisted_) {
        // Nothing was there when the form came, so whatever a recording or an import made is
        // removed.
        QFile::remove(keptPath_);
        return;
    }
    // The kept name is the file as it was, unless an append added to it in place: its length and header
    // are put back, then it takes its own name again.
    QFile kept(keptLink_);
    // Example: a file of 100,000 bytes that an append grew to 160,000 is cut back to 100,000, and
    // its saved bytes, with the header the append rewrote, are written back. fsync puts them on
    // the disk before the rename makes them the voice file again.
    const bool restored = kept.open(QIODevice::ReadWrite) && kept.resize(keptSize_) && kept.seek(0) &&
                          kept.write(keptHead_) == keptHead_.size() && kept.flush() &&
                          ::fsync(kept.handle()) == 0;
    // Explains a failure of the restore; strerror(errno) explains a failed rename.
    const QString reason = kept.errorString();
    kept.close();
    // After a replacing recording, an import or a delete, the path names another file or none, and
    // the rename brings the kept file back under it in one step.
    const bool renamed = restored && ::rename(QFile::encodeName(keptLink_).constData(),
                                              QFile::encodeName(keptPath_).constData()) == 0;
    if (!renamed) {
        // The kept name stays, so that the voice message as it was is not lost.
        ShowVoiceError(
            {int(QFileDevice::WriteError),
             QStringLiteral("The file %1 cannot be put back (%2); the voice message as it was is kept as %3")
                 .arg(QDir::toNativeSeparators(keptPath_),
                      restored ? QString::fromLocal8Bit(strerror(errno)) : reason,
                      QDir::toNativeSeparators(keptLink_))});
    } else {
        // A rename between two names of one file changes nothing: the second name goes then.
        QFile::remove(keptLink_);
    }
    keptLink_.clear();
}

bool VoiceMessage::OpenNewRecording(SoundError& error)
{
    // A new recording takes its format from the program settings. StartRecording then uses
    // whatever format the writer holds, for a new file or an appended one.
    const WaveFormat format{1, GLO.VoiceMessageSamplesPerSec, GLO.VoiceMessageBitsPerSample};
    return recordingFile_.Create(fileName_, format, error);
}

bool VoiceMessage::StartRecording(SoundError& error)
{
    // The device hands over samples in blocks through the callback, and each block goes straight
    // into the writer. The callback uses this component, so the destructor stops the device
    // through CloseVoiceDevice.
    return Device().StartRecording(
        recordingFile_.Format(),
        [this](const qint16* samples, qint64 frames) { recordingFile_.Write(samples, frames); }, error);
}

void VoiceMessage::RecordVoiceMessage()
{
    // KeepOriginal runs before the question, so a cancelled question still leaves the original
    // kept. A restore then writes back the same bytes.
    if (recording_ || playing_ || !KeepOriginal())
        return;
    SoundError error;
    bool opened = false;
    if (QFileInfo::exists(fileName_)) {
        enum
        {
            Replace = 1,
            Append = 2,
            Cancel = 3
        };
        // The enum numbers the three labels in order, and Append is the default button.
        const int answer = ShowMessageBox(
            QStringLiteral("&Replace|&Append|&Cancel"), MessageIcon::Question,
            QStringLiteral("Replace or Append Voice Message"),
            QStringLiteral("The voice message exists. Do you want to replace or append the voice message?"),
            Append);
        if (answer == Replace)
            opened = OpenNewRecording(error);
        else if (answer == Append)
            opened = recordingFile_.Append(fileName_, error);
        else
            return;
    } else {
        opened = OpenNewRecording(error);
    }
    // An open that fails and a start that fails both discard the writer's temporary file, so no
    // half-written file is left beside the voice file.
    if (!opened || !StartRecording(error)) {
        recordingFile_.Discard();
        ShowVoiceError(error);
        return;
    }
    recording_ = true;
    SetVoiceButtons();
}

void VoiceMessage::StopVoiceMessage()
{
    if (recording_) {
        Device().StopRecording();
        recording_ = false;
        // What was recorded before a failure of the device is kept, and the failure is told.
        SoundError error = Device().Failure();
        // Completing the file (an append copies what was recorded to the end of a file of any length and
        // writes it through to the disk) runs beside the program: the windows go on, and this form shows
        // the end when the file is whole. Until then it offers nothing to press.
        finishing_ = true;
        SetVoiceButtons();
        // A failed commit's error replaces the device's failure, so only one message is shown.
        SoundError committed;
        bool done = false;
        BesideProgram::Run([&] { done = recordingFile_.Commit(committed); });
        finishing_ = false;
        if (!done)
            error = committed;
        if (!done || error)
            ShowVoiceError(error);
        SetVoiceButtons();
    }
    if (playing_) {
        // Stopping a playback also ends the timer that polled it.
        Device().StopPlaying();
        playing_ = false;
        form_.SetTimer(0);
        SetVoiceButtons();
    }
}

void VoiceMessage::PlayVoiceMessage()
{
    if (recording_ || playing_)
        return;
    // The file is read as it plays, a block at a time: an hour of sound takes no more memory than a second.
    auto file = std::make_shared<WaveReader>();
    SoundError error;
    if (!file->Open(fileName_, error) ||
        !Device().StartPlaying(
            file->Info().format,
            [file](qint16* samples, qint64 frames) { return file->Read(samples, frames); }, error)) {
        ShowVoiceError(error);
        return;
    }
    playing_ = true;
    SetVoiceButtons();
    // The timer drives PollVoicePlayback, which notices when the playback ends by itself.
    form_.SetTimer(100);
}

void VoiceMessage::PollVoicePlayback()
{
    // The device stops by itself at the end of the file or on a failure. The failure is read
    // before StopVoiceMessage runs and shown after the buttons are set again.
    if (!playing_ || !Device().IsPlaying()) {
        const SoundError failure = Device().Failure();
        form_.SetTimer(0);
        StopVoiceMessage();
        if (failure)
            ShowVoiceError(failure);
    }
}

void VoiceMessage::CloseVoiceDevice()
{
    if (device_) {
        // A null device was never made, so nothing can be running on it.
        if (recording_)
            device_->StopRecording();
        if (playing_)
            device_->StopPlaying();
    }
    // The writer is discarded in every case, so a running recording is dropped, not committed. The
    // timer is left to the caller.
    recordingFile_.Discard();
    recording_ = false;
    playing_ = false;
}

void VoiceMessage::ImportVoiceMessage()
{
    // Asks only when a file exists; No, the default, ends the routine before any file is chosen.
    if (QFileInfo::exists(fileName_) &&
        ShowMessageBox(MessageButton::Yes | MessageButton::No, MessageIcon::Question,
                       QStringLiteral("Replace Voice Message"),
                       QStringLiteral("Do you want to replace the existing Voice Message?"),
                       MessageButton::No) == MessageButton::No)
        return;
    const QString chosen = AskOpenFileName(WaveFileTitle, WaveFileFilter, {}, FileKind::Music);
    if (chosen.isEmpty())
        return;
    // Only a wave file that plays becomes the voice message.
    SoundError error;
    // Checked before KeepOriginal, so a rejected file neither keeps nor changes anything.
    if (!CheckWaveFile(chosen, error)) {
        ShowVoiceError(error);
        SetVoiceButtons();
        return;
    }
    if (!KeepOriginal())
        return;
    // The copy replaces the voice file in one step, and the kept link still names the old contents
    // for a restore.
    if (!CopyReplacing(chosen, fileName_, error))
        ShowVoiceError(error);
    SetVoiceButtons();
}

void VoiceMessage::ExportVoiceMessage()
{
    const QString chosen = AskSaveFileName(WaveFileTitle, WaveFileFilter, {}, FileKind::Music);
    if (chosen.isEmpty())
        return;
    SoundError error;
    // The voice file is only read, so nothing is kept. A target that is the voice file itself is
    // refused by CopyReplacing.
    if (!CopyReplacing(fileName_, chosen, error))
        ShowVoiceError(error);
}

void VoiceMessage::DeleteVoiceMessage()
{
    if (ShowMessageBox(MessageButton::Yes | MessageButton::No, MessageIcon::Question,
                       QStringLiteral("Delete Voice Message"),
                       QStringLiteral("Are you sure you want to remove the voice message?"),
                       MessageButton::No) == MessageButton::No)
        return;
    // The hard link made here keeps the contents after the remove, so a form that is not completed
    // brings the file back.
    if (!KeepOriginal())
        return;
    QFile file(fileName_);
    if (!file.remove())
        ShowVoiceError(FileError(file));
    SetVoiceButtons();
}

void VoiceMessage::SetVoiceButtons()
{
    // The data folder in use since the start; a folder chosen in Program Setup counts from the next start.
    fileName_ =
        FolderFilePath(DataPathText, prefix_ + QString::number(recordNumber_()), QStringLiteral(".wav"));
    // fileName_ is rebuilt even before Describe: for example, prefix "l_" and number 42 give
    // l_42.wav. Only the button states wait for the group.
    if (buttons_.group == 0)
        return;
    WindowDescription& window = form_.window;
    const bool exists = QFileInfo(fileName_).isFile();
    // finishing_ counts as busy, so nothing can be pressed while a commit runs beside the program.
    // Stop is off then too, since recording_ is already false.
    const bool busy = recording_ || playing_ || finishing_;
    window.Enable(buttons_.play, exists && !busy);
    window.Enable(buttons_.exportButton, exists && !busy);
    // Delete, Record and Import change the file and need full access (level 2); Play and Export
    // only read it.
    window.Enable(buttons_.remove, exists && FullAccess() && !busy);
    window.Enable(buttons_.stop, recording_ || playing_);
    window.Enable(buttons_.record, FullAccess() && !busy);
    window.Enable(buttons_.importButton, FullAccess() && !busy);
}

} // namespace jornix
