#include "tests/worktime/work_time_fixture.h"
