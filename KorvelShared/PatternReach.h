#pragma once
// Whether a slide's stepping pattern can be counted on its stage: every point within the
// stage's travel, and no two points on one position. The stage stops at the ends of its travel,
// so a point beyond them would be logged where the stage stopped, as would a second point on a
// position already logged: the count's records would hold one spot many times.

#include <QString>

class TMicroscopeSlide;

// Empty when the pattern can be counted; otherwise what is wrong (how many points, the first
// of them, the travel) and what to change.
QString PatternReachProblems(const TMicroscopeSlide &slide);
