// The wait cursor lives with the platform's desktop helpers.
#pragma once

#include "platform/shell/wait_cursor.h"
