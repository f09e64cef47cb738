#pragma once

// The Qt side of vmktool print: the pages painted on a PDF printer (Qt Gui and Print Support on
// the offscreen platform). It is a module of its own, libvmktool_print.so, opened only when a
// print command runs, so that no other command loads a Qt library.

#include "Command.h"

namespace vmktool {

struct PrintModule
{
    int (*printReport)(const Invocation &invocation);
    int (*printPhotos)(const Invocation &invocation);
    int (*printLayout)(const Invocation &invocation); // vmktool layout FILE print NAME
};

// The module's one exported function, returning its table.
inline constexpr const char *kPrintModuleEntry = "VmkToolPrintModule";
inline constexpr const char *kPrintModuleFileName = "libvmktool_print.so";

} // namespace vmktool
