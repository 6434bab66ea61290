#include "controls/uzyxEditListBox.h"
