// Japanese lunisolar calendar and eras.
#pragma once

#include <cstdint>

#include "lunisolar/era_lookup.h"
#include "settings/settings.h"
