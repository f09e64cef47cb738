#pragma once

// vmktool's modules: the commands that need Qt (mail, print) keep their Qt side in a module of
// its own, opened only when such a command runs, so that no other command loads a Qt library.

#include <string>

namespace vmktool {

// Opens the module fileName beside the program (its library folder; installed or in the build
// tree) once and keeps it loaded (Qt keeps pointers into its code), and gives the address of its
// exported function entry. Null with the reason in error; what names the module in messages.
void *OpenToolModule(const char *fileName, const char *entry, const char *what, std::string &error);

} // namespace vmktool
