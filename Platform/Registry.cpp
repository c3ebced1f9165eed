#include "Registry.h"

#include "Dialogs.h"
#include "KorvelError.h"

#ifndef Q_OS_WIN
#include "TextFile.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <functional>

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

// Whether the bytes are text as an INI writer leaves it: UTF-8 without NUL bytes (so neither
// UTF-16 nor binary), lines ended by LF or CR LF, the last one ended too (so not cut short).
bool IniTextIsWhole(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    if (bytes.contains('\0') || !bytes.endsWith('\n'))
        return false;
    for (qsizetype at = bytes.indexOf('\r'); at >= 0; at = bytes.indexOf('\r', at + 1)) {
        if (at + 1 >= bytes.size() || bytes[at + 1] != '\n')
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    Q_UNUSED(text);
    return !utf8.hasError();
}

// Whether the INI reader takes every line of the bytes. They are read from a scratch copy: the
// reader keeps files it has read in a cache and would not read the real one afresh.
bool IniReaderTakesEveryLine(const QByteArray &bytes)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("settings.ini"));
    QFile copy(path);
    if (!scratch.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return false;
    copy.close();
    QSettings parsed(path, QSettings::IniFormat);
    parsed.allKeys(); // sections are parsed when first used, and only then report their faults
    return parsed.status() == QSettings::NoError;
}

bool IniReadCleanly(const QByteArray &bytes)
{
    return IniTextIsWhole(bytes) && IniReaderTakesEveryLine(bytes);
}

// The name beside path under which a damaged settings file is kept; an earlier copy is never
// overwritten.
QString DamagedCopyName(const QString &path)
{
    const QString first = path + QStringLiteral(".damaged");
    QString name = first;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = first + QLatin1Char('-') + QString::number(n);
    return name;
}

// Keeps the damaged file's bytes beside it before the store replaces it, and says where.
bool KeepDamagedCopy(const QString &path, const QByteArray &bytes, QString &error)
{
    const QString copy = DamagedCopyName(path);
    QString reason;
    if (!WriteBytesAtomically(copy, bytes, &reason)) {
        error = QStringLiteral("cannot keep a copy of the damaged settings file \"%1\" as \"%2\" "
                               "before replacing it. %3")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy), reason);
        return false;
    }
    ShowMessage(QStringLiteral("The settings file \"%1\" could not be read cleanly, so it was "
                               "copied to \"%2\" before the program saved its settings over it. "
                               "Settings that could not be read have their defaults.")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy)));
    return true;
}

// The store's text of current with change made, as the INI writer lays it out; false when the
// writer fails.
bool IniTextWith(const QSettings &current, const std::function<void(QSettings &)> &change,
                 QByteArray &bytes)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString path = scratch.filePath(QStringLiteral("settings.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        for (const QString &key : current.allKeys())
            ini.setValue(key, current.value(key));
        change(ini);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    // With no values left the writer may leave no file at all: the text is then empty.
    QFile written(path);
    if (!written.exists()) {
        bytes.clear();
        return true;
    }
    if (!written.open(QIODevice::ReadOnly))
        return false;
    bytes = written.readAll();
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
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !WriteBytesAtomically(file, {}))
            return false;
    }
    iniFile = file;
    settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // A file with a line the store cannot read still gives the values it can: those are the
    // ones written back when the program saves its settings, so they must be the ones it uses.
    return settings->status() != QSettings::AccessError;
#endif
}

void TRegistry::CloseKey()
{
#ifdef Q_OS_WIN
    if (settings)
        settings->sync();
#endif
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
    const QString key = stored.isEmpty() ? name : stored;
#ifdef Q_OS_WIN
    settings->setValue(key, value);
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw EKorvelError(QStringLiteral("Failed to set data for '%1'").arg(name));
#else
    QString error;
    if (!Store([&](QSettings &ini) { ini.setValue(key, value); }, error))
        throw EKorvelError(QStringLiteral("Failed to set data for '%1': %2").arg(name, error));
#endif
}

bool TRegistry::DeleteValue(const QString &name)
{
    const QString stored = StoredName(name);
    if (stored.isEmpty())
        return false;
#ifdef Q_OS_WIN
    settings->remove(stored);
    settings->sync();
    return true;
#else
    QString error;
    return Store([&](QSettings &ini) { ini.remove(stored); }, error);
#endif
}

#ifndef Q_OS_WIN
bool TRegistry::Store(const std::function<void(QSettings &)> &change, QString &error)
{
    // What is on the disk now, which another object of the same key may have saved meanwhile.
    settings->sync();
    QByteArray bytes;
    if (!IniTextWith(*settings, change, bytes)) {
        error = QStringLiteral("the settings cannot be laid out for saving.");
        return false;
    }
    QFile onDisk(iniFile);
    if (onDisk.open(QIODevice::ReadOnly)) {
        const QByteArray held = onDisk.readAll();
        if (held == bytes)
            return true;
        if (!IniReadCleanly(held) && !KeepDamagedCopy(iniFile, held, error))
            return false;
    }
    QString reason;
    if (!WriteBytesAtomically(iniFile, bytes, &reason)) {
        error = QStringLiteral("cannot save the settings file \"%1\". %2")
                    .arg(QDir::toNativeSeparators(iniFile), reason);
        return false;
    }
    settings->sync();
    return true;
}
#endif

QStringList TRegistry::GetValueNames() const
{
    return settings ? settings->childKeys() : QStringList();
}
