// The window kit shared by both programs: the grey three-dimensional look, the message box and
// the About box.
//
// The look rests on two colours chosen once at start-up from the screen height (the
// ColourScheme), three drawing operations that dialogs call while they paint or draw their
// owner-drawn items, and one background convention: every dialog keeps a solid brush of the face
// colour from WM_INITDIALOG to its destruction and answers WM_CTLCOLOR with it (see
// telvane::kit::DialogBrush).
#pragma once

#include "kit/colour_scheme.h"
#include "kit/dialog_brush.h"
#include "kit/dialog_geometry.h"
#include "kit/frame_window.h"
#include "kit/draw3d.h"
#include "kit/message_box.h"
#include "kit/about_box.h"
