// The archive classes: the shared model and one header per format.
#pragma once

#include "gamefiles/uCompression.h"
#include "gamefiles/uCustomArchive.h"
#include "gamefiles/uLodArchive.h"
#include "gamefiles/uSndArchive.h"
#include "gamefiles/uVidArchive.h"
#include "gamefiles/uTypes.h"
