/*
 * Registers every built-in window class once at initialisation, starting with STATIC and ending
 * with the message box.
 */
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
