#pragma once

// The built-in "Sound Recorder": records from the sound input device onto the end of the clip it
// is given (Record, Stop), plays the result (Play) and saves it back into the same file (Save);
// Cancel leaves the file as it was. New clips are recorded in the plain format (22 050 Hz, 8 bit,
// mono); an existing clip keeps its rate and channels.

#include "sound/RecordClip.h"
#include "sound/WaveDecoder.h"

#include <filesystem>
#include <memory>

#include <QByteArray>
#include <QDialog>

class QAudioSource;
class QIODevice;
class QLabel;
class QPushButton;

namespace vmk {

class SoundOutput;

class RecorderDialog final : public QDialog
{
    Q_OBJECT

public:
    // output plays the recording; it outlives the dialog.
    RecorderDialog(QWidget *parent, const std::filesystem::path &path, SoundOutput &output);
    ~RecorderDialog() override;

    // False with the reason when the file cannot be read as sound.
    bool load(std::string &error);

    void startRecording();
    void stopAll();
    void play();
    // Writes the sound to the file and closes the dialog.
    void save();

    const DecodedSound &sound() const { return m_sound; }
    QString statusText() const;

private:
    void takeRecordedBytes();
    void showState(const QString &state);
    void updateButtons();

    std::filesystem::path m_path;
    SoundOutput &m_output;
    DecodedSound m_sound;
    std::uint16_t m_bits = 8;
    bool m_changed = false;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QByteArray m_pending; // an odd byte left from the last read
    QLabel *m_status = nullptr;
    QLabel *m_length = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_save = nullptr;
};

// The built-in recorder as the program's sound recorder: the dialog over parent, modal.
class DialogRecorder final : public SoundRecorder
{
public:
    DialogRecorder(QWidget *parent, SoundOutput &output);
    bool record(const std::filesystem::path &path, std::string &error) override;

private:
    QWidget *m_parent;
    SoundOutput &m_output;
};

} // namespace vmk
