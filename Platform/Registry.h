#pragma once
// Per-user settings as string values under named keys ("\Software\KorvelShared"). On Windows
// they are the real registry keys under HKEY_CURRENT_USER; elsewhere each key is one INI file
// below the user's configuration folder (XDG_CONFIG_HOME, else HOME/.config), so a run with an
// empty HOME is a first run. Value names are matched without regard to case, as the registry
// does; a value keeps the spelling it was first written with.
// Each change of an INI file replaces it durably (Platform/TextFile) and only when its text
// changes. A file the store could not read cleanly (cut short, not UTF-8 text, a bare CR, an
// unclosed section) is copied beside it, once, before it is first replaced, and a message names
// the copy.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSettings;

class TRegistry
{
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // Opens key (a path such as "\Software\KorvelLite") under the current user. With
    // canCreate a missing key is created; false when it is missing or cannot be created.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey();
    bool IsOpen() const;
    static bool KeyExists(const QString &key);

    bool ValueExists(const QString &name) const;
    // The value's text; the empty text when there is no such value, and when the value is
    // damaged (it holds a NUL), which is reported in a message box.
    QString ReadString(const QString &name) const;
    // Raises EKorvelError "Failed to set data for '<name>'" when the value cannot be stored
    // (followed, for an INI file, by the file and the system's reason); the file keeps what it
    // held.
    void WriteString(const QString &name, const QString &value);
    bool DeleteValue(const QString &name);
    QStringList GetValueNames() const;

    // Where keys are kept on this platform, as a user would look for them.
    static QString StoreLocation();

    // A key's file larger than this is far beyond any the program writes (a few kilobytes): it
    // is not read, and OpenKey fails, after a message naming the file that is shown once.
    static constexpr qint64 maxKeyFileBytes = 1024 * 1024;

private:
    QString StoredName(const QString &name) const;
#ifndef Q_OS_WIN
    // Replaces the INI file with its values and change made; false, with the reason, when it
    // keeps what it held.
    bool Store(const std::function<void(QSettings &)> &change, QString &error);
    QString iniFile;
#endif
    // Read-only on an INI file: changes are laid out on a scratch copy and then put in place.
    std::unique_ptr<QSettings> settings;
    QString keyPath;
};
