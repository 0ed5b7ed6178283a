#include "canvas/painter.h"
