/*
 * Reads a decimal integer from registry text, keeping the fallback when parsing fails.
 */
#include "RegistryValues.h"

#include "DelphiRules.h"
#include "Registry.h"

qint32 ReadRegistryInteger(const TRegistry &registry, const QString &name, qint32 fallback)
{
    qint32 value = fallback;
    Delphi::TryStrToDecimalInt(registry.ReadString(name), value);
    return value;
}
