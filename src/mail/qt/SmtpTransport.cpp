/*
 * Carries an SmtpSession over a QSslSocket: each socket or timer event becomes one call on the
 * session, and process then drains the session's queued actions into socket writes, a TLS start,
 * an abort or signals. The session decides the protocol; this class only moves bytes and reports.
 * A single-shot timer runs while the session awaits the server and is restarted while writes are
 * still moving, and its expiry becomes timedOut. Once a Finished action is handled, m_done stops
 * later errors and timeouts from reaching the session. Two free helpers map socket errors to the
 * program's numbers and build the EHLO name.
 */
#include "mail/qt/SmtpTransport.h"

#include <QHostInfo>
#include <QSslConfiguration>

namespace vmk {

int SocketErrorCode(QAbstractSocket::SocketError error)
{
    // The three SSL failures share one code; any error not listed falls to the default number.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return smtp::kConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return smtp::kConnectionReset;
    case QAbstractSocket::HostNotFoundError:
        return smtp::kServerNotFound;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return smtp::kTimedOut;
    case QAbstractSocket::NetworkError:
        return smtp::kNetworkUnreachable;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return smtp::kSecureConnectionFailed;
    default:
        return 10053;
    }
}

std::string LocalHelloName()
{
    // Only ASCII letters, digits, hyphen and dot survive: a host named my_pc.local becomes
    // mypc.local, and a name with nothing left becomes localhost, before the cut to 79 characters.
    std::string name = QHostInfo::localHostName().toStdString();
    std::string clean;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.')
            clean += c;
    }
    if (clean.empty())
        clean = "localhost";
    return clean.substr(0, 79);
}

SmtpTransport::SmtpTransport(SmtpEndpoint endpoint, SmtpSession &session, QObject *parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_session(session)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SmtpTransport::onTimeout);
    connect(&m_socket, &QSslSocket::connected, this, &SmtpTransport::onConnected);
    connect(&m_socket, &QSslSocket::encrypted, this, &SmtpTransport::onEncrypted);
    connect(&m_socket, &QSslSocket::readyRead, this, &SmtpTransport::onReadyRead);
    connect(&m_socket, &QSslSocket::bytesWritten, this, &SmtpTransport::onWritten);
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, &SmtpTransport::onWritten);
    connect(&m_socket, &QSslSocket::errorOccurred, this, &SmtpTransport::onError);

    // Starts from the system defaults, requires a verified peer and adds the endpoint's extra
    // authorities; the name checked against the certificate is the configured host.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_endpoint.extraCaCertificates.isEmpty())
        tls.addCaCertificates(m_endpoint.extraCaCertificates);
    m_socket.setSslConfiguration(tls);
    m_socket.setPeerVerifyName(m_endpoint.host);
}

void SmtpTransport::start()
{
    // The session's first actions are drained before connecting, so its opening stage and log
    // lines come out ahead of the connect messages.
    m_session.start();
    process();
    const QString stage = QString::fromStdString(m_session.currentStage());
    log(stage + " - Server Address = " + m_endpoint.host);
    log(stage + " - Creating Socket");
    log(stage + " - Connecting to Socket - " + m_endpoint.host);
    // The system chooses the local port.
    if (m_endpoint.security == SmtpSecurity::Tls)
        m_socket.connectToHostEncrypted(m_endpoint.host, m_endpoint.port);
    else
        m_socket.connectToHost(m_endpoint.host, m_endpoint.port);
    // The connect itself is timed: if neither a connection nor an error arrives within timeoutMs,
    // onTimeout fires, provided the session is awaiting the peer.
    m_timer.start(m_endpoint.timeoutMs);
}

void SmtpTransport::cancel()
{
    m_session.cancel();
    // process carries out at once whatever the session queued in answer to the cancel.
    process();
}

void SmtpTransport::provideCredentials(const std::string &user, const std::string &password)
{
    m_session.credentials(user, password);
    process();
}

void SmtpTransport::onConnected()
{
    // With TLS from the first byte, connected only means TCP is up; onEncrypted reports the
    // connection instead.
    if (m_endpoint.security == SmtpSecurity::Tls)
        return; // the greeting comes after the handshake
    log(QString::fromStdString(m_session.currentStage())
        + " - Connected to Socket, Awaiting response");
    m_session.connected();
    process();
}

void SmtpTransport::onEncrypted()
{
    // m_startingTls, set by process for a StartTls action, separates the STARTTLS upgrade from the
    // handshake of a TLS-from-start connection, which counts as the connection itself.
    if (m_startingTls) {
        m_startingTls = false;
        m_session.tlsStarted();
    } else {
        log(QString::fromStdString(m_session.currentStage())
            + " - Connected to Socket, Awaiting response");
        m_session.connected();
    }
    process();
}

void SmtpTransport::onReadyRead()
{
    // Everything buffered is passed in one call, however many replies or partial lines it holds.
    const QByteArray bytes = m_socket.readAll();
    m_session.received(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    process();
}

void SmtpTransport::onWritten()
{
    // Both plain and encrypted write signals land here; only when both queues are empty has the
    // whole write left, and only then is the session told.
    if (m_socket.bytesToWrite() == 0 && m_socket.encryptedBytesToWrite() == 0) {
        m_session.dataWritten();
        process();
    } else if (!m_done) {
        // Partial progress restarts the timer, so a large message times out only when bytes stop
        // moving for timeoutMs.
        m_timer.start(m_endpoint.timeoutMs); // still moving
    }
}

void SmtpTransport::onError(QAbstractSocket::SocketError error)
{
    // Once the send has finished, later socket errors no longer reach the session.
    if (m_done)
        return;
    m_session.failed(SocketErrorCode(error), m_socket.errorString().toStdString());
    process();
}

void SmtpTransport::onTimeout()
{
    // The timer counts only while the session waits for the server; an expiry at any other time is
    // ignored.
    if (m_done || !m_session.awaitingPeer())
        return;
    m_session.timedOut();
    process();
}

void SmtpTransport::log(const QString &text)
{
    Q_EMIT logLine(text);
}

void SmtpTransport::process()
{
    // Actions run in the order the session queued them; a Send only fills the socket buffer, and
    // its completion comes back through onWritten.
    for (SmtpAction &action : m_session.takeActions()) {
        switch (action.kind) {
        case SmtpAction::Kind::Stage:
            Q_EMIT stageChanged(QString::fromStdString(action.text), action.advances);
            break;
        case SmtpAction::Kind::Send:
            m_socket.write(action.text.data(), static_cast<qint64>(action.text.size()));
            break;
        case SmtpAction::Kind::Log:
            log(QString::fromUtf8(action.text.data(), static_cast<qsizetype>(action.text.size())));
            break;
        case SmtpAction::Kind::StartTls:
            m_startingTls = true;
            m_socket.startClientEncryption();
            break;
        case SmtpAction::Kind::NeedCredentials:
            Q_EMIT credentialsNeeded();
            break;
        case SmtpAction::Kind::Close:
            m_socket.abort();
            break;
        case SmtpAction::Kind::Finished:
            // Finished returns at once: any actions after it are dropped and the timer is not
            // re-armed below.
            m_done = true;
            m_timer.stop();
            Q_EMIT finished(action.status, action.cancelled);
            return;
        }
    }
    if (m_done)
        return;
    // After the actions, the timer runs only while the session awaits the peer, each time
    // restarting the full timeoutMs from now.
    if (m_session.awaitingPeer())
        m_timer.start(m_endpoint.timeoutMs);
    else
        m_timer.stop();
}

} // namespace vmk
