#pragma once
// The program's icon: the desktop's installed one, else the copy built into the program.

#include <QIcon>

QIcon ProgramIcon();
