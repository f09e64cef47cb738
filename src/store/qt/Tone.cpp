/*
 * Builds a sine tone in memory as 16-bit mono samples at 48000 Hz and starts it on the default
 * output without waiting for it to finish. The sink owns the buffer and deletes itself once
 * playback goes idle or stops. The system beep stands in when there is no device or it refuses the
 * format.
 */
#include "store/qt/Tone.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace vmk {

void PlayTone(int frequency, int milliseconds)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        QApplication::beep();
        return;
    }
    // Samples for the duration, e.g. 48000 * 250 / 1000 = 12000 samples for 250 ms, two bytes each
    // in the array below.
    const int count = format.sampleRate() * milliseconds / 1000;
    QByteArray samples(count * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<std::int16_t *>(samples.data());
    for (int i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * i / format.sampleRate();
        // The amplitude of 12000 stays inside the int16 range of ±32767.
        out[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(phase)));
    }
    // The sink and its buffer live until the tone has been played.
    auto *sink = new QAudioSink(device, format, qApp);
    // Parented to the sink, so the buffer goes when the sink is deleted.
    auto *buffer = new QBuffer(sink);
    buffer->setData(samples);
    buffer->open(QIODevice::ReadOnly);
    // The sink is also the connection's context, so the connection ends with the sink.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            sink->deleteLater();
    });
    sink->start(buffer);
}

} // namespace vmk
