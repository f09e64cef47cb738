#pragma once

// The sound device as a SoundOutput: decoded clips played through Qt Multimedia's QAudioSink
// (PulseAudio, or PipeWire's PulseAudio service).

#include "sound/ClipPlayer.h"

#include <memory>

#include <QBuffer>
#include <QByteArray>

class QAudioSink;

namespace vmk {

class AudioSinkOutput final : public SoundOutput
{
public:
    AudioSinkOutput();
    ~AudioSinkOutput() override;

    bool start(const DecodedSound &sound, std::string &error) override;
    bool stop(std::string &error) override;

private:
    QByteArray m_pcm;
    QBuffer m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace vmk
