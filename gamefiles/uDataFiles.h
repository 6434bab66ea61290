// The single data files, read and written whole.
#pragma once
