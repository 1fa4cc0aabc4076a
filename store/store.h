// The message store: the shared files of the program directory, for both programs.
#pragma once

#include "store/bytes.h"
#include "store/file_io.h"
#include "store/message_file.h"
#include "store/message_record.h"
#include "store/message_texts.h"
#include "store/message_types.h"
#include "store/office_lists.h"
#include "store/office_setting.h"
#include "store/paths.h"
#include "store/result.h"
#include "store/save_text.h"
#include "store/scramble.h"
#include "store/user_directory.h"
#include "store/user_file.h"
