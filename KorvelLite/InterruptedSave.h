#pragma once
// What a save stopped half-way by a crash or a power cut leaves beside or inside a count's pair
// of files, found when the pair is opened again: the itemised file's last record cut short,
// and replacements written but never renamed over the files they were to replace. Each is
// mended only with the operator's word, and nothing that holds a point the pair lacks is
// deleted.

class CKLState;

// Offers to remove the itemised file's last record when it was cut short. True when the file
// ends in whole records (as found, or after the removal); false when the operator keeps the
// record cut short or the file cannot be shortened (the count cannot go on then).
bool OfferToRemoveCutShortRecord(const CKLState &klState);

// Removes the replacements beside the pair that hold nothing the pair lacks, and offers each
// whole replacement that is newer than its file in the file's place. Replacements cut short
// and the user's own copies are left where they are.
void TidyReplacementsOfPair(const CKLState &klState);
