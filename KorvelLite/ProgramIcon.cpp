#include "ProgramIcon.h"

// Outside any namespace, as the resource's initialiser requires.
static void LoadBuiltInIcon()
{
    // The resource lives in a static library: naming it keeps the linker from dropping it.
    Q_INIT_RESOURCE(icons);
}

QIcon ProgramIcon()
{
    LoadBuiltInIcon();
    return QIcon::fromTheme(QStringLiteral("org.korvellite.KorvelLite"),
                            QIcon(QStringLiteral(":/icons/korvellite.png")));
}
