// The window-system API that the programs are written against: one include for all of it.
#pragma once

#include "platform/core/types.h"
#include "platform/controls/controls.h"
