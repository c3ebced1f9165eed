/*
 * Lists the shared library files of this process: dl_iterate_phdr hands each loaded object to a
 * callback that gathers names, which are then reduced to existing files without duplicates.
 */
#include "LoadedLibraries.h"

#include <QFileInfo>

#if defined(__linux__) || defined(__GLIBC__)
#include <link.h>
#endif

namespace {

#if defined(__linux__) || defined(__GLIBC__)
int CollectLibrary(struct dl_phdr_info *info, size_t, void *data)
{
    auto &names = *static_cast<QStringList *>(data);
    // The program itself comes with an empty name.
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        names << QString::fromLocal8Bit(info->dlpi_name);
    // Zero continues the walk; any other value would end it after this object.
    return 0;
}
#endif

} // namespace

QStringList LoadedSharedLibraries()
{
    QStringList names;
#if defined(__linux__) || defined(__GLIBC__)
    dl_iterate_phdr(CollectLibrary, &names);
#endif
    QStringList files;
    for (const QString &name : names) {
        const QFileInfo info(name);
        if (!info.isFile())
            continue;
        const QString path = info.absoluteFilePath();
        if (!files.contains(path))
            files << path;
    }
    return files;
}
