// The BUTTON control class: push buttons (plain and default), check boxes (plain, automatic,
// three-state), radio buttons (plain and automatic: an automatic one unchecks the other radio
// buttons of its group), group boxes and owner-drawn buttons.
//
// A click is a press and a release inside the button, by the left mouse button (captured in
// between) or by the space bar (press on key down, click on key up); it sends BN_CLICKED to the
// parent (see controls.h for the WM_COMMAND packing). BM_CLICK does the same from a program.
#pragma once

namespace telvane::controls {}  // the class is reached through CreateWindow("BUTTON", ...)
