#pragma once
// The shared libraries the running program has loaded, as a support report lists them.

#include <QStringList>

// The absolute paths of the shared library files mapped into this process, in the order
// they were loaded, each once; the program itself and objects without a file (the kernel's
// vDSO) are left out. Empty where the system cannot tell.
QStringList LoadedSharedLibraries();
