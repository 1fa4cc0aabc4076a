/*
 * Loads the message type file into TypeTable and keeps TypeTable and the main list in step while
 * types are added, changed and removed. TakeTypeFile records the loaded file state in LoadedTypes,
 * and BeginSave later compares the file on disk with it.
 */
#include "setup/type_table.h"

#include <string>
#include <vector>

#include "setup/globals.h"
#include "setup/main_list.h"
#include "store/store.h"

using telvane::setup::SetFieldText;
using telvane::setup::TYPERECORD;

BOOL LoadTypeTable(HWND /*dialog*/) {
  auto state = telvane::store::ReadListFileState(ProgramDir, telvane::store::kMessageTypeFile);
  if (!state) {
    telvane::setup::ShowFileFailure(
        "Unable to read file\r\n%s",
        telvane::store::ListFilePath(ProgramDir, telvane::store::kMessageTypeFile));
    return FALSE;
  }
  // After a successful read, the type count, the records and LoadedTypes are all set from the same
  // state.
  return TakeTypeFile(*state);
}

BOOL TakeTypeFile(const telvane::store::ListFileState& state) {
  const std::vector<std::string> types = telvane::store::ParseMessageTypes(state.bytes);
  if (!TypeTable.allocate(static_cast<WORD>(types.size()))) {
    telvane::setup::ShowNotice("Not enough memory available for message types");
    return FALSE;
  }
  // After a successful allocate, count() equals types.size(), so types[i] stays in range.
  for (WORD i = 0; i < TypeTable.count(); ++i) {
    TYPERECORD type{};
    SetFieldText(type.text, sizeof type.text, types[i]);
    TypeTable.set(i, type);
  }
  LoadedTypes = state;
  return TRUE;
}

BOOL AppendType(LPCSTR text) {
  const WORD position = TypeTable.count();
  // Inserting at the current count appends, so types keep the order they were entered in.
  if (!TypeTable.insert(position)) {
    telvane::setup::ShowNotice("Not Enough memory to add a new message type");
    return FALSE;
  }
  TYPERECORD type{};
  SetFieldText(type.text, sizeof type.text, text);
  TypeTable.set(position, type);
  telvane::setup::InsertListEntry(-1, text);
  return TRUE;
}

void ReplaceType(WORD index, LPCSTR text) {
  if (index >= TypeTable.count()) return;
  TYPERECORD type = TypeTable.get(index);
  SetFieldText(type.text, sizeof type.text, text);
  TypeTable.set(index, type);
  // The list entry is put back only when its old one came out, so the list never shows two copies.
  if (SendMessage(telvane::setup::MainList(), LB_DELETESTRING, index, 0) != LB_ERR) {
    telvane::setup::InsertListEntry(index, text);
  }
}

void RemoveType(WORD index) {
  if (index >= TypeTable.count()) return;
  // The list entry goes first, so a failed delete leaves the table and the list unchanged and
  // matching.
  if (!telvane::setup::DeleteListEntry(index)) {
    telvane::setup::ShowNotice("Could not delete message type");
    return;
  }
  TypeTable.erase(index);
  if (TypeTable.count() == 0) telvane::setup::EnableEditButtons(FALSE);
}
