#pragma once

// A real SMTP server for end-to-end tests (aiosmtpd under Debian's Python, see smtp_server.py)
// on 127.0.0.1, and a certificate authority made for the test run.

#include "TempDir.h"

#include <string>

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QStringList>

namespace vmk::test {

// A test certificate authority and a server certificate for 127.0.0.1 that it signed.
class TestAuthority
{
public:
    TestAuthority();

    std::string cert() const { return (m_dir / "server.pem").string(); }
    std::string key() const { return (m_dir / "server.key").string(); }
    std::string caFile() const { return (m_dir / "ca.pem").string(); }
    QList<QSslCertificate> ca() const;

private:
    TempDir m_dir;
};

// The SMTP server process, ended with the object.
class SmtpServer
{
public:
    explicit SmtpServer(const QStringList &options);
    ~SmtpServer();

    int port() const { return m_port; }
    std::string received(int n = 1) const;
    std::string envelope(int n = 1) const;
    bool receivedAny() const;
    std::string errors();

private:
    TempDir m_out;
    QProcess m_process;
    int m_port = 0;
};

} // namespace vmk::test
