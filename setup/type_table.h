// The message type list of the setup program: loading it, adding, changing and deleting types.
// Types keep the order in which they were entered; the list is never sorted.
#pragma once

#include "platform/api.h"
#include "store/office_lists.h"

// Loads the message type file of the program directory into TypeTable (the list keeps showing
// the users). A missing file gives an empty list. FALSE (after its notice) when the file exists
// but cannot be read or memory is short: the program must not go on, so that a save can never
// replace the stored types by a partial list.
BOOL LoadTypeTable(HWND dialog);

// Puts the types of a message type file's state into TypeTable and remembers the state as the
// one loaded. FALSE, after the notice, when memory is short. The list is not touched.
BOOL TakeTypeFile(const telvane::store::ListFileState& state);

// Adds a type at the end and selects it. FALSE, after the notice, when memory is short.
BOOL AppendType(LPCSTR text);

// Gives the type at `index` a new text; it keeps its place and is selected.
void ReplaceType(WORD index, LPCSTR text);

// Takes the type at list index `index` out.
void RemoveType(WORD index);
