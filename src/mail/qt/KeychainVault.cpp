#include "mail/qt/KeychainVault.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace vmk {
namespace {

// Jobs report through signals; this waits for one, for at most half a minute (a keyring that
// asks the user to unlock it may take a while).
bool RunJob(QKeychain::Job &job, std::string_view account)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromUtf8(account.data(), static_cast<qsizetype>(account.size())));
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    job.start();
    if (!done)
        loop.exec();
    return done && job.error() == QKeychain::NoError;
}

} // namespace

std::optional<std::string> KeychainVault::read(std::string_view account)
{
    QKeychain::ReadPasswordJob job(m_service);
    if (!RunJob(job, account))
        return std::nullopt;
    return job.textData().toStdString();
}

bool KeychainVault::write(std::string_view account, std::string_view password)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setTextData(QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size())));
    return RunJob(job, account);
}

bool KeychainVault::keeps() const
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

bool KeychainVault::remove(std::string_view account)
{
    QKeychain::DeletePasswordJob job(m_service);
    return RunJob(job, account) || job.error() == QKeychain::EntryNotFound;
}

} // namespace vmk
