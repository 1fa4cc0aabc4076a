#include "platform/controls/builtin_classes.h"

namespace telvane {

void RegisterBuiltinClasses() {
  controls::RegisterStaticClass();
  controls::RegisterButtonClass();
  controls::RegisterScrollBarClass();
  controls::RegisterEditClass();
  controls::RegisterListBoxClass();
  controls::RegisterComboBoxClass();
  controls::RegisterMenuClasses();
  controls::RegisterMessageBoxClass();
}

}  // namespace telvane

namespace telvane::controls {

// FIXME: empty until their control files register them; each file that defines one of these
// removes its line here.
void RegisterListBoxClass() {}
void RegisterComboBoxClass() {}
void RegisterMenuClasses() {}

}  // namespace telvane::controls
