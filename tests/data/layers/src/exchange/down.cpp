#include "geometry/geometry.h"
#include "model/model.h"
