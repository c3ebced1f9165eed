#pragma once
// Whole numbers kept as registry text, read the way the program reads integers everywhere.

#include <QString>
#include <QtGlobal>

class TRegistry;

// The value's whole number; fallback when it is missing or not a whole number.
qint32 ReadRegistryInteger(const TRegistry &registry, const QString &name, qint32 fallback);
