#pragma once
// How wide a table's column must be for its title to be read whole.

class QHeaderView;

// The title's text with the style's margins, and with room for the sort indicator when the
// header shows one and a click on it sorts.
int HeaderTitleRoom(const QHeaderView *header, int section);
