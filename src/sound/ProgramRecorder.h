#pragma once

// A sound recorder program of the user's choice (the "External Sound Recorder" setting), run on
// the clip's private copy and waited for like the external picture editor.

#include "sound/RecordClip.h"

#include <filesystem>

namespace vmk {

class ProgramRunner;

class ProgramSoundRecorder final : public SoundRecorder
{
public:
    ProgramSoundRecorder(ProgramRunner &runner, std::filesystem::path program)
        : m_runner(runner)
        , m_program(std::move(program))
    { }

    bool record(const std::filesystem::path &path, std::string &error) override;
    bool cancelled() const override { return m_cancelled; }

private:
    ProgramRunner &m_runner;
    std::filesystem::path m_program;
    bool m_cancelled = false;
};

} // namespace vmk
