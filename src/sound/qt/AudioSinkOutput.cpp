/*
 * Plays a decoded clip on the default audio output. start converts the float samples to 16-bit PCM
 * held in m_pcm, serves them through m_buffer to a new QAudioSink, and reports at once if the sink
 * fails to start. stop tears the sink down and maps its error to text. start stops any earlier
 * playback first, and the destructor stops as well, so at most one sink exists and the buffer it
 * reads stays alive while it runs.
 */
#include "sound/qt/AudioSinkOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace vmk {
namespace {

std::string SinkErrorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return "the sound device cannot be opened";
    case QAudio::IOError:
        return "the sound device failed to play";
    case QAudio::UnderrunError:
        return "the sound device ran out of data";
    case QAudio::FatalError:
        return "the sound device is no longer available";
    case QAudio::NoError:
        break;
    }
    // NoError, and any value not listed above, gives an empty string.
    return {};
}

} // namespace

AudioSinkOutput::AudioSinkOutput() = default;

AudioSinkOutput::~AudioSinkOutput()
{
    std::string ignored;
    stop(ignored);
}

bool AudioSinkOutput::start(const DecodedSound &sound, std::string &error)
{
    std::string ignored;
    // Stopping first destroys any running sink and closes m_buffer before m_pcm is overwritten
    // below, so no sink reads bytes while they are replaced.
    stop(ignored);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        error = "no sound output device";
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        error = "the sound device \"" + device.description().toStdString() + "\" does not play "
            + std::to_string(sound.sampleRate) + " Hz with " + std::to_string(sound.channels)
            + " channels";
        return false;
    }
    m_pcm.resize(static_cast<qsizetype>(sound.samples.size() * sizeof(std::int16_t)));
    auto *out = reinterpret_cast<std::int16_t *>(m_pcm.data());
    for (const float sample : sound.samples)
        *out++ = static_cast<std::int16_t>(
            std::clamp(std::lround(double(sample) * 32768), -32768L, 32767L));
    m_buffer.setBuffer(&m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(&m_buffer);
    // A sink that fails at once is dropped and the buffer closed, so a later stop finds no sink
    // and returns true.
    if (m_sink->error() != QAudio::NoError) {
        error = SinkErrorText(m_sink->error());
        m_sink.reset();
        m_buffer.close();
        return false;
    }
    return true;
}

bool AudioSinkOutput::stop(std::string &error)
{
    if (!m_sink)
        return true;
    m_sink->stop();
    const QAudio::Error failure = m_sink->error();
    m_sink.reset();
    m_buffer.close();
    // Running out of data is how a clip ends, not a failure.
    if (failure == QAudio::NoError || failure == QAudio::UnderrunError)
        return true;
    error = SinkErrorText(failure);
    return false;
}

} // namespace vmk
