#pragma once

// The password in the system keyring (Secret Service, KWallet, macOS Keychain, Windows
// Credential Manager). Never falls back to a file: where no keyring answers, nothing is kept.

#include "mail/PasswordVault.h"

#include <QString>

namespace vmk {

class KeychainVault final : public PasswordVault
{
public:
    explicit KeychainVault(QString service = QStringLiteral("Vellumark"))
        : m_service(std::move(service))
    { }

    std::optional<std::string> read(std::string_view account) override;
    bool write(std::string_view account, std::string_view password) override;
    bool remove(std::string_view account) override;
    // The desktop keyrings answer on the session bus; without one nothing is kept.
    bool keeps() const override;

private:
    QString m_service;
};

} // namespace vmk
