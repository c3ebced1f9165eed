#pragma once
// Whole numbers kept as registry text. The program writes them in decimal, and reads them back
// as whole decimal numbers only: "0x3B" or " 5" in the registry were not written by it.

#include <QString>
#include <QtGlobal>

class TRegistry;

// The value's whole decimal number (optional sign); fallback when it is missing or not one.
qint32 ReadRegistryInteger(const TRegistry &registry, const QString &name, qint32 fallback);
