#include "windows/uUtils.h"
