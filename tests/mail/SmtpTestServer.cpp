#include "SmtpTestServer.h"

#include "MailTestSupport.h"

namespace vmk::test {

TestAuthority::TestAuthority()
{
    // Each key is an EC key on the P-256 curve, left unencrypted by -nodes so it can be loaded
    // without a passphrase.
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const auto path = [this](const char *name) {
        return (m_dir / name).string();
    };
    // The extension file gives the server certificate the loopback IP and the name localhost and
    // limits it to server use; it must exist before the third command reads it.
    WriteFile(m_dir / "ext.cnf",
              "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    // The order matters: the CA must exist before it can sign, and the request must exist before
    // it is signed; -days 2 keeps the certificates short-lived.
    const std::string commands[] = {
        "openssl req -x509 " + ec + "-keyout " + path("ca.key") + " -out " + path("ca.pem")
            + " -days 2 -subj '/CN=Vellumark Test CA'"
            + " -addext basicConstraints=critical,CA:TRUE"
            + " -addext keyUsage=critical,keyCertSign,cRLSign",
        "openssl req " + ec + "-keyout " + path("server.key") + " -out " + path("server.csr")
            + " -subj /CN=127.0.0.1",
        "openssl x509 -req -in " + path("server.csr") + " -CA " + path("ca.pem") + " -CAkey "
            + path("ca.key") + " -CAcreateserial -out " + path("server.pem") + " -days 2 -extfile "
            + path("ext.cnf"),
    };
    for (const std::string &command : commands)
        RunCommand(command);
}

QList<QSslCertificate> TestAuthority::ca() const
{
    return QSslCertificate::fromPath(QString::fromStdString(caFile()));
}

SmtpServer::SmtpServer(const QStringList &options)
{
    QStringList arguments{QString::fromStdString(MailData("smtp_server.py").string()), "--out",
                          QString::fromStdString(m_out.path().string())};
    arguments += options;
    m_process.start("/usr/bin/python3", arguments);
    // If the interpreter does not start within 10 s, m_port stays 0.
    if (!m_process.waitForStarted(10000))
        return;
    // Waits in 10 s steps until a whole line is buffered; the loop also ends when waitForReadyRead
    // times out or the process exits, so readLine may then return a partial or empty line.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
    const QByteArray line = m_process.readLine().trimmed();
    // For the line "PORT 2525", mid(5) leaves "2525" and m_port becomes 2525; any other first line
    // leaves m_port at 0.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
}

SmtpServer::~SmtpServer()
{
    // Closing stdin comes first and gives the script 5 s to exit by itself; only then is it killed
    // and waited for again.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::string SmtpServer::received(int n) const
{
    // Messages are numbered from 1: the nth is read from message-n.eml, and its envelope from
    // message-n.txt beside it.
    return ReadFileText(m_out / ("message-" + std::to_string(n) + ".eml"));
}

std::string SmtpServer::envelope(int n) const
{
    return ReadFileText(m_out / ("message-" + std::to_string(n) + ".txt"));
}

bool SmtpServer::receivedAny() const
{
    return std::filesystem::exists(m_out / "message-1.eml");
}

std::string SmtpServer::errors()
{
    // readAllStandardError consumes what it returns, so each call gives only the output since the
    // last call; that is why the method is not const.
    return m_process.readAllStandardError().toStdString();
}

} // namespace vmk::test
