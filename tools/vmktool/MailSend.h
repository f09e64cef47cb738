#pragma once

// The Qt side of vmktool mail, kept apart so that no Qt header meets the catalogue's: the
// user's settings and the send itself. Only Qt Core and Network; a Qt application is started
// for the send alone.

#include "Command.h"
#include "mail/MailSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmktool {

// The mail settings of the user who runs the tool.
vmk::MailSettings ReadUserMailSettings();

struct MailSendRequest
{
    const vmk::MailSettings &settings; // with the command line's overrides
    const std::string &host;
    int port = 587;
    const std::string &caFile; // trusted besides the system's authorities; may be empty
    const std::vector<std::string> &addressList;
    const std::string &message;
};

// Sends the composed message; the exit code. Failures are told with the program's own text.
int SendComposedMail(const Invocation &invocation, const MailSendRequest &request,
                     const std::function<void(std::string_view)> &showStage);

} // namespace vmktool
