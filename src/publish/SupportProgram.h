#pragma once

// Starts a template's support file as a program until the platform layer has a process
// interface of its own: no shell, the program's folder as working folder, waited for while
// Cancel is asked every 50 ms, and ended when Cancel is pressed.

#include "publish/WebRun.h"

namespace vmk::publish {

class SpawnedProgramStarter final : public ProgramStarter
{
public:
    bool runAndWait(const std::filesystem::path &program, const std::filesystem::path &folder,
                    Progress &progress) override;
};

} // namespace vmk::publish
