#pragma once

// Everything the windows compute: pure functions over texts and numbers.
#include "core/alarm.h"
#include "core/calendar_week.h"
#include "core/hand_geometry.h"
#include "core/number_text.h"
#include "core/rounding.h"
#include "core/time_text.h"
#include "core/uptime.h"
#include "core/work_time.h"
#include "core/world_time.h"
