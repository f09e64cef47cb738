/*
 * Records a clip by running the chosen program on the file's path through the ProgramRunner, and
 * remembers whether the run was cancelled.
 */
#include "sound/ProgramRecorder.h"

#include "platform/ProgramRunner.h"

namespace vmk {

bool ProgramSoundRecorder::record(const std::filesystem::path &path, std::string &error)
{
    const ProgramRunResult result =
        m_runner.RunExternalProgram("sound recorder", m_program, {path.string()}, error);
    m_cancelled = result == ProgramRunResult::Cancelled;
    // Any result but NotStarted counts as recorded, Cancelled included. Callers check cancelled().
    return result != ProgramRunResult::NotStarted;
}

} // namespace vmk
