#pragma once

// Carries an SmtpSession over a TCP connection (QSslSocket): plain, STARTTLS or TLS from the
// first byte, with the server's certificate verified. Every wait for the server has a time-out.

#include "mail/SmtpSession.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QTimer>

namespace vmk {

struct SmtpEndpoint
{
    QString host;
    quint16 port = 587;
    SmtpSecurity security = SmtpSecurity::StartTls;
    int timeoutMs = 60000;
    // Trusted besides the system's certificate authorities (a private mail server's own).
    QList<QSslCertificate> extraCaCertificates;
};

// The Windows Sockets number the program reports for a socket failure.
int SocketErrorCode(QAbstractSocket::SocketError error);

// This computer's name for EHLO, at most 79 characters.
std::string LocalHelloName();

class SmtpTransport final : public QObject
{
    Q_OBJECT

public:
    SmtpTransport(SmtpEndpoint endpoint, SmtpSession &session, QObject *parent = nullptr);

    void start();
    void cancel();
    // The answer to credentialsNeeded(); empty texts when the user gave none.
    void provideCredentials(const std::string &user, const std::string &password);

Q_SIGNALS:
    void stageChanged(const QString &stage, bool advances);
    void logLine(const QString &line);
    void credentialsNeeded();
    void finished(const vmk::SmtpStatus &status, bool cancelled);

private:
    void onConnected();
    void onEncrypted();
    void onReadyRead();
    void onWritten();
    void onError(QAbstractSocket::SocketError error);
    void onTimeout();
    void process();
    void log(const QString &text);

    SmtpEndpoint m_endpoint;
    SmtpSession &m_session;
    QSslSocket m_socket;
    QTimer m_timer;
    bool m_startingTls = false;
    bool m_done = false;
};

} // namespace vmk
