/*
 * Implements the built-in recorder as a modal dialog over one WAVE file. load reads and decodes
 * the file into m_sound, and startRecording appends 16-bit samples from the default input device
 * as they arrive. stopAll ends recording and playback and drops a partial frame; play hands
 * m_sound to the shared output, and save writes it back as PCM and closes the dialog. Every action
 * ends in showState, which rewrites the status, the length and the enabled buttons. DialogRecorder
 * builds a fresh dialog for each call, loads the file and runs it.
 */
#include "sound/qt/RecorderDialog.h"

#include "platform/Files.h"
#include "sound/ClipPlayer.h"
#include "sound/SoundClip.h"
#include "sound/SoundConvert.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"

#include <cstring>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {

RecorderDialog::RecorderDialog(QWidget *parent, const std::filesystem::path &path,
                               SoundOutput &output)
    : QDialog(parent)
    , m_path(path)
    , m_output(output)
{
    setWindowTitle(QStringLiteral("Sound Recorder"));
    setModal(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("RecorderStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(320);
    m_length = new QLabel(this);
    m_length->setObjectName(QStringLiteral("RecorderLength"));
    // Auto-default is off on every button, so none becomes the default button when it takes focus.
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_record = button(QStringLiteral("&Record"), "RecorderRecord");
    m_stop = button(QStringLiteral("&Stop"), "RecorderStop");
    m_play = button(QStringLiteral("&Play"), "RecorderPlay");
    m_save = button(QStringLiteral("Sa&ve"), "RecorderSave");
    QPushButton *cancel = button(QStringLiteral("Cancel"), "RecorderCancel");
    connect(m_record, &QPushButton::clicked, this, &RecorderDialog::startRecording);
    connect(m_stop, &QPushButton::clicked, this, &RecorderDialog::stopAll);
    connect(m_play, &QPushButton::clicked, this, &RecorderDialog::play);
    connect(m_save, &QPushButton::clicked, this, &RecorderDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_record, m_stop, m_play, m_save, cancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_length);
    layout->addLayout(buttons);
    showState(QStringLiteral("Stopped"));
}

RecorderDialog::~RecorderDialog()
{
    stopAll();
}

bool RecorderDialog::load(std::string &error)
{
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(m_path, kLargestClip, bytes) != ReadFileResult::Ok) {
        error = "cannot read " + m_path.string();
        return false;
    }
    const WaveParse parse = ParseWave(bytes);
    if (parse.error != kWaveOk) {
        error = parse.problem;
        return false;
    }
    const WaveFormat &format = parse.info.format;
    // m_bits, passed to PcmWave on save, is 8 only for 8-bit PCM; every other format, compressed
    // ones included, is saved with 16 bits.
    m_bits = format.formatTag == kWaveFormatPcm && format.bitsPerSample == 8 ? 8 : 16;
    if (parse.info.dataSize == 0) { // a new clip: nothing to decode yet
        m_sound = DecodedSound{format.channels, static_cast<int>(format.samplesPerSec), {}};
    } else if (!DecodeWave(bytes, m_sound, error)) {
        return false;
    }
    // Recording and playback need at least one channel and a positive rate, and stopAll divides by
    // the channel count.
    if (m_sound.channels < 1 || m_sound.sampleRate < 1) {
        error = "the clip has no channels or no sample rate";
        return false;
    }
    showState(QStringLiteral("Stopped"));
    return true;
}

void RecorderDialog::startRecording()
{
    // Any recording or playback in progress ends first, so at most one source exists.
    stopAll();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    QAudioFormat format;
    // Recording uses the clip's own rate and channels, so new samples follow the existing ones
    // without conversion.
    format.setSampleRate(m_sound.sampleRate);
    format.setChannelCount(m_sound.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull()) {
        showState(QStringLiteral("There is no sound input device to record from."));
        return;
    }
    if (!device.isFormatSupported(format)) {
        showState(QStringLiteral("The sound input device \"%1\" does not record %2 Hz with %3 "
                                 "channel(s).")
                      .arg(device.description())
                      .arg(m_sound.sampleRate)
                      .arg(m_sound.channels));
        return;
    }
    m_source = std::make_unique<QAudioSource>(device, format);
    m_input = m_source->start();
    // A failed start leaves no source, so updateButtons enables Record again.
    if (m_input == nullptr || m_source->error() != QAudio::NoError) {
        m_source.reset();
        m_input = nullptr;
        showState(QStringLiteral("The sound input device cannot be opened."));
        return;
    }
    connect(m_input, &QIODevice::readyRead, this, &RecorderDialog::takeRecordedBytes);
    showState(QStringLiteral("Recording..."));
}

void RecorderDialog::takeRecordedBytes()
{
    if (m_input == nullptr)
        return;
    m_pending += m_input->readAll();
    // Only whole 16-bit values are converted: with 5 bytes pending, whole is 4, two samples are
    // added and one byte waits for the next read.
    const qsizetype whole = m_pending.size() / 2 * 2;
    m_sound.samples.reserve(m_sound.samples.size() + static_cast<std::size_t>(whole / 2));
    for (qsizetype i = 0; i < whole; i += 2) {
        std::int16_t value;
        std::memcpy(&value, m_pending.constData() + i, 2);
        // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0, matching the scaling
        // used on playback.
        m_sound.samples.push_back(static_cast<float>(value) / 32768.0f);
    }
    m_pending.remove(0, whole);
    // Save becomes possible only once recording has added at least one sample.
    m_changed = m_changed || whole > 0;
    showState(QStringLiteral("Recording..."));
}

void RecorderDialog::stopAll()
{
    if (m_source) {
        // Bytes still waiting in the input are taken before the source stops, so the end of the
        // recording is kept.
        takeRecordedBytes();
        m_source->stop();
        m_source.reset();
        m_input = nullptr;
        m_pending.clear();
        // Samples of all channels of a frame come together; a cut frame is dropped.
        const auto channels = static_cast<std::size_t>(m_sound.channels);
        // For example, with 2 channels and 7 samples, 6 remain.
        m_sound.samples.resize(m_sound.samples.size() / channels * channels);
    }
    std::string ignored;
    // Output is stopped even when nothing was recording, so Stop also ends playback; its error is
    // ignored.
    m_output.stop(ignored);
    showState(QStringLiteral("Stopped"));
}

void RecorderDialog::play()
{
    stopAll();
    // An empty sound is not played; updateButtons also keeps Play disabled in that case.
    if (m_sound.samples.empty())
        return;
    std::string error;
    if (!m_output.start(m_sound, error))
        showState(QStringLiteral("The recording cannot be played: ")
                  + QString::fromStdString(error));
    else
        showState(QStringLiteral("Playing..."));
}

void RecorderDialog::save()
{
    stopAll();
    std::string error;
    // On failure the dialog stays open, so the user can try again or cancel.
    if (!WritePrivateFile(m_path, PcmWave(m_sound, m_bits), error)) {
        showState(QStringLiteral("The recording cannot be saved: ")
                  + QString::fromStdString(error));
        return;
    }
    accept();
}

QString RecorderDialog::statusText() const
{
    return m_status->text();
}

void RecorderDialog::showState(const QString &state)
{
    m_status->setText(state);
    const double seconds =
        m_sound.sampleRate > 0 ? static_cast<double>(m_sound.frames()) / m_sound.sampleRate : 0.0;
    m_length->setText(QStringLiteral("Length: %1 s").arg(seconds, 0, 'f', 1));
    updateButtons();
}

void RecorderDialog::updateButtons()
{
    const bool recording = m_source != nullptr;
    m_record->setEnabled(!recording);
    // Stop stays enabled in every state, since it also ends playback.
    m_stop->setEnabled(true);
    m_play->setEnabled(!recording && !m_sound.samples.empty());
    // Save needs newly recorded samples, so loading an existing clip alone never enables it.
    m_save->setEnabled(!recording && m_changed);
}

DialogRecorder::DialogRecorder(QWidget *parent, SoundOutput &output)
    : m_parent(parent)
    , m_output(output)
{ }

bool DialogRecorder::record(const std::filesystem::path &path, std::string &error)
{
    // A fresh dialog is built for each call, so each session starts from the file as it is on
    // disk.
    RecorderDialog dialog(m_parent, path, m_output);
    if (!dialog.load(error))
        return false;
    // The result of exec is not checked: after Cancel and after Save this returns true, and only
    // Save has written the file.
    dialog.exec();
    return true;
}

} // namespace vmk
