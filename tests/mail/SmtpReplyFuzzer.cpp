// Server replies are outside input: whatever a server sends, the session must end or wait, never
// crash or loop. The input is fed in pieces as replies; the session's requests are granted.

#include "mail/MimeEncoding.h"
#include "mail/SmtpSession.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // data[0] is read below as the option byte, so an empty input returns at once.
    if (size == 0)
        return 0;
    // The whole input also goes through DecodeBase64 on its own, and the result is dropped.
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    (void)vmk::DecodeBase64(input);

    vmk::SmtpSessionOptions options;
    options.helloName = "fuzz";
    // The first byte sets the run. Its value modulo 3 picks the security mode, bit 0x10 allows an
    // unencrypted password, and bit 0x20 adds the blind copy. Further down, its value modulo 23
    // plus 1 gives a reply piece length from 1 to 23.
    options.security = static_cast<vmk::SmtpSecurity>(data[0] % 3);
    options.allowUnencryptedPassword = (data[0] & 0x10) != 0;
    options.blindCopyToSender = (data[0] & 0x20) != 0;
    vmk::SmtpSession session(options, {"me@example.com", "you@example.com"},
                             std::string(1500, 'm'));
    session.start();
    session.connected();
    const std::size_t chunk = data[0] % 23 + 1;
    std::string_view rest = input.substr(1);
    // Queued actions are answered first, and a new piece is fed only when none are left. Once the
    // input is used up, every idle round reports a timeout. The loop ends only when finished() is
    // true.
    while (!session.finished()) {
        bool progressed = false;
        for (const vmk::SmtpAction &action : session.takeActions()) {
            progressed = true;
            if (action.kind == vmk::SmtpAction::Kind::NeedCredentials)
                session.credentials("user", "password");
            else if (action.kind == vmk::SmtpAction::Kind::StartTls)
                session.tlsStarted();
            else if (action.kind == vmk::SmtpAction::Kind::Send)
                session.dataWritten();
        }
        if (progressed)
            continue;
        if (rest.empty()) {
            session.timedOut();
            continue;
        }
        const std::string_view piece = rest.substr(0, chunk);
        rest.remove_prefix(piece.size());
        session.received(piece);
    }
    return 0;
}
