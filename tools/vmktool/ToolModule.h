#pragma once

// vmktool's modules: the commands that need Qt (mail, print) keep their Qt side in a module of
// its own, opened only when such a command runs, so that no other command loads a Qt library;
// the commands that need the XSLT processor or the sound codecs keep their work in modules too,
// so that every other command starts without loading those libraries.

#include "Command.h"

#include <string>

namespace vmktool {

// What a command module exports under kModuleCommandEntry: the run function of the named
// command ("web", "sound convert", "print report"), or null when the module has no such command.
using RunFunction = int (*)(const Invocation &invocation);
using ModuleCommandLookup = RunFunction (*)(const char *command);
inline constexpr const char *kModuleCommandEntry = "VmkToolModuleCommand";
// The print pages (Qt Gui and Print Support on the offscreen platform): "print report", "print
// photos" and "layout print".
inline constexpr const char *kPrintModuleFileName = "libvmktool_print.so";
inline constexpr const char *kPublishModuleFileName = "libvmktool_publish.so";
inline constexpr const char *kSoundModuleFileName = "libvmktool_sound.so";

// Runs command from the module fileName; when the module or the command is missing, says so on
// the error stream and fails.
int RunInModule(const char *fileName, const char *command, const Invocation &invocation);

// Opens the module fileName beside the program (its library folder; installed or in the build
// tree) once and keeps it loaded (Qt keeps pointers into its code), and gives the address of its
// exported function entry. Null with the reason in error; what names the module in messages.
void *OpenToolModule(const char *fileName, const char *entry, const char *what, std::string &error);

} // namespace vmktool
