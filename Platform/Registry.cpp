#include "Registry.h"

#include "Dialogs.h"
#include "KorvelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString KeyPathPart(const QString &key)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

#ifndef Q_OS_WIN
QString IniFileFor(const QString &key)
{
    return TRegistry::StoreLocation() + QLatin1Char('/') + KeyPathPart(key) +
           QStringLiteral(".ini");
}

// Whether the key's file is too large to read. Every owner of settings opens the key, so the
// refusal is told once for each state of the file.
bool RefuseOversizeKeyFile(const QString &file)
{
    const QFileInfo info(file);
    if (info.size() <= TRegistry::maxKeyFileBytes)
        return false;
    static QSet<QString> told;
    const QString state = file + QLatin1Char('|') + QString::number(info.size()) +
                          QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (!told.contains(state)) {
        told.insert(state);
        ShowError(QStringLiteral("The settings file %1 is larger than 1 MB (%2 bytes), far larger "
                                  "than any the program writes; it was not read. The program "
                                  "uses its default settings and leaves the file as it is.")
                      .arg(QDir::toNativeSeparators(file))
                      .arg(TRegistry::maxKeyFileBytes));
    }
    return true;
}
#endif

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

QString TRegistry::StoreLocation()
{
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/KorvelLite/Registry");
#endif
}

bool TRegistry::KeyExists(const QString &key)
{
#ifdef Q_OS_WIN
    QSettings root(QStringLiteral("HKEY_CURRENT_USER\\") + KeyPathPart(key).replace('/', '\\'),
                   QSettings::NativeFormat);
    return !root.allKeys().isEmpty() || !root.childGroups().isEmpty();
#else
    return QFileInfo(IniFileFor(key)).isFile();
#endif
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    CloseKey();
    keyPath = key;
#ifdef Q_OS_WIN
    Q_UNUSED(canCreate);
    settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") +
                                               KeyPathPart(key).replace('/', '\\'),
                                           QSettings::NativeFormat);
    return settings->status() == QSettings::NoError;
#else
    const QString file = IniFileFor(key);
    if (RefuseOversizeKeyFile(file))
        return false;
    if (!QFileInfo(file).isFile()) {
        if (!canCreate)
            return false;
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            return false;
        QFile create(file);
        if (!create.open(QIODevice::WriteOnly))
            return false;
    }
    settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    return settings->status() == QSettings::NoError;
#endif
}

void TRegistry::CloseKey()
{
    if (settings)
        settings->sync();
    settings.reset();
}

bool TRegistry::IsOpen() const
{
    return settings != nullptr;
}

QString TRegistry::StoredName(const QString &name) const
{
    if (!settings)
        return QString();
    for (const QString &stored : settings->childKeys()) {
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return QString();
}

bool TRegistry::ValueExists(const QString &name) const
{
    return !StoredName(name).isEmpty();
}

QString TRegistry::ReadString(const QString &name) const
{
    const QString stored = StoredName(name);
    if (stored.isEmpty())
        return QString();
    const QVariant value = settings->value(stored);
    // An INI value with a comma in it comes back as a list; the registry knows only text.
    const QString text = value.userType() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    // No registry string holds a NUL, and no reader of settings expects one: such a value
    // was damaged outside the program, and counts as missing.
    if (text.contains(QChar(u'\0'))) {
        ShowMessage(QStringLiteral("The stored setting \"%1\" under %2 is damaged (it holds a NUL "
                                   "character), so its default is used instead.")
                        .arg(stored, keyPath));
        return QString();
    }
    return text;
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    if (!settings)
        throw EKorvelError(QStringLiteral("Failed to set data for '%1'").arg(name));
    const QString stored = StoredName(name);
    settings->setValue(stored.isEmpty() ? name : stored, value);
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw EKorvelError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

bool TRegistry::DeleteValue(const QString &name)
{
    const QString stored = StoredName(name);
    if (stored.isEmpty())
        return false;
    settings->remove(stored);
    settings->sync();
    return true;
}

QStringList TRegistry::GetValueNames() const
{
    return settings ? settings->childKeys() : QStringList();
}
