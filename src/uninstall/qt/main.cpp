// uninstall: removes an installation of Vellumark and its settings.
//   uninstall          asks for confirmation, then removes
//   uninstall 1        removes without asking (the second phase)
//   uninstall --yes    confirms without asking; every message goes to standard output
//   uninstall --help   prints the usage

#include "platform/qt/MessageBoxPrompt.h"
#include "uninstall/Uninstaller.h"
#include "uninstall/qt/PosixRemovalSystem.h"

#include <iostream>
#include <memory>
#include <vector>

#include <QApplication>

int main(int argc, char *argv[])
{
    using namespace vmk::uninstall;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Options> options = ParseArguments(args, error);
    if (!options) {
        std::cerr << "uninstall: " << error << "\n" << kUsage;
        return 2;
    }
    if (options->showHelp) {
        std::cout << kUsage;
        return 0;
    }

    // Message boxes need an application object; a scripted run needs no display at all.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<vmk::UserPrompt> prompt;
    if (options->assumeYes) {
        prompt = std::make_unique<vmk::ConsoleUserPrompt>(std::cout, vmk::PromptAnswer::Ok);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        prompt = std::make_unique<vmk::MessageBoxPrompt>();
    }

    PosixRemovalSystem system("/proc/self/exe");
    switch (RunUninstaller(*options, LinuxPlan(), system, *prompt)) {
    case Outcome::Removed:
    case Outcome::Cancelled:
    case Outcome::HandedOver:
        return 0;
    case Outcome::Failed:
        break;
    }
    return 1;
}
