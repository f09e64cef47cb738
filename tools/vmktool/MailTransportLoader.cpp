// Opens the mail module (libvmktool_mail.so) when a mail command runs; see MailSend.h.

#include "MailSend.h"
#include "ToolModule.h"

namespace vmktool {

const MailTransport *LoadMailTransport(std::string &error)
{
    static const MailTransport *transport = nullptr;
    if (transport != nullptr)
        return transport;
    using Entry = const MailTransport *(*)();
    const auto entry = reinterpret_cast<Entry>(
        OpenToolModule(kMailTransportFileName, kMailTransportEntry, "the mail transport", error));
    if (entry == nullptr)
        return nullptr;
    transport = entry();
    if (transport == nullptr)
        error = std::string(kMailTransportFileName) + " is not the mail transport";
    return transport;
}

} // namespace vmktool
