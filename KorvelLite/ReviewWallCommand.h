#pragma once
// File > Review frames...: a count chosen by either of its files, its frames shown on the review
// wall over owner, where its points are reclassified on its files. A count without frames is not
// opened: the operator is told so.

class CKLState;
class QWidget;

// True when the wall was shown.
bool ReviewCountFrames(QWidget *owner, const CKLState &klState);
