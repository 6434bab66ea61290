// The archive classes.
#pragma once

#include "gamefiles/uTypes.h"
