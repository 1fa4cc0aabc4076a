// The window-system API that the programs are written against: one include for all of it.
#pragma once

#include "platform/core/types.h"
#include "platform/controls/controls.h"
#include "platform/core/clock.h"
#include "platform/core/window.h"
#include "platform/core/window_state.h"
#include "platform/system/system.h"
#include "platform/system/help.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/display/clipboard.h"
#include "platform/dialogs/dialogs.h"
