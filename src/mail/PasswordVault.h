#pragma once

// Where the mail password is kept: the system keyring, never the settings file. Where there is
// no keyring the password is asked for each time and not kept.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vmk {

class PasswordVault
{
public:
    virtual ~PasswordVault() = default;
    // Nothing when no password is kept for the account or the keyring cannot be reached.
    virtual std::optional<std::string> read(std::string_view account) = 0;
    // False when the password could not be kept.
    virtual bool write(std::string_view account, std::string_view password) = 0;
    virtual bool remove(std::string_view account) = 0;
    // Whether a password written here outlives the program; when not it is asked at each send.
    virtual bool keeps() const { return true; }
};

// Keeps nothing: for systems without a keyring.
class NoPasswordVault final : public PasswordVault
{
public:
    std::optional<std::string> read(std::string_view) override { return std::nullopt; }
    bool write(std::string_view, std::string_view) override { return false; }
    bool remove(std::string_view) override { return true; }
    bool keeps() const override { return false; }
};

// Keeps passwords in memory: for tests.
class MemoryPasswordVault final : public PasswordVault
{
public:
    std::optional<std::string> read(std::string_view account) override
    {
        const auto found = m_passwords.find(std::string(account));
        if (found == m_passwords.end())
            return std::nullopt;
        return found->second;
    }
    bool write(std::string_view account, std::string_view password) override
    {
        m_passwords[std::string(account)] = password;
        return true;
    }
    bool remove(std::string_view account) override
    {
        m_passwords.erase(std::string(account));
        return true;
    }

private:
    std::map<std::string, std::string> m_passwords;
};

} // namespace vmk
