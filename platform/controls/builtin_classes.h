// Registration of the layer's built-in window classes. Each control file provides one
// Register<Name>Class() that registers its class (or classes) once; RegisterBuiltinClasses()
// calls them all at the core's initialisation.
#pragma once

namespace telvane {
void RegisterBuiltinClasses();
}  // namespace telvane

namespace telvane::controls {
void RegisterStaticClass();      // "STATIC"
void RegisterButtonClass();      // "BUTTON"
void RegisterScrollBarClass();   // "SCROLLBAR"
void RegisterEditClass();        // "EDIT"
void RegisterListBoxClass();     // "LISTBOX"
void RegisterComboBoxClass();    // "COMBOBOX" and its dropped list
void RegisterMenuClasses();      // the pop-up menu window
void RegisterMessageBoxClass();  // the system's message box
}  // namespace telvane::controls
