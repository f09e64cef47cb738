/*
 * Adapts QSettings to the SettingsStore interface. Each value is kept under the path
 * "section/key", and the three kinds of SettingValue (int, string and byte array) are mapped onto
 * QVariant types when stored and when read back. The constructors choose either the native store
 * of an organisation and application or a given INI file. flush writes pending changes and reports
 * their status.
 */
#include "platform/qt/QtSettingsStore.h"

namespace vmk {
namespace {

QString PathOf(const std::string &section, const std::string &key)
{
    // For example, section "View" and key "Zoom" give "View/Zoom", which QSettings treats as key
    // Zoom in group View.
    return QString::fromStdString(section) + u'/' + QString::fromStdString(key);
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : QtSettingsStore(QStringLiteral("Vellumark"), QStringLiteral("VMK"))
{ }

QtSettingsStore::QtSettingsStore(const QString &organisation, const QString &application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             organisation, application))
{ }

// The store is returned by value; the unique_ptr member makes it movable.
QtSettingsStore QtSettingsStore::ForEditor()
{
    return QtSettingsStore(QStringLiteral("Vellumark Retouch"), QStringLiteral("Retouch"));
}

QtSettingsStore::QtSettingsStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{ }

bool QtSettingsStore::flush()
{
    m_settings->sync();
    // sync writes pending changes, and its success can be read only through status().
    return m_settings->status() == QSettings::NoError;
}

std::optional<SettingValue> QtSettingsStore::load(const std::string &section,
                                                  const std::string &key) const
{
    const QVariant value = m_settings->value(PathOf(section, key));
    switch (value.typeId()) {
    // A key that is absent comes back invalid, which means no value.
    case QMetaType::UnknownType:
        return std::nullopt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Registry DWORDs come back as numbers; INI files keep them as text.
        return static_cast<int>(value.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return ByteArray(bytes.begin(), bytes.end());
    }
    // Everything else, including numbers that an INI file returns as text, comes back as a string,
    // so an int stored in an INI file is read back as its decimal text.
    default:
        return value.toString().toStdString();
    }
}

bool QtSettingsStore::store(const std::string &section, const std::string &key,
                            const SettingValue &value)
{
    const QString path = PathOf(section, key);
    // The alternatives are tested one by one; whatever is not an int or a string is taken to be
    // the ByteArray alternative.
    if (const int *number = std::get_if<int>(&value)) {
        m_settings->setValue(path, *number);
    } else if (const std::string *text = std::get_if<std::string>(&value)) {
        m_settings->setValue(path, QString::fromStdString(*text));
    } else {
        const ByteArray &bytes = std::get<ByteArray>(value);
        // The bytes are copied into a QByteArray so that QSettings keeps them as binary data
        // rather than text.
        m_settings->setValue(path,
                             QByteArray(reinterpret_cast<const char *>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
    }
    // setValue reports nothing, so writability is the only failure this method can return; write
    // errors appear at flush.
    return m_settings->isWritable();
}

bool QtSettingsStore::erase(const std::string &section, const std::string &key)
{
    // An empty key removes the whole section group and every key in it.
    m_settings->remove(key.empty() ? QString::fromStdString(section) : PathOf(section, key));
    return m_settings->isWritable();
}

std::vector<std::string> QtSettingsStore::keysOf(const std::string &section) const
{
    // The group is entered and left around childKeys, which lists only the keys directly in the
    // section, not its subgroups. m_settings is a pointer, so this const method can change the
    // current group.
    m_settings->beginGroup(QString::fromStdString(section));
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(names.size()));
    for (const QString &name : names)
        result.push_back(name.toStdString());
    return result;
}

} // namespace vmk
