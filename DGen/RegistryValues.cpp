#include "RegistryValues.h"

#include "DelphiRules.h"
#include "Registry.h"

qint32 ReadRegistryInteger(const TRegistry &registry, const QString &name, qint32 fallback)
{
    return Delphi::StrToIntDef(registry.ReadString(name), fallback);
}
