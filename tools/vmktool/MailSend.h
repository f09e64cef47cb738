#pragma once

// The Qt side of vmktool mail: the user's settings and the send itself (Qt Core and Network; a Qt
// application is started for the send alone). It is a module of its own, libvmktool_mail.so,
// opened only when a mail command runs, so that no other command loads a Qt library.

#include "Command.h"
#include "mail/MailSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmktool {

struct MailSendRequest
{
    const vmk::MailSettings &settings; // with the command line's overrides
    const std::string &host;
    int port = 587;
    const std::string &caFile; // trusted besides the system's authorities; may be empty
    const std::vector<std::string> &addressList;
    const std::string &message;
};

// What the module offers.
struct MailTransport
{
    // The mail settings of the user who runs the tool.
    vmk::MailSettings (*readUserMailSettings)();
    // Sends the composed message; the exit code. Failures are told with the program's own text.
    int (*sendComposedMail)(const Invocation &invocation, const MailSendRequest &request,
                            const std::function<void(std::string_view)> &showStage);
};

// The module's one exported function, returning its table.
inline constexpr const char *kMailTransportEntry = "VmkToolMailTransport";
inline constexpr const char *kMailTransportFileName = "libvmktool_mail.so";

// The module beside the program (its library folder), opened on first use and kept; null with
// the reason in error when it cannot be loaded.
const MailTransport *LoadMailTransport(std::string &error);

} // namespace vmktool
