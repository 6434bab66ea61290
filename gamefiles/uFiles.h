// The game file library: the archives (LOD, SND, VID) with their working
// folders, and the single data files (high-score table, picture marker).
#pragma once

#include "gamefiles/uArchives.h"
#include "gamefiles/uDataFiles.h"
