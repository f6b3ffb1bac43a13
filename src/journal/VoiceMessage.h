#pragma once

#include "platform/framework/WindowController.h"
#include "platform/sound/SoundError.h"
#include "platform/sound/WaveWriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The voice message of one record, as the event editor, the reminder form and the task form offer it: a wave
// file in the data folder named after the record ("l_42.wav"), and six buttons to play, record, stop, import,
// export and delete it. Each form owns one, made with its file prefix, the record's number and the user's
// access level for its area, and describes the buttons where they go (Describe). The component then takes the
// form's events itself: the buttons, the first window event, the timer that watches a playback, and the end
// of the form, which stops the device without saving a recording.
//
// A recording goes into a temporary file beside the voice file, which Stop renames over it (or, for an
// append, adds to its end) beside the program, the windows going on; until then the voice file stays as it
// was. A sound device that is missing or fails says so and the form stays idle.
//
// The voice file belongs to the record: a recording, an import or a delete holds only when the form is
// completed (OK). Before the first of them changes the file, the file as the form found it is kept: a
// second name for it (a hard link, whatever its length, no copy) with its length and its first bytes, since
// an append writes the end and the header of the file in place. A form that ends otherwise (Cancel, the
// close box) puts it back byte for byte, or removes the file that was not there.
namespace jornix {

class SoundDevice;

struct VoiceButtons
{
    int group = 0, play = 0, record = 0, stop = 0, importButton = 0, exportButton = 0, remove = 0;
};

class VoiceMessage : public WindowComponent
{
public:
    VoiceMessage(WindowController& form, const QString& prefix, std::function<qint32()> recordNumber,
                 const quint8& accessLevel);
    ~VoiceMessage() override;

    // The group "&Voice Message" with its buttons, at this place of the form's description.
    void Describe();
    const VoiceButtons& Buttons() const { return buttons_; }

    // The routines behind the buttons and the timer.
    void RecordVoiceMessage();
    void StopVoiceMessage();
    void PlayVoiceMessage();
    void PollVoicePlayback();
    void CloseVoiceDevice(); // stops the device; a recording that runs is not saved
    void ImportVoiceMessage();
    void ExportVoiceMessage();
    void DeleteVoiceMessage();
    void SetVoiceButtons(); // builds the file name afresh and sets the buttons by the state

    bool VoiceRecording() const { return recording_; }
    bool VoicePlaying() const { return playing_; }
    const QString& VoiceFileName() const { return fileName_; }

    int TakeEvent(const FrameworkEvent& event) override;
    void Kill() override;

private:
    // Keeps the voice file as the form found it, once, before anything changes it; false (told) when it
    // cannot be read, and the change must not go on.
    bool KeepOriginal();
    void RestoreOriginal(); // a form that is not completed: the file as it was found
    bool OpenNewRecording(SoundError& error);
    bool StartRecording(SoundError& error);
    SoundDevice& Device();
    bool FullAccess() const { return accessLevel_ == 2; }

    WindowController& form_;
    const QString prefix_;
    const std::function<qint32()> recordNumber_;
    const quint8& accessLevel_;
    VoiceButtons buttons_;
    QString fileName_;
    bool recording_ = false;
    bool playing_ = false;
    bool finishing_ = false; // a stopped recording goes into the voice file
    std::unique_ptr<SoundDevice> device_;
    WaveWriter recordingFile_;
    bool kept_ = false;        // the voice file as the form found it is kept
    bool keptExisted_ = false; // it was there then
    QString keptPath_;
    QString keptLink_;    // the second name of the file as it was found
    qint64 keptSize_ = 0; // its length then
    QByteArray keptHead_; // and its first bytes, the header an append rewrites
};

// The file operations' and the sound device's error message: caption "Error", the error's text and code.
void ShowVoiceError(const SoundError& error);

} // namespace jornix
